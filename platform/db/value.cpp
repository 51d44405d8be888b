/*
 * Implements the dataset cell. A Value holds NULL, a 64-bit integer, a double, or a run of bytes
 * (Text or Blob); the bytes are either a heap copy the value owns or a borrowed pointer into a
 * TextArena. The conversion methods read any kind leniently as another, and every failed reading
 * falls back to 0, empty or the zero date. TextArena packs loaded texts into 256 KB blocks, and on
 * clear it hands those blocks to a process-wide pool so a later load can reuse them. compareValues
 * gives the sort order across kinds, while compareAs first brings both sides to a field type, as
 * links and filters need.
 */
#include "platform/db/value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace db {

// Boolean counts as numeric because fromBool stores it as the integer 1 or 0.
bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Boolean;
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

// Unknown, and any value outside the enum, falls through to "unknown".
const char* fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Integer: return "integer";
    case FieldType::Float: return "real";
    case FieldType::String: return "text";
    case FieldType::Memo: return "long text";
    case FieldType::DateTime: return "date-time";
    case FieldType::Boolean: return "boolean";
    case FieldType::Blob: return "binary";
    case FieldType::Unknown: break;
    }
    return "unknown";
}

// ---------------------------------------------------------------- storage

Value::Value(const QString& s)
{
    // An empty QString yields a Text value with no pointer and length 0, which reads back as an
    // empty view.
    QByteArray b = s.toUtf8();
    setBytes(Kind::Text, b.constData(), size_t(b.size()));
}

// Makes a heap copy that the value then owns; zero bytes keep no pointer at all. It is called only
// on values that own nothing yet, so it frees nothing. The length is stored in 32 bits.
void Value::setBytes(Kind k, const char* p, std::size_t n)
{
    kind_ = k;
    len_ = std::uint32_t(n);
    if (n == 0) {
        owned_ = false;
        p_ = nullptr;
        return;
    }
    char* q = new char[n];
    std::memcpy(q, p, n);
    owned_ = true;
    p_ = q;
}

// The union word is copied first; for byte kinds the pointer is then replaced by a fresh owned
// copy, so a copy of an arena value no longer depends on the arena.
Value::Value(const Value& o) : kind_(o.kind_), owned_(false), len_(o.len_), i_(o.i_)
{
    if (kind_ == Kind::Text || kind_ == Kind::Blob)
        setBytes(kind_, o.p_, o.len_); // a copy always owns its bytes
}

Value& Value::operator=(const Value& o)
{
    if (this == &o)
        return *this;
    // The copy is taken before the move assignment releases this value's own bytes.
    Value tmp(o);
    *this = std::move(tmp);
    return *this;
}

Value Value::fromBlob(const QByteArray& b)
{
    return fromBlob(std::string_view(b.constData(), size_t(b.size())));
}

Value Value::fromBlob(std::string_view bytes)
{
    Value v;
    v.setBytes(Kind::Blob, bytes.data(), bytes.size());
    return v;
}

std::string_view Value::utf8() const
{
    // An empty Text or Blob never hands out its null pointer; it yields an empty view instead.
    if ((kind_ == Kind::Text || kind_ == Kind::Blob) && len_)
        return std::string_view(p_, len_);
    return {};
}

// Kinds must match exactly: Integer 1 and Float 1.0 are unequal here, though compareValues ranks
// them together and returns 0.
bool Value::operator==(const Value& o) const
{
    if (kind_ != o.kind_)
        return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer: return i_ == o.i_;
    case Kind::Float: return d_ == o.d_;
    case Kind::Text:
    case Kind::Blob: return utf8() == o.utf8();
    }
    return false;
}

namespace {

// Blocks of closed datasets, kept for the next open: a table reopened (and most are,
// after every change of archive) then costs no fresh memory from the system. The pool
// outlives every dataset, static ones too.
struct BlockPool {
    // 256 kept blocks × 256 KB per block = 64 MB.
    static constexpr std::size_t kKept = 256; // 64 MB at most
    std::mutex lock;
    std::vector<std::unique_ptr<char[]>> free;
};

BlockPool& blockPool()
{
    // The pool is created on the heap and never deleted, so it has no destructor to run at exit.
    static BlockPool* pool = new BlockPool;
    return *pool;
}

} // namespace

