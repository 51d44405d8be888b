/*
 * Reads a dBase or FoxPro table into memory as rows of db::Value. read loads the whole file, and
 * parseLayout checks the header, the field descriptors and the file size, then classifies each
 * field as a readable data type or not. The caller's chosen fields are then decoded record by
 * record through RecordDecoder, which consults the Visual FoxPro null flags and opens the memo
 * file only at the first memo reference. Deleted records are skipped, and any inconsistency throws
 * DbfError rather than yielding blank values.
 */
#include "platform/dbf/dbf_file.h"

#include "platform/dbf/code_pages.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

namespace dbf {

namespace {

// Flavor decides where the field descriptors start, how integer fields are encoded and which memo
// file extension is looked for first.
enum class Flavor { DBase3, DBase4, DBase7, FoxPro, VisualFoxPro };

// The header's first byte: which writer family made the file.
std::optional<Flavor> flavorOf(unsigned char version)
{
    // Byte 0x04 first maps to DBase4; parseLayout upgrades it to DBase7 when the level 7
    // descriptors parse.
    switch (version) {
    case 0x03: case 0x83:
        return Flavor::DBase3;
    case 0x04: case 0x05: case 0x43: case 0x63: case 0x7B: case 0x8B: case 0x8E: case 0xCB:
        return Flavor::DBase4;
    case 0x8C:
        return Flavor::DBase7;
    case 0xF5: case 0xFB:
        return Flavor::FoxPro;
    case 0x30: case 0x31: case 0x32:
        return Flavor::VisualFoxPro;
    default:
        return std::nullopt;
    }
}

// Header fields and Visual FoxPro binaries are little-endian; the FoxPro memo header and level 7
// integers are big-endian.
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}
std::uint64_t le64(const unsigned char* p) { return le32(p) | (std::uint64_t(le32(p + 4)) << 32); }
std::uint16_t be16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }
std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
        | std::uint32_t(p[3]);
}

[[noreturn]] void damaged(const QString& path, const QString& detail)
{
    throw DbfError(QStringLiteral("File dBase danneggiato: %1 (%2)").arg(path, detail));
}

// A failure to open and a read error both throw the same message; on success the whole file is in
// memory.
QByteArray readWholeFile(const QString& path, const char* what)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbfError(QStringLiteral("%1 non leggibile: %2").arg(QLatin1String(what), path));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw DbfError(QStringLiteral("%1 non leggibile: %2").arg(QLatin1String(what), path));
    return bytes;
}

