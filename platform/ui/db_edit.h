#pragma once
// Data-aware edit box (the class library's TDBEdit): shows a field of the current
// row, starts editing the row on the first keystroke and hands its text to the
// field when the row is posted, when it loses the focus and on Enter.
//
// A masked box (the column's edit mask, or one of its own) is edited position by
// position: typing fills the editable positions and steps over the literals,
// converts the case, refuses what a position refuses; Backspace and Delete empty
// positions. Without focus it shows the field's display text, with focus its
// edit text.

#include "platform/db/edit_mask.h"
#include "platform/ui/field_data_link.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    // The box's own read-only flag; the box is also read-only while it has no field
    // or its field or dataset cannot be changed.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // Whether typing is taken at all now (the box's flag, its field and dataset).
    bool acceptsInput() const;

    // A mask of the box's own in place of its column's; an empty text means none at all.
    void setEditMask(const QString& mask);
    // Back to the column's edit mask.
    void useFieldEditMask();
    // The mask in force.
    QString editMask() const;

    bool modified() const { return link_.modified(); }
    // Hands the typed text to the field now (what a post does). Throws when the
    // field refuses it or a masked text is incomplete.
    void updateRecord();
    // Drops the typed text and shows the field again (Esc).
    void reset();

    // Runs when the text changes: typed, or a new row or value shown (OnChange).
    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showField();
    void handOver();
    bool beginEditing();
    void updateReadOnly();
    void typedByUser();
    void textEditedElsewhere();
    db::EditMask mask() const;
    QString maskedSource(const db::Field& f) const;
    bool acceptsTyped(const QString& text) const;
    void maskedKey(QKeyEvent* e, const db::EditMask& m);

    FieldDataLink link_;
    bool readOnly_ = false;
    std::optional<QString> ownMask_;
    mutable QString maskText_;
    mutable db::EditMask mask_;
    bool loading_ = false;
};

} // namespace ui