const char* TextArena::storeInNewBlock(const char* p, std::size_t n)
{
    // kBlock / 4 is 65536 bytes. A 100000-byte text, for example, is counted in bytes_ but never
    // touches used_.
    if (n > kBlock / 4) {
        // A large text gets a block of its own; the current block stays in use.
        auto b = std::make_unique_for_overwrite<char[]>(n);
        std::memcpy(b.get(), p, n);
        const char* out = b.get();
        large_.push_back(std::move(b));
        bytes_ += n;
        return out;
    }
    // When the current block lacks room, the unused tail of that block is abandoned and a pooled
    // or new block becomes the last one.
    if (blocks_.empty() || used_ + n > capacity_) {
        BlockPool& pool = blockPool();
        // The pool is shared by every arena, so its vector is touched only under this lock.
        std::lock_guard<std::mutex> guard(pool.lock);
        if (!pool.free.empty()) {
            blocks_.push_back(std::move(pool.free.back()));
            pool.free.pop_back();
        } else {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        }
        used_ = 0;
        capacity_ = kBlock;
    }
    char* out = blocks_.back().get() + used_;
    std::memcpy(out, p, n);
    used_ += n;
    bytes_ += n;
    return out;
}

void TextArena::clear()
{
    BlockPool& pool = blockPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    // Blocks beyond kKept stay in blocks_ and are freed by the clear below; large_ blocks are
    // never pooled.
    for (auto& b : blocks_)
        if (pool.free.size() < BlockPool::kKept)
            pool.free.push_back(std::move(b));
    blocks_.clear();
    large_.clear();
    used_ = capacity_ = bytes_ = 0;
}

// The source is left empty, so its own destructor returns nothing to the pool; the move assignment
// clears this arena first, so its old blocks do go back to the pool.
void TextArena::take(TextArena& o) noexcept
{
    blocks_ = std::move(o.blocks_);
    large_ = std::move(o.large_);
    used_ = o.used_;
    capacity_ = o.capacity_;
    bytes_ = o.bytes_;
    o.blocks_.clear();
    o.large_.clear();
    o.used_ = o.capacity_ = o.bytes_ = 0;
}

QDateTime wallClock(const QDate& d, const QTime& t)
{
    // An invalid time becomes midnight.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

QDateTime zeroDateTime()
{
    return wallClock(QDate(1899, 12, 30));
}

// The sign comes before the zeros, and the width counts digits only: -5 at width 4 gives "-0005".
static void appendPadded(std::string& out, int v, int width)
{
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    if (v < 0)
        out.push_back('-');
    for (int n = int(r.ptr - buf); n < width; ++n)
        out.push_back('0');
    out.append(buf, r.ptr);
}

// The calendar fields as written, local time or UTC alike: a local time is
// taken as the wall clock it shows, never converted.
Value Value::fromDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    if (!d.isValid())
        return Value();
    const QTime t = dt.time().isValid() ? dt.time() : QTime(0, 0);
    std::string out;
    out.reserve(19);
    appendPadded(out, d.year(), 4);
    out.push_back('-');
    appendPadded(out, d.month(), 2);
    out.push_back('-');
    appendPadded(out, d.day(), 2);
    // Only a nonzero hour, minute or second adds the time part, so 00:00:30 still writes it;
    // milliseconds are always dropped.
    if (t.hour() || t.minute() || t.second()) {
        out.push_back(' ');
        appendPadded(out, t.hour(), 2);
        out.push_back(':');
        appendPadded(out, t.minute(), 2);
        out.push_back(':');
        appendPadded(out, t.second(), 2);
    }
    return Value(std::string_view(out));
}

Value Value::fromDate(const QDate& d)
{
    return fromDateTime(wallClock(d));
}

// Parses a number written in C notation, ignoring surrounding blanks; false when the
// whole text is not a number. from_chars ignores the C locale, which Qt sets from the
// environment (an Italian one would read "12.5" as 12).
static bool parseNumber(std::string_view sv, double& out, bool& isInt, std::int64_t& iout)
{
    // Only blanks and tabs count as padding; any other character left over makes the text not a
    // number.
    while (!sv.empty() && (sv.front() == ' ' || sv.front() == '\t'))
        sv.remove_prefix(1);
    while (!sv.empty() && (sv.back() == ' ' || sv.back() == '\t'))
        sv.remove_suffix(1);
    // from_chars rejects a leading '+', so a single one is dropped; "+-3" keeps its '+' and then
    // fails.
    if (sv.size() > 1 && sv.front() == '+' && sv[1] != '-' && sv[1] != '+')
        sv.remove_prefix(1);
    if (sv.empty())
        return false;
    const char* b = sv.data();
    const char* e = b + sv.size();
    std::int64_t ll = 0;
    // The integer reading is tried first so that large whole numbers stay exact; text beyond the
    // int64 range falls through to the double reading.
    auto ri = std::from_chars(b, e, ll);
    if (ri.ec == std::errc() && ri.ptr == e) {
        isInt = true;
        iout = ll;
        out = double(ll);
        return true;
    }
    double d = 0;
    auto rd = std::from_chars(b, e, d, std::chars_format::general);
    if (rd.ptr == e && (rd.ec == std::errc() || rd.ec == std::errc::result_out_of_range)) {
        // On a range error from_chars leaves d untouched, so the result is set here: "1e999" gives
        // +inf, "-1e999" gives -inf, "1e-999" gives 0.
        if (rd.ec == std::errc::result_out_of_range) { // as strtod: overflow to infinity, underflow to zero
            const std::size_t ePos = sv.find_first_of("eE");
            const bool tiny = ePos != std::string_view::npos && ePos + 1 < sv.size() && sv[ePos + 1] == '-';
            d = tiny ? 0.0 : (sv.front() == '-' ? -HUGE_VAL : HUGE_VAL);
        }
        isInt = false;
        out = d;
        return true;
    }
    return false;
}