// Blanks and NULs around a value are padding.
QByteArrayView trimmed(QByteArrayView v)
{
    auto pad = [](char c) { return c == ' ' || c == '\0'; };
    while (!v.isEmpty() && pad(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && pad(v.back()))
        v.chop(1);
    return v;
}

struct Field {
    FieldDesc desc;
    // The first field's offset is 1, because byte 0 of each record is the deletion flag.
    int offset = 0;      // from the start of the record (the deletion flag is byte 0)
    int flags = 0;       // Visual FoxPro field flags
    bool readable = false;
    int nullBit = -1;    // bit in the Visual FoxPro null flags, -1 when not nullable
};

// A memo file, loaded whole the first time a record points into it.
class MemoFile {
public:
    MemoFile(QString path, Flavor flavor) : path_(std::move(path))
    {
        bytes_ = readWholeFile(path_, "File memo");
        // The layout is chosen by the file's suffix, compared without case, not by the table's
        // flavor.
        fpt_ = QFileInfo(path_).suffix().compare(QLatin1String("fpt"), Qt::CaseInsensitive) == 0;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData());
        if (fpt_) {
            // FoxPro: a 512-byte header with the block size, big-endian.
            if (bytes_.size() < 512)
                broken(QStringLiteral("intestazione"));
            // The block size is the big-endian word at bytes 6–7; a zero size is rejected because
            // block offsets would all be zero.
            blockSize_ = be16(p + 6);
            if (blockSize_ == 0)
                broken(QStringLiteral("dimensione dei blocchi"));
        } else if (flavor == Flavor::DBase4 || flavor == Flavor::DBase7) {
            // dBase IV and later keep their block size in the header; dBase III uses 512.
            if (bytes_.size() < 22)
                broken(QStringLiteral("intestazione"));
            // A zero size word keeps 512; dBase III files and other flavors with a .dbt also stay
            // at 512.
            if (const int size = le16(p + 20))
                blockSize_ = size;
        }
    }

    // The bytes of the memo that starts at block n (n > 0). Each memo belongs to
    // one value: bytes that a second value claims are damage, so that the text
    // read never adds up to more than the memo file holds.
    QByteArray block(std::uint32_t n)
    {
        const qint64 size = bytes_.size();
        // For example, with 64-byte blocks, block 10 starts at byte 640.
        const qint64 start = qint64(n) * blockSize_;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData());
        if (fpt_) {
            // Offsets below 512 would fall inside the FoxPro header. The block's own 8-byte header
            // holds the data length as a big-endian value at bytes 4–7.
            if (start < 512 || start + 8 > size)
                broken(QStringLiteral("blocco %1").arg(n));
            const qint64 length = be32(p + start + 4);
            if (start + 8 + length > size)
                broken(QStringLiteral("blocco %1").arg(n));
            claim(n, start, start + 8 + length);
            return bytes_.mid(start + 8, length);
        }
        // Block 0 of a .dbt is its header, hence start must be at least blockSize_.
        if (start < blockSize_ || start >= size)
            broken(QStringLiteral("blocco %1").arg(n));
        // dBase IV block: a mark and the length, the 8 header bytes included.
        if (start + 8 <= size && p[start] == 0xFF && p[start + 1] == 0xFF && p[start + 2] == 0x08
            && p[start + 3] == 0x00) {
            const qint64 length = le32(p + start + 4);
            // Here the length includes the 8 header bytes, so anything below 8 is damage and the
            // text returned is length - 8 bytes.
            if (length < 8 || start + length > size)
                broken(QStringLiteral("blocco %1").arg(n));
            claim(n, start, start + length);
            return bytes_.mid(start + 8, length - 8);
        }
        // dBase III: the text runs to the end-of-file mark.
        const qint64 end = bytes_.indexOf('\x1A', start);
        if (end < 0)
            broken(QStringLiteral("blocco %1").arg(n));
        claim(n, start, end + 1);
        return bytes_.mid(start, end - start);
    }

private:
    [[noreturn]] void broken(const QString& detail) const
    {
        throw DbfError(QStringLiteral("File memo danneggiato: %1 (%2)").arg(path_, detail));
    }

    // Takes the bytes [from, to) for one value; they may not overlap another's.
    void claim(std::uint32_t n, qint64 from, qint64 to)
    {
        // upper_bound finds the first range starting after from, and its predecessor is the last
        // one starting at or before from. Every claimed range is non-empty, so a second read of
        // the same block always fails. For example, with [512, 600) claimed, a new [580, 700)
        // overlaps the predecessor, because 600 > 580.
        auto next = claimed_.upper_bound(from);
        if (next != claimed_.end() && next->first < to)
            broken(QStringLiteral("blocco %1 usato da più record").arg(n));
        if (next != claimed_.begin() && std::prev(next)->second > from)
            broken(QStringLiteral("blocco %1 usato da più record").arg(n));
        claimed_.emplace(from, to);
    }

    QString path_;
    QByteArray bytes_;
    bool fpt_ = false;
    int blockSize_ = 512;
    std::map<qint64, qint64> claimed_; // start -> end of the memos read so far
};

// Which fields there are and where: the header, its field descriptors and the
// place of the records, all checked against the size of the file.
struct Layout {
    Flavor flavor = Flavor::DBase3;
    std::uint32_t recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    unsigned char languageDriver = 0;
    std::vector<Field> fields;
};

