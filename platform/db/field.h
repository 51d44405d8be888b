#pragma once
// A column of a dataset, read and written through the dataset's current row.

#include "platform/db/value.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace db {

class Dataset;

class Field {
public:
    Field(Dataset& ds, const QString& name, FieldType type, int index);

    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    int index() const { return index_; }
    Dataset& dataset() const { return ds_; }

    int size = 0;                 // characters of a bounded text column
    QString displayFormat;        // class-library notation: "#,##0.00", "00", "dd/mm/yyyy"
    QString editMask;             // "!>AA.AAA;1;_"
    QString displayLabel;
    bool readOnly = false;
    bool isKey = false;           // the row key (idx)

    // Reading: NULL reads as 0, "" or the zero date 30/12/1899; isNull() tells.
    bool isNull() const;
    // A reference into the current row: valid until the row changes.
    const Value& value() const;
    QString asString() const;
    std::int64_t asLargeInt() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    QByteArray asBytes() const;

    // The text shown by grids and labels (display format, current decimal separator).
    QString displayText() const;
    // The text an edit box starts from (no grouping; a masked field shows its mask's edit text).
    QString editText() const;

    // Writing: the dataset must be in edit or insert state. Values are brought to the
    // field's type (a numeric field given "12" stores 12; a text that is no number is an error).
    void setValue(const Value& v);
    void setAsString(const QString& s);
    void setAsInteger(std::int64_t v);
    void setAsFloat(double v);
    void setAsBoolean(bool v);
    void setAsDateTime(const QDateTime& v);
    void setAsDate(const QDate& v);
    void setAsBytes(const QByteArray& b);
    void clear();
    // Text typed by the user: decimal separator, date as dd/mm/yyyy, the edit mask applied.
    // A refusal names the caption of the control it was typed into (the column when none).
    void setText(const QString& text, const QString& caption = {});

    // The value the row had when editing began (or NULL for a new row).
    Value oldValue() const;

    // Called after the field's value changed through setValue and friends.
    std::function<void(Field&)> onChange;

    // Brings a value to this field's type; throws DatabaseError when impossible.
    Value coerce(const Value& v) const;

private:
    friend class Dataset;
    // An amount typed by the user; throws with the reason when it reads as no number or two.
    double typedAmount(const QString& t, const QString& caption) const;
    Dataset& ds_;
    QString name_;
    FieldType type_;
    int index_;
};

} // namespace db
