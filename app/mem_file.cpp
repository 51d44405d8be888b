/*
 * Reads and writes the two-line .mem files and gives the paths of the program folder's two files.
 */
#include "app/mem_file.h"

#include "platform/sys/files.h"
#include "platform/sys/program_folder.h"

#include <QFile>
#include <QSaveFile>

MemFile leggiFileMem(const QString& file)
{
    QByteArray bytes = sys::readWholeFile(file);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> lines = bytes.split('\n');
    // A missing line reads as empty and a trailing CR is cut, so CR LF and LF files give the same
    // text.
    auto line = [&](int i) {
        if (i >= lines.size())
            return QString();
        QByteArray l = lines[i];
        if (l.endsWith('\r'))
            l.chop(1);
        return QString::fromUtf8(l);
    };
    return MemFile{line(0), line(1)};
}

bool scriviFileMem(const QString& file, const QString& code, const QString& path)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = code.toUtf8() + "\r\n" + path.toUtf8() + "\r\n";
    if (f.write(text) != text.size())
        return false;
    return f.commit();
}

QString fileListinoMem()
{
    return sys::programFolder() + QStringLiteral("Listino.mem");
}

QString fileProgettoMem()
{
    return sys::programFolder() + QStringLiteral("Progetto.mem");
}