// Parses descriptors of descSize bytes from first on; nullopt when the bytes do
// not make a field list of that shape, or the fields do not fill the record
// exactly (a field left out or a record of another width would read as blanks).
std::optional<std::vector<Field>> parseDescriptors(const QByteArray& bytes, const Layout& l, int first,
                                                   int descSize, bool needTerminator)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // A 48-byte descriptor means dBase level 7: a 32-byte name, with the type at 32 and the length
    // at 33, against 11, 11 and 16 in the 32-byte form.
    const bool level7 = descSize == 48;
    const int nameLength = level7 ? 32 : 11;
    const int typeAt = level7 ? 32 : 11;
    const int lengthAt = level7 ? 33 : 16;
    std::vector<Field> out;
    int pos = first;
    int offset = 1;
    bool terminated = false;
    while (pos < l.headerLength) {
        // 0x0D ends the descriptors; the 32-byte form may also simply run to headerLength.
        if (p[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + descSize > l.headerLength)
            return std::nullopt;
        int n = 0;
        // The name ends at its first NUL or after nameLength bytes, and trailing blanks are
        // dropped; an empty name or a control character rejects the whole layout.
        while (n < nameLength && p[pos + n] != 0)
            ++n;
        QByteArrayView rawName(reinterpret_cast<const char*>(p + pos), n);
        while (!rawName.isEmpty() && rawName.back() == ' ')
            rawName.chop(1);
        if (rawName.isEmpty())
            return std::nullopt;
        for (char c : rawName) {
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
        }
        Field f;
        f.desc.name = QString::fromLatin1(rawName.data(), rawName.size());
        f.desc.type = char(p[pos + typeAt]);
        f.desc.length = p[pos + lengthAt];
        f.desc.decimals = p[pos + lengthAt + 1];
        if (l.flavor == Flavor::VisualFoxPro)
            f.flags = p[pos + 18];
        // Clipper and FoxPro keep the high byte of a long text field's size in its decimals.
        if (f.desc.type == 'C' && f.desc.decimals != 0) {
            // For example, length 0x20 with decimals 1 gives 32 + 256 = 288 bytes.
            f.desc.length += f.desc.decimals * 256;
            f.desc.decimals = 0;
        }
        if (f.desc.length == 0)
            return std::nullopt;
        f.offset = offset;
        offset += f.desc.length;
        // Offsets must sum exactly to the record length: fields of 10 and 20 bytes fill a 31-byte
        // record, since 1 + 10 + 20 = 31.
        if (offset > l.recordLength)
            return std::nullopt;
        out.push_back(f);
        pos += descSize;
    }
    if (out.empty() || (needTerminator && !terminated) || offset != l.recordLength)
        return std::nullopt;
    return out;
}

// Whether this reader decodes the field, and as what.
void classify(Field& f, Flavor flavor)
{
    const int len = f.desc.length;
    // A memo reference is either 10 ASCII digits or a 4-byte binary block number.
    const bool memoRef = len == 10 || len == 4;
    db::FieldType t = db::FieldType::Unknown;
    switch (f.desc.type) {
    case 'C': t = db::FieldType::String; break;
    // N and F with no decimals read as whole numbers; any decimals give Float.
    case 'N': case 'F': t = f.desc.decimals == 0 ? db::FieldType::Integer : db::FieldType::Float; break;
    case 'I': if (len == 4) t = db::FieldType::Integer; break;
    case '+': if (len == 4 && flavor == Flavor::DBase7) t = db::FieldType::Integer; break;
    case 'D': if (len == 8) t = db::FieldType::DateTime; break;
    case 'L': if (len == 1) t = db::FieldType::Boolean; break;
    case 'M': if (memoRef) t = db::FieldType::Memo; break;
    // Types not listed here, and listed types of the wrong length, stay Unknown and are
    // unreadable; read refuses them by name and otherwise leaves them out.
    case 'G': case 'P': if (memoRef) t = db::FieldType::Blob; break;
    case 'B':
        // In Visual FoxPro 'B' is an 8-byte double; elsewhere it is a binary memo.
        if (flavor == Flavor::VisualFoxPro) {
            if (len == 8)
                t = db::FieldType::Float;
        } else if (memoRef) {
            t = db::FieldType::Blob;
        }
        break;
    case 'Y': if (len == 8 && flavor == Flavor::VisualFoxPro) t = db::FieldType::Float; break;
    case 'T': if (len == 8 && flavor == Flavor::VisualFoxPro) t = db::FieldType::DateTime; break;
    default: break;
    }
    f.desc.dataType = t;
    f.readable = t != db::FieldType::Unknown;
}

