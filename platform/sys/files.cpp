#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sys {

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.exists() && !fi.isDir();
}

bool dirExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool createDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkdir(path);
}

bool copyFile(const QString& src, const QString& dst, bool overwrite)
{
    if (!fileExists(src) || dst.isEmpty() || QFileInfo(dst).isDir())
        return false;
    if (!overwrite && QFileInfo::exists(dst))
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes beside dst and renames on commit; anything short of
    // commit discards the temporary file.
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

bool removeFile(const QString& path)
{
    if (!fileExists(path) && !QFileInfo(path).isSymLink())
        return false;
    return QFile::remove(path);
}

} // namespace sys