std::int64_t Value::toInt() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return i_;
    case Kind::Float: {
        double d = d_;
        // Non-finite values read as 0; the rest truncate toward zero, so -2.7 gives -2.
        if (!std::isfinite(d))
            return 0;
        return std::int64_t(std::trunc(d));
    }
    case Kind::Text: {
        double d;
        bool isInt = false;
        std::int64_t i = 0;
        if (!parseNumber(utf8(), d, isInt, i))
            return 0;
        // Text "12.9" gives 12, while "7" returns the exact integer reading.
        return isInt ? i : std::int64_t(std::trunc(d));
    }
    case Kind::Blob: return 0;
    }
    return 0;
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null: return 0.0;
    case Kind::Integer: return double(i_);
    case Kind::Float: return d_;
    case Kind::Text: {
        double d;
        bool isInt = false;
        std::int64_t i = 0;
        if (!parseNumber(utf8(), d, isInt, i))
            return 0.0;
        return d;
    }
    case Kind::Blob: return 0.0;
    }
    return 0.0;
}

QString Value::toText() const
{
    switch (kind()) {
    case Kind::Null: return QString();
    case Kind::Integer: return QString::number(i_);
    // Fifteen significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
    case Kind::Float: return QString::number(d_, 'g', 15);
    case Kind::Text: return QString::fromUtf8(p_, qsizetype(len_));
    case Kind::Blob: return QString::fromUtf8(p_, qsizetype(len_));
    }
    return QString();
}

QByteArray Value::toBlob() const
{
    if (kind() == Kind::Blob || kind() == Kind::Text)
        return QByteArray(p_, qsizetype(len_));
    if (isNull())
        return QByteArray();
    // Numbers become the bytes of their text, so 12 gives "12".
    return toText().toUtf8();
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Integer: return i_ != 0;
    case Kind::Float: return d_ != 0.0;
    case Kind::Text: {
        // For example "  si " is true, and "0.5" is true through the numeric reading; "N" and "NO"
        // are not numbers, so they read as false.
        QString t = toText().trimmed().toUpper();
        if (t.isEmpty())
            return false;
        if (t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("Y") ||
            t == QLatin1String("YES") || t == QLatin1String("S") || t == QLatin1String("SI"))
            return true;
        bool ok = false;
        double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    case Kind::Blob: return false;
    }
    return false;
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Null:
    case Kind::Blob:
        return zeroDateTime();
    case Kind::Integer:
    case Kind::Float: {
        // Day number counted from 30/12/1899, fraction = time of day.
        double d = toDouble();
        // Floor, not truncation, keeps the fraction positive: -0.25 gives day -1 plus 0.75, that
        // is 29/12/1899 18:00, and 1.5 gives 31/12/1899 12:00.
        double days = std::floor(d);
        double frac = d - days;
        QDateTime dt = zeroDateTime().addDays(qint64(days));
        return dt.addMSecs(qint64(std::llround(frac * 86400000.0)));
    }
    case Kind::Text: {
        QString t = toText().trimmed();
        if (t.isEmpty())
            return zeroDateTime();
        QString norm = t;
        // Every 'T' becomes a blank, and the text is then split at the first blank.
        norm.replace(QLatin1Char('T'), QLatin1Char(' '));
        // Date and time are read apart and joined as wall clock: read as one local
        // time, a day whose midnight fell in a summer-time gap would be lost.
        const qsizetype blank = norm.indexOf(QLatin1Char(' '));
        const QString datePart = blank < 0 ? norm : norm.left(blank);
        const QString timePart = blank < 0 ? QString() : norm.mid(blank + 1).trimmed();
        QDate d = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
        // ISO is tried before dd/MM/yyyy.
        if (!d.isValid())
            d = QDate::fromString(datePart, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid()) {
            if (timePart.isEmpty())
                return wallClock(d);
            // Formats are tried longest first. A time part that matches none of them drops to the
            // numeric reading of the whole text, which fails for such text and so ends at the zero
            // date.
            for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
                const QTime tm = QTime::fromString(timePart, QLatin1String(f));
                if (tm.isValid())
                    return wallClock(d, tm);
            }
        }
        bool ok = false;
        // Text such as "45000.5" is read as a day number through the numeric branch above.
        double n = t.toDouble(&ok); // C notation whatever the locale
        if (ok)
            return Value(n).toDateTime();
        return zeroDateTime();
    }
    }
    return zeroDateTime();
}