// Visual FoxPro's hidden fields (the null flags among them).
bool isSystemField(const Field& f, Flavor flavor)
{
    // Flag bit 0x01 marks a hidden field; type '0' covers _NullFlags.
    return flavor == Flavor::VisualFoxPro && ((f.flags & 0x01) || f.desc.type == '0');
}

Layout parseLayout(const QString& path, const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Anything shorter than 32 bytes cannot hold the fixed header.
    if (bytes.size() < 32)
        damaged(path, QStringLiteral("intestazione incompleta"));
    const auto flavor = flavorOf(p[0]);
    if (!flavor) {
        throw DbfError(QStringLiteral("Versione dBase non supportata: 0x%1 in %2")
                           .arg(QString::number(p[0], 16).toUpper().rightJustified(2, u'0'), path));
    }
    Layout l;
    l.flavor = *flavor;
    // The record count is at bytes 4–7, the header length at 8–9, the record length at 10–11 and
    // the language driver at byte 29.
    l.recordCount = le32(p + 4);
    l.headerLength = le16(p + 8);
    l.recordLength = le16(p + 10);
    l.languageDriver = p[29];
    // At least 33 header bytes, meaning the 32 fixed bytes plus a terminator or descriptor, and at
    // least 2 record bytes, meaning the flag plus one data byte.
    if (l.headerLength < 33 || l.headerLength > bytes.size() || l.recordLength < 2)
        damaged(path, QStringLiteral("intestazione"));

    std::optional<std::vector<Field>> fields;
    // dBase level 7 (0x04 without memo, 0x8C with) has wider descriptors after a
    // longer header; 0x04 is also written by dBase IV with the usual layout.
    if (p[0] == 0x04 || p[0] == 0x8C) {
        fields = parseDescriptors(bytes, l, 68, 48, true);
        if (fields)
            l.flavor = Flavor::DBase7;
    }
    if (!fields && l.flavor != Flavor::DBase7)
        fields = parseDescriptors(bytes, l, 32, 32, false);
    if (!fields)
        damaged(path, QStringLiteral("descrizione dei campi"));
    l.fields = std::move(*fields);
    // Values are copied by field name: one name twice leaves no way to tell them apart.
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Names compare without case, so "Name" and "NAME" count as a repeat.
            if (l.fields[i].desc.name.compare(l.fields[j].desc.name, Qt::CaseInsensitive) == 0)
                damaged(path, QStringLiteral("campo %1 ripetuto").arg(l.fields[i].desc.name));
        }
    }

    // The 64-bit product keeps this from overflowing: even 0xFFFFFFFF records of 65535 bytes fit.
    const qint64 needed = qint64(l.headerLength) + qint64(l.recordCount) * l.recordLength;
    if (needed > bytes.size())
        damaged(path, QStringLiteral("file troncato"));

    for (Field& f : l.fields)
        classify(f, l.flavor);

    // Visual FoxPro marks empty values of nullable fields in a hidden field of bits,
    // one per nullable field and one per variable-length field, in field order.
    if (l.flavor == Flavor::VisualFoxPro) {
        const Field* flagsField = nullptr;
        for (const Field& f : l.fields) {
            if (f.desc.type == '0' && f.desc.name.compare(QLatin1String("_NullFlags"), Qt::CaseInsensitive) == 0)
                flagsField = &f;
        }
        int bit = 0;
        // The bits are numbered across non-system fields in order. For example, a nullable A
        // followed by a nullable 'V' field B gives A bit 0, B's variable-length bit 1 and B's null
        // bit 2.
        for (Field& f : l.fields) {
            if (isSystemField(f, l.flavor))
                continue;
            if (f.desc.type == 'V' || f.desc.type == 'Q')
                ++bit;
            if (f.flags & 0x02)
                f.nullBit = bit++;
        }
        // Needed bits without a flags field turn null detection off for every field; a flags field
        // too short for the bits is damage.
        if (bit > 0 && (!flagsField || bit > flagsField->desc.length * 8)) {
            if (flagsField)
                damaged(path, QStringLiteral("_NullFlags"));
            for (Field& f : l.fields)
                f.nullBit = -1;
        }
    }
    return l;
}

