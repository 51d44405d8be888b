/*
 * Reads and writes one column of the dataset's current row. Every getter fetches
 * ds_.currentValue(index_) and converts it. Every setter ends in setValue, which checks readOnly,
 * brings the value to the field's type with coerce, and hands it to ds_.setCurrentValue. Text for
 * grids and edit boxes comes from the format helpers, and from EditMask when editMask is set.
 * setText runs typed text through the mask and the typed-number and date readers before storing
 * it. Refusals are thrown as DatabaseError with Italian messages naming the field or the caption.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/edit_mask.h"
#include "platform/db/errors.h"
#include "platform/db/format.h"

#include <cmath>

namespace db {

Field::Field(Dataset& ds, const QString& name, FieldType type, int index)
    : ds_(ds), name_(name), type_(type), index_(index)
{
}

bool Field::isNull() const
{
    return ds_.currentValue(index_).isNull();
}

const Value& Field::value() const
{
    return ds_.currentValue(index_);
}

QString Field::asString() const
{
    const Value& v = ds_.currentValue(index_);
    if (v.isNull())
        return QString();
    switch (type_) {
    case FieldType::Float: return floatToText(v.toDouble());
    case FieldType::Integer: return QString::number(v.toInt());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // No format is given here, unlike displayText, which passes displayFormat.
    case FieldType::DateTime: return formatDateTime(QString(), v.toDateTime());
    default: break;
    }
    // String, Memo, Blob and Unknown columns format by what the value holds, so a real in a text
    // column still prints through floatToText.
    if (v.kind() == Value::Kind::Float)
        return floatToText(v.toDouble());
    return v.toText();
}

std::int64_t Field::asLargeInt() const
{
    const Value& v = ds_.currentValue(index_);
    // Booleans read as 0 or 1 whatever kind the row holds.
    if (type_ == FieldType::Boolean)
        return v.toBool() ? 1 : 0;
    if (v.kind() == Value::Kind::Float) {
        double d = v.toDouble();
        // Whole numbers stored as reals read as their value; others round to the nearest.
        return std::int64_t(std::llround(d));
    }
    return v.toInt();
}

int Field::asInteger() const
{
    std::int64_t v = asLargeInt();
    // Checked against 32-bit bounds, so 3000000000 throws instead of wrapping to a negative int.
    if (v > INT32_MAX || v < INT32_MIN)
        throw DatabaseError(QStringLiteral("%1: valore fuori dall'intervallo degli interi").arg(name_));
    return int(v);
}

double Field::asFloat() const
{
    return ds_.currentValue(index_).toDouble();
}

bool Field::asBoolean() const
{
    return ds_.currentValue(index_).toBool();
}

QDateTime Field::asDateTime() const
{
    return ds_.currentValue(index_).toDateTime();
}

QByteArray Field::asBytes() const
{
    return ds_.currentValue(index_).toBlob();
}

QString Field::displayText() const
{
    const Value& v = ds_.currentValue(index_);
    if (v.isNull())
        return QString();
    switch (type_) {
    case FieldType::Float:
        // An empty displayFormat falls back to floatToText; otherwise formatFloat applies a
        // pattern such as "#,##0.00".
        return displayFormat.isEmpty() ? floatToText(v.toDouble()) : formatFloat(displayFormat, v.toDouble());
    case FieldType::Integer:
        // An Integer column holding a real with no format shows the fraction. With a format it
        // goes through asLargeInt, so 2.6 under "00" is formatted as 3.
        if (v.kind() == Value::Kind::Float && displayFormat.isEmpty())
            return floatToText(v.toDouble());
        return displayFormat.isEmpty() ? QString::number(asLargeInt()) : formatInteger(displayFormat, asLargeInt());
    // Dates always use displayFormat, even when it is empty.
    case FieldType::DateTime: return formatDateTime(displayFormat, v.toDateTime());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: break;
    }
    return asString();
}

QString Field::editText() const
{
    const Value& v = ds_.currentValue(index_);
    // The mask is parsed again on each call. A mask string that yields no positions falls through
    // to the unmasked text.
    if (!editMask.isEmpty()) {
        EditMask m = EditMask::parse(editMask);
        if (!m.isEmpty()) {
            // NULL shows the mask's empty edit text: literals in place, blanks elsewhere.
            if (v.isNull())
                return m.editText(QString());
            // A date is edited as the user reads it, not as it is stored.
            if (type_ == FieldType::DateTime)
                return m.editText(formatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDateTime()));
            return m.editText(v.toText());
        }
    }
    if (v.isNull())
        return QString();
    switch (type_) {
    // Without a mask, an edit box starts from asString, which has no grouping.
    case FieldType::DateTime: return formatDateTime(displayFormat, v.toDateTime());
    default: return asString();
    }
}

Value Field::coerce(const Value& v) const
{
    // NULL passes through unchanged for every type.
    if (v.isNull())
        return v;
    switch (type_) {
    case FieldType::Integer:
        if (v.kind() == Value::Kind::Integer)
            return v;
        if (v.kind() == Value::Kind::Float) {
            double d = v.toDouble();
            // A whole real becomes an integer (42.0 becomes 42). The 9e18 bound keeps the cast
            // inside the int64 range, so 1e19 stays a real.
            if (d == std::trunc(d) && std::fabs(d) < 9e18)
                return Value(std::int64_t(d));
            return v; // keeps what the column holds rather than losing the fraction
        }
        if (v.kind() == Value::Kind::Text) {
            QString t = v.toText().trimmed();
            if (t.isEmpty())
                return Value();
            bool ok = false;
            // Plain integer text comes first, so "12" stores 12. "12.5" then reads as a real and
            // is kept as 12.5.
            qlonglong i = t.toLongLong(&ok);
            if (ok)
                return Value(std::int64_t(i));
            double d = 0;
            if (textToFloat(t, d) || (d = t.toDouble(&ok), ok)) {
                if (d == std::trunc(d))
                    return Value(std::int64_t(d));
                return Value(d);
            }
            throw DatabaseError(QStringLiteral("'%1' non è un valore intero valido per %2").arg(t, name_));
        }
        // Other kinds, such as blobs, pass unchanged.
        return v;
    case FieldType::Float:
        if (v.kind() == Value::Kind::Float)
            return v;
        if (v.kind() == Value::Kind::Integer)
            return Value(double(v.toInt()));
        if (v.kind() == Value::Kind::Text) {
            // A value handed over by code or copied from a database is in C notation;
            // text typed by the user goes through setAsString / setText instead.
            QString t = v.toText().trimmed();
            if (t.isEmpty())
                return Value();
            bool ok = false;
            double d = t.toDouble(&ok);
            if (ok || textToFloat(t, d))
                return Value(d);
            throw DatabaseError(QStringLiteral("'%1' non è un valore numerico valido per %2").arg(t, name_));
        }
        return v;
    case FieldType::Boolean:
        // Any non-NULL kind goes through Value::toBool.
        return Value::fromBool(v.toBool());
    case FieldType::DateTime:
        if (v.kind() == Value::Kind::Text) {
            QString t = v.toText().trimmed();
            if (t.isEmpty())
                return Value();
            QDateTime dt;
            // The program's date reading is tried first, then Value::toDateTime.
            if (textToDateTime(t, dt))
                return Value::fromDateTime(dt);
            QDateTime iso = v.toDateTime();
            // A result equal to zeroDateTime() is taken as a failed reading, unless the text
            // itself starts with that day. This way an explicit zero date is kept.
            if (iso != zeroDateTime() || t.startsWith(QLatin1String("1899-12-30")))
                return Value::fromDateTime(iso);
            throw DatabaseError(QStringLiteral("'%1' non è una data valida per %2").arg(t, name_));
        }
        if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Float)
            return Value::fromDateTime(v.toDateTime());
        return v;
    case FieldType::String:
    case FieldType::Memo:
        if (v.kind() == Value::Kind::Text)
            return v;
        // Reals in text columns are written by floatToText; other kinds by toText.
        if (v.kind() == Value::Kind::Float)
            return Value(floatToText(v.toDouble()));
        return Value(v.toText());
    case FieldType::Blob:
    case FieldType::Unknown:
        return v;
    }
    // Reached only for a type outside the listed enumerators.
    return v;
}

void Field::setValue(const Value& v)
{
    // Read-only is enforced except while the dataset is loading rows, so loading can still fill
    // such columns.
    if (readOnly && !ds_.loadingRows())
        throw DatabaseError(QStringLiteral("Il campo '%1' non può essere modificato").arg(name_));
    // coerce may throw, and then nothing is written.
    ds_.setCurrentValue(index_, coerce(v));
}

void Field::setAsString(const QString& s)
{
    // For Float, blank text clears the field. The program's notation is tried first and C notation
    // second. Other types hand the text to setValue, whose coerce converts it.
    if (type_ == FieldType::Float) {
        QString t = s.trimmed();
        if (t.isEmpty()) {
            clear();
            return;
        }
        double d = 0;
        if (!textToFloat(t, d)) {
            bool ok = false;
            d = t.toDouble(&ok);
            if (!ok)
                throw DatabaseError(QStringLiteral("'%1' non è un valore numerico valido per %2").arg(t, name_));
        }
        setValue(Value(d));
        return;
    }
    setValue(Value(s));
}

void Field::setAsInteger(std::int64_t v)
{
    setValue(Value(v));
}

void Field::setAsFloat(double v)
{
    setValue(Value(v));
}

void Field::setAsBoolean(bool v)
{
    setValue(Value::fromBool(v));
}

void Field::setAsDateTime(const QDateTime& v)
{
    setValue(Value::fromDateTime(v));
}

void Field::setAsDate(const QDate& v)
{
    setValue(Value::fromDate(v));
}

void Field::setAsBytes(const QByteArray& b)
{
    setValue(Value::fromBlob(b));
}

void Field::clear()
{
    // Writes NULL straight to the row, without coerce or the readOnly check.
    ds_.setCurrentValue(index_, Value());
}

double Field::typedAmount(const QString& t, const QString& caption) const
{
    double d = 0;
    // Only the Number outcome returns; the other two throw.
    switch (readTypedNumber(t, d)) {
    case TypedNumber::Number: return d;
    case TypedNumber::Ambiguous: {
        // Both readings, as the user would type each without doubt.
        QString migliaia = t;
        // For t = "1.234", the two readings offered are "1234" and "1,234".
        migliaia.remove(QLatin1Char('.'));
        QString decimali = t;
        decimali.replace(QLatin1Char('.'), QLatin1Char(','));
        throw DatabaseError(QStringLiteral("'%1' non è chiaro: il punto separa le migliaia o i decimali?\r\n"
                                           "Scrivi %2 oppure %3")
                                .arg(t, migliaia, decimali));
    }
    case TypedNumber::NotANumber: break;
    }
    // The refusal names the caption when one is given, else the field.
    throw DatabaseError(
        QStringLiteral("'%1' non è un valore numerico valido per %2").arg(t, caption.isEmpty() ? name_ : caption));
}

void Field::setText(const QString& text, const QString& caption)
{
    QString t = text;
    if (!editMask.isEmpty()) {
        EditMask m = EditMask::parse(editMask);
        if (!m.isEmpty()) {
            // apply turns the typed text into the stored value. A value with no position filled
            // clears the field, so the mask's literals alone never reach the row.
            t = m.apply(text);
            // A masked box left empty holds only its literals: the field becomes empty.
            if (m.isBlank(t)) {
                clear();
                return;
            }
        }
    }
    switch (type_) {
    case FieldType::DateTime: {
        QString s = t.trimmed();
        if (s.isEmpty()) {
            clear();
            return;
        }
        QDateTime dt;
        // An unreadable date throws without naming the caption.
        if (!textToDateTime(s, dt))
            throw DatabaseError(QStringLiteral("'%1' non è una data valida").arg(s));
        setAsDateTime(dt);
        return;
    }
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Boolean: {
        // Blank text clears numeric and boolean fields instead of storing 0 or false.
        if (t.trimmed().isEmpty()) {
            clear();
            return;
        }
        if (type_ == FieldType::Float) {
            // Float goes through typedAmount, so a number whose separator could be read two ways
            // is refused with both readings.
            setAsFloat(typedAmount(t.trimmed(), caption));
            return;
        }
        if (type_ == FieldType::Integer) {
            bool ok = false;
            // Only plain integer text is accepted here, so "12,5" is refused. The caption is
            // appended to the message when given.
            qlonglong i = t.trimmed().toLongLong(&ok);
            if (!ok) {
                const QString msg = QStringLiteral("'%1' non è un valore intero valido").arg(t.trimmed());
                throw DatabaseError(caption.isEmpty() ? msg : QStringLiteral("%1 per %2").arg(msg, caption));
            }
            setAsInteger(i);
            return;
        }
        // Boolean text goes through setValue, where coerce reads it with Value::toBool.
        setValue(Value(t));
        return;
    }
    // String, Memo, Blob and Unknown store the text, masked if a mask applied, through setValue.
    default: setValue(Value(t));
    }
}

Value Field::oldValue() const
{
    return ds_.oldValueOf(index_);
}

} // namespace db
