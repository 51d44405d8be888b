#include "platform/db/value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace db {

bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Boolean;
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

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

static const std::string kEmpty;

QDateTime zeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

Value Value::fromDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return Value();
    if (dt.time() == QTime(0, 0))
        return Value(dt.date().toString(Qt::ISODate));
    return Value(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

Value Value::fromDate(const QDate& d)
{
    if (!d.isValid())
        return Value();
    return Value(d.toString(Qt::ISODate));
}

// Parses a number written in C notation, ignoring surrounding blanks; false when the
// whole text is not a number.
static bool parseNumber(const std::string& s, double& out, bool& isInt, std::int64_t& iout)
{
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t')
        ++b;
    if (!*b)
        return false;
    char* end = nullptr;
    errno = 0;
    long long ll = std::strtoll(b, &end, 10);
    const char* e = end;
    while (*e == ' ' || *e == '\t')
        ++e;
    if (end != b && !*e && errno == 0) {
        isInt = true;
        iout = ll;
        out = double(ll);
        return true;
    }
    double d = std::strtod(b, &end);
    e = end;
    while (*e == ' ' || *e == '\t')
        ++e;
    if (end != b && !*e) {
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
    case Kind::Integer: return std::get<std::int64_t>(v_);
    case Kind::Float: {
        double d = std::get<double>(v_);
        if (!std::isfinite(d))
            return 0;
        return std::int64_t(std::trunc(d));
    }
    case Kind::Text: {
        double d;
        bool isInt = false;
        std::int64_t i = 0;
        if (!parseNumber(std::get<std::string>(v_), d, isInt, i))
            return 0;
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
    case Kind::Integer: return double(std::get<std::int64_t>(v_));
    case Kind::Float: return std::get<double>(v_);
    case Kind::Text: {
        double d;
        bool isInt = false;
        std::int64_t i = 0;
        if (!parseNumber(std::get<std::string>(v_), d, isInt, i))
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
    case Kind::Integer: return QString::number(std::get<std::int64_t>(v_));
    case Kind::Float: return QString::number(std::get<double>(v_), 'g', 15);
    case Kind::Text: return QString::fromStdString(std::get<std::string>(v_));
    case Kind::Blob: return QString::fromStdString(std::get<BlobBytes>(v_).bytes);
    }
    return QString();
}

const std::string& Value::utf8() const
{
    if (kind() == Kind::Text)
        return std::get<std::string>(v_);
    if (kind() == Kind::Blob)
        return std::get<BlobBytes>(v_).bytes;
    return kEmpty;
}

QByteArray Value::toBlob() const
{
    if (kind() == Kind::Blob || kind() == Kind::Text) {
        const std::string& s = utf8();
        return QByteArray(s.data(), qsizetype(s.size()));
    }
    if (isNull())
        return QByteArray();
    return toText().toUtf8();
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Integer: return std::get<std::int64_t>(v_) != 0;
    case Kind::Float: return std::get<double>(v_) != 0.0;
    case Kind::Text: {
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
        norm.replace(QLatin1Char('T'), QLatin1Char(' '));
        static const char* formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                        "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"};
        for (const char* f : formats) {
            QDateTime dt = QDateTime::fromString(norm, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        bool ok = false;
        double d = t.toDouble(&ok);
        if (ok)
            return Value(d).toDateTime();
        return zeroDateTime();
    }
    }
    return zeroDateTime();
}

static int cmpInt(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
static int cmpDbl(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
static int cmpBytes(const std::string& a, const std::string& b)
{
    int c = a.compare(b); // bytewise: UTF-8 byte order is code point order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareValues(const Value& a, const Value& b)
{
    using K = Value::Kind;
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
    case K::Integer:
        if (b.kind() == K::Integer)
            return cmpInt(std::get<std::int64_t>(a.raw()), std::get<std::int64_t>(b.raw()));
        return cmpDbl(a.toDouble(), b.toDouble());
    case K::Float: return cmpDbl(a.toDouble(), b.toDouble());
    case K::Text:
    case K::Blob: return cmpBytes(a.utf8(), b.utf8());
    }
    return 0;
}

int compareTextNoCase(const std::string& a, const std::string& b)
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
        if (ca >= 'a' && ca <= 'z')
            ca -= 32;
        if (cb >= 'a' && cb <= 'z')
            cb -= 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (ascii) {
        bool restAscii = true;
        for (size_t i = n; i < a.size() && restAscii; ++i)
            restAscii = (unsigned char)a[i] < 0x80;
        for (size_t i = n; i < b.size() && restAscii; ++i)
            restAscii = (unsigned char)b[i] < 0x80;
        if (restAscii)
            return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    QString qa = QString::fromStdString(a).toCaseFolded();
    QString qb = QString::fromStdString(b).toCaseFolded();
    int c = qa.compare(qb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareAs(FieldType t, const Value& a, const Value& b, bool caseInsensitive)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::Boolean:
        if (a.kind() != Value::Kind::Float && b.kind() != Value::Kind::Float)
            return cmpInt(t == FieldType::Boolean ? std::int64_t(a.toBool()) : a.toInt(),
                          t == FieldType::Boolean ? std::int64_t(b.toBool()) : b.toInt());
        return cmpDbl(a.toDouble(), b.toDouble());
    case FieldType::Float: return cmpDbl(a.toDouble(), b.toDouble());
    case FieldType::DateTime: {
        QDateTime da = a.toDateTime(), dbb = b.toDateTime();
        return da < dbb ? -1 : (da > dbb ? 1 : 0);
    }
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Unknown: {
        std::string sa = a.kind() == Value::Kind::Text || a.kind() == Value::Kind::Blob ? a.utf8()
                                                                                       : a.toText().toStdString();
        std::string sb = b.kind() == Value::Kind::Text || b.kind() == Value::Kind::Blob ? b.utf8()
                                                                                       : b.toText().toStdString();
        return caseInsensitive ? compareTextNoCase(sa, sb) : cmpBytes(sa, sb);
    }
    }
    return 0;
}

} // namespace db
