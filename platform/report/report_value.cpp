/*
 * Converts a report Value between its types and supplies the ordering used by the comparison
 * operators. toNumber() and toBool() give every type a reading, so an operand of the wrong type
 * never fails an expression. toText() prints through the db formatting helpers in the program's
 * notation. compare() chooses a numeric, date or text comparison from the pair of types and
 * reduces the result to -1, 0 or 1.
 */
#include "platform/report/report_value.h"

#include "platform/db/format.h"
#include "platform/db/value.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace report {

double Value::toNumber() const
{
    switch (type) {
    case Type::Null: return 0;
    case Type::Number: return number;
    case Type::Bool: return truth ? 1 : 0;
    // A date counts as its number of days from the date of db::zeroDateTime(); the time of day is
    // dropped.
    case Type::Date: return double(db::zeroDateTime().date().daysTo(date.date()));
    case Type::Text: {
        double v = 0;
        // db::textToFloat is tried first, then the C locale's notation, so text in either form
        // reads as a number; anything else reads as 0.
        if (db::textToFloat(text.trimmed(), v))
            return v;
        bool ok = false;
        v = QLocale::c().toDouble(text.trimmed(), &ok);
        return ok ? v : 0;
    }
    }
    return 0;
}

bool Value::toBool() const
{
    switch (type) {
    case Type::Null: return false;
    case Type::Number: return number != 0;
    case Type::Bool: return truth;
    // Every date is true, whatever its value.
    case Type::Date: return true;
    case Type::Text: {
        const QString t = text.trimmed().toLower();
        // Matched after trimming and lowering, so " TRUE " and "Si" are true, while "no" and any
        // other text are false.
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("s") ||
               t == QLatin1String("t") || t == QLatin1String("y") || t == QLatin1String("si");
    }
    }
    return false;
}

QString Value::toText(const QString& displayFormat) const
{
    // A format passed in overrides the display format the value carries.
    const QString fmt = displayFormat.isEmpty() ? format : displayFormat;
    switch (type) {
    case Type::Null: return QString();
    case Type::Text: return text;
    case Type::Bool: return truth ? QStringLiteral("Sì") : QStringLiteral("No");
    case Type::Date: return db::formatDateTime(fmt.isEmpty() ? QStringLiteral("dd/mm/yyyy") : fmt, date);
    case Type::Number:
        if (!fmt.isEmpty())
            return db::formatFloat(fmt, number);
        // Below 9e15 a double holds whole numbers exactly (2^53 is about 9.007e15), so the qint64
        // conversion loses nothing; larger values print as floats.
        if (integer && std::abs(number) < 9e15)
            return db::formatInteger(QString(), qint64(number));
        return db::floatToText(number);
    }
    return QString();
}

int compare(const Value& a, const Value& b)
{
    using T = Value::Type;
    auto sign = [](double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; };
    if (a.type == T::Date && b.type == T::Date)
        return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
    // NULL counts as a number unless the other side is text: NULL against 5 compares 0 with 5,
    // while NULL against "abc" compares "" with "abc".
    const bool numA = a.type == T::Number || a.type == T::Bool || (a.type == T::Null && b.type != T::Text);
    const bool numB = b.type == T::Number || b.type == T::Bool || (b.type == T::Null && a.type != T::Text);
    if (numA && numB)
        return sign(a.toNumber() - b.toNumber());
    // toNumber() reads text through the same db::textToFloat first, so 10 against " 9 " gives 1;
    // text that fails the test falls through to the text comparison below.
    if ((a.type == T::Number && b.type == T::Text) || (a.type == T::Text && b.type == T::Number)) {
        // A number against a text that holds a number compares numerically.
        const Value& t = a.type == T::Text ? a : b;
        double v = 0;
        if (db::textToFloat(t.text.trimmed(), v))
            return sign(a.toNumber() - b.toNumber());
    }
    // QString::compare orders by code unit and is case-sensitive.
    const int c = a.toText().compare(b.toText());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace report