// Turns the bytes of one record into values.
class RecordDecoder {
public:
    // The decoder keeps references to path, layout and text, so all three must outlive it; read
    // declares them in the same scope.
    RecordDecoder(const QString& path, const Layout& layout, const TextDecoder& text)
        : path_(path), layout_(layout), text_(text)
    {
        for (const Field& f : layout_.fields) {
            if (f.desc.type == '0' && layout_.flavor == Flavor::VisualFoxPro
                && f.desc.name.compare(QLatin1String("_NullFlags"), Qt::CaseInsensitive) == 0)
                nullFlags_ = &f;
        }
    }

    db::Value value(const Field& f, const unsigned char* rec, int recordNumber)
    {
        // The current field and record are kept for bad() to name in its message.
        field_ = &f;
        recordNumber_ = recordNumber;
        if (f.nullBit >= 0 && nullFlags_) {
            // For example, nullBit 10 tests bit 2 of the flags field's second byte.
            const unsigned char byte = rec[nullFlags_->offset + f.nullBit / 8];
            if (byte & (1u << (f.nullBit % 8)))
                return {};
        }
        const unsigned char* d = rec + f.offset;
        const QByteArrayView raw(reinterpret_cast<const char*>(d), f.desc.length);
        switch (f.desc.type) {
        case 'C': {
            QByteArrayView v = raw;
            // Only trailing blanks and NULs are stripped; leading blanks are kept.
            while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\0'))
                v.chop(1);
            return db::Value(text_.decode(v));
        }
        case 'N': case 'F':
            return number(raw);
        case 'I': case '+': {
            // Level 7 stores the value big-endian with the sign bit flipped, so stored 0x80000005
            // gives 5 and 0x7FFFFFFF gives -1.
            std::uint32_t u = layout_.flavor == Flavor::DBase7 ? be32(d) ^ 0x80000000u : le32(d);
            return db::Value(std::int64_t(std::int32_t(u)));
        }
        case 'D':
            return date(raw);
        case 'L':
            return logical(d[0]);
        case 'Y':
            // Currency is a signed 64-bit count of ten-thousandths: a stored 125000 gives 12.5.
            return db::Value(double(std::int64_t(le64(d))) / 10000.0);
        case 'T':
            return dateTime(d);
        case 'B':
            if (f.desc.dataType == db::FieldType::Float)
                return db::Value(std::bit_cast<double>(le64(d)));
            return memo(raw, false);
        case 'M':
            return memo(raw, true);
        default: // G, P
            return memo(raw, false);
        }
    }

private:
    [[noreturn]] void bad() const
    {
        damaged(path_, QStringLiteral("campo %1, record %2").arg(field_->desc.name).arg(recordNumber_));
    }

