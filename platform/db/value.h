#pragma once
// A single cell of a dataset row: NULL, a whole number, a real number, a text or
// a binary block. Text is kept as UTF-8 so that rows load without conversion and
// byte order equals code point order.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class FieldType { Unknown, Integer, Float, String, Memo, DateTime, Boolean, Blob };

bool isNumericType(FieldType t);
bool isTextType(FieldType t);
const char* fieldTypeName(FieldType t);

class TextArena;

class Value {
public:
    enum class Kind : std::uint8_t { Null, Integer, Float, Text, Blob };

    Value() noexcept : kind_(Kind::Null), owned_(false), len_(0), i_(0) {}
    Value(std::int64_t v) noexcept : kind_(Kind::Integer), owned_(false), len_(0), i_(v) {}
    Value(int v) noexcept : Value(std::int64_t(v)) {}
    Value(double v) noexcept : kind_(Kind::Float), owned_(false), len_(0), d_(v) {}
    Value(std::string_view utf8) { setBytes(Kind::Text, utf8.data(), utf8.size()); }
    Value(const std::string& utf8) : Value(std::string_view(utf8)) {}
    Value(const char* utf8) : Value(std::string_view(utf8)) {}
    Value(const QString& s);
    Value(bool) = delete; // booleans go through fromBool, stored as 1/0

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value() { release(); }

    static Value fromBool(bool b) { return Value(std::int64_t(b ? 1 : 0)); }
    static Value fromBlob(const QByteArray& b);
    static Value fromBlob(std::string_view bytes);
    // Dates are stored as ISO text: "yyyy-MM-dd" when the time is midnight, else "yyyy-MM-dd hh:mm:ss".
    static Value fromDateTime(const QDateTime& dt);
    static Value fromDate(const QDate& d);
    // Text or bytes kept in an arena that outlives the value (the rows of a dataset);
    // any copy of it owns its own bytes.
    static Value inArena(Kind k, const char* p, std::size_t n, TextArena& arena);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Conversions: NULL reads as 0, "" or the empty block. Text that is not a number reads as 0.
    std::int64_t toInt() const;
    double toDouble() const;
    QString toText() const;            // numbers in plain C notation ("12.5")
    std::string_view utf8() const;     // the bytes of Text and Blob values; empty otherwise
    QByteArray toBlob() const;
    bool toBool() const;               // lenient: 1/0, T/F, Y/N, S/N, true/false
    // Lenient date reading: ISO with or without time, or a day number counted from 30/12/1899.
    // NULL and unreadable text give the zero date 30/12/1899. The result is wall-clock time
    // (see wallClock).
    QDateTime toDateTime() const;

    // The stored number, for a value known to be of that kind.
    std::int64_t intValue() const { return i_; }
    double floatValue() const { return d_; }

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void setBytes(Kind k, const char* p, std::size_t n);
    void release() noexcept
    {
        if (owned_)
            delete[] p_;
    }

    Kind kind_;
    bool owned_;     // p_ is ours to free
    std::uint32_t len_;
    union {
        std::int64_t i_;
        double d_;
        const char* p_;
    };
};

// Storage for the text of loaded rows: few large blocks instead of one allocation
// per cell. Cleared when the rows it serves are gone.
class TextArena {
public:
    TextArena() = default;
    ~TextArena() { clear(); }
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    TextArena(TextArena&& o) noexcept { take(o); }
    TextArena& operator=(TextArena&& o) noexcept
    {
        if (this != &o) {
            clear();
            take(o);
        }
        return *this;
    }

    static constexpr std::size_t kBlock = 256 * 1024;

    const char* store(const char* p, std::size_t n)
    {
        if (n <= kBlock / 4 && used_ + n <= capacity_) {
            char* out = blocks_.back().get() + used_;
            std::memcpy(out, p, n);
            used_ += n;
            bytes_ += n;
            return out;
        }
        return storeInNewBlock(p, n);
    }
    void clear();
    std::size_t bytes() const { return bytes_; }

private:
    void take(TextArena& o) noexcept;
    const char* storeInNewBlock(const char* p, std::size_t n);

    std::vector<std::unique_ptr<char[]>> blocks_;  // of the standard size, the last one in use
    std::vector<std::unique_ptr<char[]>> large_;   // one text each
    std::size_t used_ = 0;      // in the last block
    std::size_t capacity_ = 0;  // of the last block
    std::size_t bytes_ = 0;
};

// Moves and arena values are inline: a table's load makes one per cell.
inline Value::Value(Value&& o) noexcept : kind_(o.kind_), owned_(o.owned_), len_(o.len_), i_(o.i_)
{
    o.kind_ = Kind::Null;
    o.owned_ = false;
    o.len_ = 0;
    o.i_ = 0;
}

inline Value& Value::operator=(Value&& o) noexcept
{
    if (this == &o)
        return *this;
    release();
    kind_ = o.kind_;
    owned_ = o.owned_;
    len_ = o.len_;
    i_ = o.i_;
    o.kind_ = Kind::Null;
    o.owned_ = false;
    o.len_ = 0;
    o.i_ = 0;
    return *this;
}

inline Value Value::inArena(Kind k, const char* p, std::size_t n, TextArena& arena)
{
    Value v;
    v.kind_ = k;
    v.len_ = std::uint32_t(n);
    v.owned_ = false;
    v.p_ = n ? arena.store(p, n) : nullptr;
    return v;
}

// A date-time as the calendar and the clock show it, in no time zone (Qt::UTC serves as
// a plain clock): no summer time ever shifts it or makes it invalid. Every date-time the
// layer hands out is of this kind; build the ones handed in with it too.
QDateTime wallClock(const QDate& d, const QTime& t = QTime(0, 0));

// The zero date of the data model: 30/12/1899 00:00.
QDateTime zeroDateTime();

// Total order used by sorting: NULL first, then numbers (compared numerically),
// then text (by code point), then blobs (bytewise). Returns <0, 0, >0.
int compareValues(const Value& a, const Value& b);

// Compares two values by content after bringing them to the given field type,
// the way a link or a filter compares a column with a value.
int compareAs(FieldType t, const Value& a, const Value& b, bool caseInsensitive = false);

// Case-insensitive comparison of UTF-8 text (simple case folding through QString).
int compareTextNoCase(std::string_view a, std::string_view b);

} // namespace db
