#pragma once
// A single cell of a dataset row: NULL, a whole number, a real number, a text or
// a binary block. Text is kept as UTF-8 so that rows load without conversion and
// byte order equals code point order.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <variant>

namespace db {

enum class FieldType { Unknown, Integer, Float, String, Memo, DateTime, Boolean, Blob };

bool isNumericType(FieldType t);
bool isTextType(FieldType t);
const char* fieldTypeName(FieldType t);

class Value {
public:
    enum class Kind { Null, Integer, Float, Text, Blob };

    struct BlobBytes {
        std::string bytes;
        bool operator==(const BlobBytes&) const = default;
    };

    Value() = default;
    Value(std::int64_t v) : v_(v) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(double v) : v_(v) {}
    Value(std::string utf8) : v_(std::move(utf8)) {}
    Value(const char* utf8) : v_(std::string(utf8)) {}
    Value(const QString& s) : v_(s.toStdString()) {}
    Value(bool) = delete; // booleans go through fromBool, stored as 1/0

    static Value fromBool(bool b) { return Value(std::int64_t(b ? 1 : 0)); }
    static Value fromBlob(const QByteArray& b) { Value v; v.v_ = BlobBytes{b.toStdString()}; return v; }
    static Value fromBlob(std::string bytes) { Value v; v.v_ = BlobBytes{std::move(bytes)}; return v; }
    // Dates are stored as ISO text: "yyyy-MM-dd" when the time is midnight, else "yyyy-MM-dd hh:mm:ss".
    static Value fromDateTime(const QDateTime& dt);
    static Value fromDate(const QDate& d);

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    // Conversions: NULL reads as 0, "" or the empty block. Text that is not a number reads as 0.
    std::int64_t toInt() const;
    double toDouble() const;
    QString toText() const;            // numbers in plain C notation ("12.5")
    const std::string& utf8() const;   // only for Text and Blob kinds; "" otherwise
    QByteArray toBlob() const;
    bool toBool() const;               // lenient: 1/0, T/F, Y/N, S/N, true/false
    // Lenient date reading: ISO with or without time, or a day number counted from 30/12/1899.
    // NULL and unreadable text give the zero date 30/12/1899.
    QDateTime toDateTime() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }
    bool operator!=(const Value& o) const { return !(v_ == o.v_); }

    const auto& raw() const { return v_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string, BlobBytes> v_;
};

// The zero date of the data model: 30/12/1899 00:00.
QDateTime zeroDateTime();

// Total order used by sorting: NULL first, then numbers (compared numerically),
// then text (by code point), then blobs (bytewise). Returns <0, 0, >0.
int compareValues(const Value& a, const Value& b);

// Compares two values by content after bringing them to the given field type,
// the way a link or a filter compares a column with a value.
int compareAs(FieldType t, const Value& a, const Value& b, bool caseInsensitive = false);

// Case-insensitive comparison of UTF-8 text (simple case folding through QString).
int compareTextNoCase(const std::string& a, const std::string& b);

} // namespace db
