/*
 * Writes a prepared report to a binary file and reads it back with QDataStream, fixed at the Qt
 * 6.0 stream format. A file holds a tag, a format number, the title, the page count and then, page
 * by page, the size, orientation, item count and items. The write overloads put each field in the
 * order the matching read overloads take it back, so a field added on one side needs the other
 * side changed at the same place. The read helpers never throw: they mark the stream
 * ReadCorruptData, and loadPrepared checks the status once at the end.
 */
#include "platform/report/prepared_file.h"

#include "platform/sys/files.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace report {

namespace {

constexpr quint32 kMagic = 0x51585250; // "QXRP"
// loadPrepared refuses a file with any other number here, so a change to the layout written below
// needs a new number.
constexpr quint32 kVersion = 1;

void write(QDataStream& s, const Value& v)
{
    // The type goes as a 32-bit integer, so the enum's underlying type does not change the bytes
    // on disk.
    s << qint32(v.type) << v.number << v.integer << v.text << v.truth << v.format;
    // A date as the calendar day and the time of day: never through a time zone.
    const bool valid = v.date.isValid();
    // The flag comes first so read() knows whether a day and a time follow; an invalid date writes
    // nothing more.
    s << valid;
    if (valid)
        s << qint64(v.date.date().toJulianDay()) << qint32(v.date.time().msecsSinceStartOfDay());
}

void read(QDataStream& s, Value& v)
{
    qint32 type = 0;
    bool valid = false;
    // The flag is read with the plain fields because write() puts it right after format.
    s >> type >> v.number >> v.integer >> v.text >> v.truth >> v.format >> valid;
    // A type outside the enum's range marks the stream corrupt; the value is still stored, and
    // loadPrepared then throws on the status.
    if (type < 0 || type > qint32(Value::Type::Bool))
        s.setStatus(QDataStream::ReadCorruptData);
    v.type = Value::Type(type);
    if (valid) {
        qint64 day = 0;
        qint32 ms = 0;
        s >> day >> ms;
        // The same calendar day and time of day come back: for example, 3600000 ms since the start
        // of the day gives 01:00.
        v.date = QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
    }
}

void write(QDataStream& s, const FontSpec& f)
{
    s << f.family << f.size << f.bold << f.italic << f.underline;
}

void read(QDataStream& s, FontSpec& f)
{
    s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}

void write(QDataStream& s, const PreparedItem& it)
{
    s << qint32(it.kind) << it.name << it.rect << it.text;
    // The count goes before the lines so read() can size the vector first.
    s << quint32(it.lines.size());
    for (const PreparedLine& l : it.lines)
        s << l.text << l.baseline;
    write(s, it.font);
    s << qint32(it.align) << qint32(it.valign) << it.wordWrap << it.color << it.fill << qint32(it.frames)
      << it.frameWidth << it.frameColor;
    write(s, it.value);
    s << it.format << qint32(it.band) << it.repeated << qint32(it.splitId);
}

void read(QDataStream& s, PreparedItem& it)
{
    qint32 kind = 0, align = 0, valign = 0, frames = 0, band = 0, split = 0;
    quint32 lines = 0;
    s >> kind >> it.name >> it.rect >> it.text >> lines;
    // A count above 100000 is taken as damage: the stream is marked corrupt and nothing more of
    // the item is read, so resize never allocates for a wild count.
    if (lines > 100000) {
        s.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    it.lines.resize(lines);
    for (PreparedLine& l : it.lines)
        s >> l.text >> l.baseline;
    read(s, it.font);
    s >> align >> valign >> it.wordWrap >> it.color >> it.fill >> frames >> it.frameWidth >> it.frameColor;
    read(s, it.value);
    s >> it.format >> band >> it.repeated >> split;
    // The enum numbers are checked only after every field is read, so the stream stays in step.
    // align and valign must be 0 to 2, kind at most Ellipse and band at most Summary; frames and
    // splitId are taken as they are.
    if (kind < 0 || kind > qint32(ObjectKind::Ellipse) || align < 0 || align > 2 || valign < 0 || valign > 2 || band < 0 ||
        band > qint32(BandType::Summary))
        s.setStatus(QDataStream::ReadCorruptData);
    it.kind = ObjectKind(kind);
    it.align = HAlign(align);
    it.valign = VAlign(valign);
    it.frames = frames;
    it.band = BandType(band);
    it.splitId = split;
}

} // namespace

void savePrepared(const PreparedReport& r, const QString& path)
{
    QSaveFile f(path);
    // errno is cleared so the message reports the error of this open, not one left over from
    // earlier.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        throw sys::IoError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, sys::fileErrorText(f, errno)));
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    // The header, the title and the page count, in the order loadPrepared reads them.
    s << kMagic << kVersion << r.title << quint32(r.pages.size());
    for (const PreparedPage& p : r.pages) {
        s << p.width << p.height << p.landscape << quint32(p.items.size());
        for (const PreparedItem& it : p.items)
            write(s, it);
    }
    errno = 0;
    // A stream error and a failed commit both throw; QSaveFile replaces the target only on commit,
    // so a failed save leaves an existing file as it was.
    if (s.status() != QDataStream::Ok || !f.commit())
        throw sys::IoError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, sys::fileErrorText(f, errno)));
}

PreparedReport loadPrepared(const QString& path)
{
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw sys::IoError(QStringLiteral("Impossibile leggere il file %1: %2").arg(path, sys::fileErrorText(f, errno)));
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, pages = 0;
    s >> magic >> version;
    // A file with another tag or format number is refused before anything else is read.
    if (magic != kMagic || version != kVersion)
        throw qx::Error(QStringLiteral("Il file %1 non è un documento preparato dal programma").arg(path));
    PreparedReport r;
    s >> r.title >> pages;
    // Both loops stop once the stream fails, so a damaged count drives no long run of empty reads;
    // the check below then discards the partial report.
    for (quint32 i = 0; i < pages && s.status() == QDataStream::Ok; ++i) {
        PreparedPage p;
        quint32 items = 0;
        s >> p.width >> p.height >> p.landscape >> items;
        for (quint32 k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            PreparedItem it;
            read(s, it);
            p.items.push_back(std::move(it));
        }
        r.pages.push_back(std::move(p));
    }
    // atEnd also rejects trailing bytes: a file longer than its counts say counts as damaged.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw qx::Error(QStringLiteral("Il documento preparato %1 è danneggiato").arg(path));
    return r;
}

} // namespace report