// These helpers collapse any difference to -1, 0 or 1, as the callers return.
static int cmpInt(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
static int cmpDbl(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
static int cmpBytes(std::string_view a, std::string_view b)
{
    int c = a.compare(b); // bytewise: UTF-8 byte order is code point order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareValues(const Value& a, const Value& b)
{
    using K = Value::Kind;
    // Integer and Float share one rank, so numbers of either kind interleave by value.
    auto rank = [](K k) {
        switch (k) {
        case K::Null: return 0;
        case K::Integer:
        case K::Float: return 1;
        case K::Text: return 2;
        case K::Blob: return 3;
        }
        return 4;
    };
    int ra = rank(a.kind()), rb = rank(b.kind());
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (a.kind()) {
    case K::Null: return 0;
    // Two Integers compare exactly; a mixed pair goes through double, where integers beyond 2^53
    // can compare equal.
    case K::Integer:
        if (b.kind() == K::Integer)
            return cmpInt(a.intValue(), b.intValue());
        return cmpDbl(a.toDouble(), b.toDouble());
    case K::Float: return cmpDbl(a.toDouble(), b.toDouble());
    case K::Text:
    case K::Blob: return cmpBytes(a.utf8(), b.utf8());
    }
    return 0;
}

int compareTextNoCase(std::string_view a, std::string_view b)
{
    // Fast path for plain ASCII.
    size_t n = std::min(a.size(), b.size());
    bool ascii = true;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = a[i], cb = b[i];
        if (ca >= 0x80 || cb >= 0x80) {
            ascii = false;
            break;
        }
        // ASCII letters are brought to upper case before comparing; other bytes compare as they
        // are.
        if (ca >= 'a' && ca <= 'z')
            ca -= 32;
        if (cb >= 'a' && cb <= 'z')
            cb -= 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Equal ASCII prefixes: length decides when the tails are ASCII too, so "ab" comes before
    // "ABC".
    if (ascii) {
        bool restAscii = true;
        for (size_t i = n; i < a.size() && restAscii; ++i)
            restAscii = (unsigned char)a[i] < 0x80;
        for (size_t i = n; i < b.size() && restAscii; ++i)
            restAscii = (unsigned char)b[i] < 0x80;
        if (restAscii)
            return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // The fallback compares case-folded UTF-16 text, so its order is by UTF-16 code unit.
    QString qa = QString::fromUtf8(a.data(), qsizetype(a.size())).toCaseFolded();
    QString qb = QString::fromUtf8(b.data(), qsizetype(b.size())).toCaseFolded();
    int c = qa.compare(qb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareAs(FieldType t, const Value& a, const Value& b, bool caseInsensitive)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::Boolean:
        // Booleans compare as 0/1 after toBool, so text "T" against integer 1 gives 0.
        if (a.kind() != Value::Kind::Float && b.kind() != Value::Kind::Float)
            return cmpInt(t == FieldType::Boolean ? std::int64_t(a.toBool()) : a.toInt(),
                          t == FieldType::Boolean ? std::int64_t(b.toBool()) : b.toInt());
        // When either side is Float, both compare as doubles, so 2 and 2.5 differ.
        return cmpDbl(a.toDouble(), b.toDouble());
    case FieldType::Float: return cmpDbl(a.toDouble(), b.toDouble());
    case FieldType::DateTime: {
        // Both sides go through toDateTime, so NULL, unreadable text and the zero date all compare
        // equal.
        QDateTime da = a.toDateTime(), dbb = b.toDateTime();
        return da < dbb ? -1 : (da > dbb ? 1 : 0);
    }
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Unknown: {
        // ta and tb hold the converted text so that the views sa and sb stay valid through the
        // comparison.
        std::string ta, tb;
        std::string_view sa, sb;
        if (a.kind() == Value::Kind::Text || a.kind() == Value::Kind::Blob)
            sa = a.utf8();
        else
            sa = ta = a.toText().toStdString();
        if (b.kind() == Value::Kind::Text || b.kind() == Value::Kind::Blob)
            sb = b.utf8();
        else
            sb = tb = b.toText().toStdString();
        return caseInsensitive ? compareTextNoCase(sa, sb) : cmpBytes(sa, sb);
    }
    }
    return 0;
}

} // namespace db