    db::Value number(QByteArrayView raw) const
    {
        QByteArrayView v = trimmed(raw);
        if (v.isEmpty())
            return {};
        // A value too wide for the field was written as asterisks: it is lost.
        if (std::all_of(v.begin(), v.end(), [](char c) { return c == '*'; }))
            return {};
        // One leading '+' is dropped, because from_chars refuses it; a lone "+" leaves empty text
        // that then fails the double reading.
        if (v.front() == '+')
            v = v.sliced(1);
        // integral survives only digits and a leading minus. Any other character outside the
        // number set rejects the value rather than reading it as 0.
        bool integral = !v.isEmpty();
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (c >= '0' && c <= '9')
                continue;
            if (c == '-' && i == 0)
                continue;
            if (c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+') {
                integral = false;
                continue;
            }
            bad();
        }
        const char* first = v.data();
        const char* last = v.data() + v.size();
        // A whole number in a field with decimals still reads as a double, so "12" there gives
        // 12.0.
        if (integral && field_->desc.decimals == 0) {
            std::int64_t i = 0;
            const auto r = std::from_chars(first, last, i);
            if (r.ec == std::errc() && r.ptr == last)
                return db::Value(i);
            // Only an out-of-range integer falls through to the double reading; a lone "-" is
            // damage.
            if (r.ec != std::errc::result_out_of_range)
                bad();
        }
        double x = 0;
        const auto r = std::from_chars(first, last, x);
        if (r.ec != std::errc() || r.ptr != last)
            bad();
        return db::Value(x);
    }

    db::Value date(QByteArrayView raw) const
    {
        const QByteArrayView v = trimmed(raw);
        // Blank or all-zero dates are NULL. Anything else must be exactly eight digits, year then
        // month then day, forming a valid calendar date.
        if (v.isEmpty() || v == "00000000")
            return {};
        if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
            bad();
        auto num = [&](int from, int n) {
            int x = 0;
            for (int i = from; i < from + n; ++i)
                x = x * 10 + (v[i] - '0');
            return x;
        };
        const QDate d(num(0, 4), num(4, 2), num(6, 2));
        if (!d.isValid())
            bad();
        return db::Value::fromDate(d);
    }

    db::Value logical(unsigned char c) const
    {
        switch (c) {
        case 'T': case 't': case 'Y': case 'y': return db::Value::fromBool(true);
        case 'F': case 'f': case 'N': case 'n': return db::Value::fromBool(false);
        // '?', blank and NUL mean not set and give NULL; any other byte is damage.
        case '?': case ' ': case '\0': return {};
        default: bad();
        }
    }

    // Visual FoxPro date-time: the Julian day and the milliseconds since midnight.
    db::Value dateTime(const unsigned char* d) const
    {
        const QByteArrayView raw(reinterpret_cast<const char*>(d), 8);
        if (trimmed(raw).isEmpty())
            return {};
        const std::int32_t day = std::int32_t(le32(d));
        const std::int32_t ms = std::int32_t(le32(d + 4));
        if (day == 0 && ms == 0)
            return {};
        const QDate date = QDate::fromJulianDay(day);
        // Day 0 with a nonzero time is damage. 86400000 ms, the next midnight, is still accepted.
        if (day <= 0 || !date.isValid() || ms < 0 || ms > 86400000)
            bad();
        // Writers store the time with rounding errors of a millisecond or so.
        const qint64 seconds = (qint64(ms) + 500) / 1000;
        return db::Value::fromDateTime(QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(seconds));
    }

    db::Value memo(QByteArrayView raw, bool text)
    {
        std::uint32_t block = 0;
        // A 4-byte field holds the block number in binary; a 10-byte one holds ASCII digits with
        // blank padding.
        if (raw.size() == 4) {
            block = le32(reinterpret_cast<const unsigned char*>(raw.data()));
        } else {
            const QByteArrayView v = trimmed(raw);
            for (char c : v) {
                if (c < '0' || c > '9')
                    bad();
                block = block * 10 + std::uint32_t(c - '0');
                // The check stops an overlong digit run before it wraps around 32 bits.
                if (block > 0x7FFFFFFFu)
                    bad();
            }
        }
        // Block 0 and a blank reference both mean no memo, which gives NULL.
        if (block == 0)
            return {};
        const QByteArray bytes = memoFile().block(block);
        if (text)
            return db::Value(text_.decode(bytes));
        return db::Value::fromBlob(bytes);
    }

    MemoFile& memoFile()
    {
        // The memo file is opened once, at the first nonzero reference, so tables with no memo
        // values need no memo file.
        if (!memo_) {
            const QFileInfo info(path_);
            const QString folder = info.path();
            const QString base = info.completeBaseName();
            // FoxPro flavors look for .fpt first and the others for .dbt, each falling back to the
            // other extension; the error names the preferred one.
            const bool fox = layout_.flavor == Flavor::FoxPro || layout_.flavor == Flavor::VisualFoxPro;
            const QString first = base + (fox ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
            const QString second = base + (fox ? QStringLiteral(".dbt") : QStringLiteral(".fpt"));
            QString found = DbfFile::findFileNoCase(folder, first);
            if (found.isEmpty())
                found = DbfFile::findFileNoCase(folder, second);
            if (found.isEmpty())
                throw DbfError(QStringLiteral("File memo mancante: %1").arg(QDir(folder).filePath(first)));
            memo_.emplace(found, layout_.flavor);
        }
        return *memo_;
    }

    const QString& path_;
    const Layout& layout_;
    const TextDecoder& text_;
    const Field* nullFlags_ = nullptr;
    const Field* field_ = nullptr;
    int recordNumber_ = 0;
    std::optional<MemoFile> memo_;
};

} // namespace

