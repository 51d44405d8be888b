#pragma once
// A value computed by a report expression: empty (NULL), number, text, date or
// truth value. A value read from a field keeps that field's display format, so
// what prints and what an export writes look alike.

#include <QDateTime>
#include <QString>

namespace report {

struct Value {
    enum class Type { Null, Number, Text, Date, Bool };

    Type type = Type::Null;
    double number = 0;
    bool integer = false; // a whole number: printed without decimals
    QString text;
    QDateTime date;
    bool truth = false;
    QString format;       // display format of the field it came from

    static Value null() { return {}; }
    static Value fromNumber(double v, bool isInteger = false)
    {
        Value r;
        r.type = Type::Number;
        r.number = v;
        r.integer = isInteger;
        return r;
    }
    static Value fromText(const QString& s)
    {
        Value r;
        r.type = Type::Text;
        r.text = s;
        return r;
    }
    static Value fromDate(const QDateTime& d)
    {
        Value r;
        r.type = Type::Date;
        r.date = d;
        return r;
    }
    static Value fromBool(bool b)
    {
        Value r;
        r.type = Type::Bool;
        r.truth = b;
        return r;
    }

    bool isNull() const { return type == Type::Null; }
    // Conversions: NULL is 0 / "" / false; text that is no number reads as 0.
    double toNumber() const;
    bool toBool() const;
    // The printed text, in the given display format or else the value's own:
    // numbers "1.234,50" and dates dd/mm/yyyy in the program's notation, never the locale's.
    QString toText(const QString& displayFormat = {}) const;
};

// Comparison for = <> < > <= >=: numbers numerically, dates by time, the rest as text.
int compare(const Value& a, const Value& b);

} // namespace report