DbfFile DbfFile::read(const QString& path, const QStringList& requiredFields)
{
    QString actual = path;
    // A path that is not a file is looked up again in its folder without regard to case.
    if (!QFileInfo(actual).isFile()) {
        const QFileInfo info(path);
        actual = findFileNoCase(info.path(), info.fileName());
        if (actual.isEmpty())
            throw DbfError(QStringLiteral("File dBase non trovato: %1").arg(path));
    }
    const QByteArray bytes = readWholeFile(actual, "File dBase");
    const Layout layout = parseLayout(actual, bytes);

    // The fields to read: those asked for, in that order, or every readable one.
    std::vector<const Field*> chosen;
    if (!requiredFields.isEmpty()) {
        // Fields come in the order asked for, and a name asked twice is read once; system fields
        // cannot be chosen.
        for (const QString& name : requiredFields) {
            const Field* match = nullptr;
            for (const Field& f : layout.fields) {
                if (!isSystemField(f, layout.flavor) && f.desc.name.compare(name, Qt::CaseInsensitive) == 0) {
                    match = &f;
                    break;
                }
            }
            if (!match)
                throw DbfError(QStringLiteral("Campo mancante: %1 in %2").arg(name, actual));
            if (!match->readable) {
                throw DbfError(QStringLiteral("Tipo di campo non supportato: %1 (%2) in %3")
                                   .arg(match->desc.name, QString(QLatin1Char(match->desc.type)), actual));
            }
            if (std::find(chosen.begin(), chosen.end(), match) == chosen.end())
                chosen.push_back(match);
        }
    } else {
        for (const Field& f : layout.fields) {
            if (f.readable && !isSystemField(f, layout.flavor))
                chosen.push_back(&f);
        }
    }

    DbfFile file;
    file.path_ = actual;
    file.codePage_ = codePageOfLanguageDriver(layout.languageDriver);
    // The code page comes from the language driver byte; one this system cannot decode stops the
    // read before any record is decoded.
    const TextDecoder text(file.codePage_);
    if (!text.isValid()) {
        throw DbfError(QStringLiteral("Codifica non supportata: code page %1 in %2")
                           .arg(file.codePage_).arg(actual));
    }
    for (const Field* f : chosen)
        file.fields_.push_back(f->desc);

    RecordDecoder decoder(actual, layout, text);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    file.records_.reserve(layout.recordCount);
    for (std::uint32_t r = 0; r < layout.recordCount; ++r) {
        // The 64-bit offset matches the size check in parseLayout, which guarantees every record
        // lies inside the file.
        const unsigned char* rec = p + layout.headerLength + qint64(r) * layout.recordLength;
        // An end-of-file mark among the records the header counts is damage too:
        // the records after it would be lost without a word.
        if (rec[0] == '*')
            continue;
        if (rec[0] != ' ')
            damaged(actual, QStringLiteral("record %1").arg(r + 1));
        std::vector<db::Value> values;
        values.reserve(chosen.size());
        for (const Field* f : chosen)
            values.push_back(decoder.value(*f, rec, int(r + 1)));
        file.records_.push_back(std::move(values));
    }
    return file;
}

QString DbfFile::findFileNoCase(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString exact = dir.filePath(fileName);
    // An exact match is tried first. Otherwise the listing includes hidden and system files in
    // name order, and the first case-insensitive match wins.
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& e : entries) {
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return {};
}

int DbfFile::fieldIndex(const QString& name) const
{
    // Only the chosen fields are searched, compared without case; -1 when absent.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace dbf
