/*
 * File and folder operations that report failure as Italian text for the user. In copyFile and
 * readWholeFile each Qt call that may fail is preceded by errno = 0, and errno is read at once
 * after it, since later calls such as error() or cancelWriting() may change it. The captured value
 * goes with Qt's error to fileErrorText, the one place where the texts are chosen.
 */
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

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

bool copyFile(const QString& src, const QString& dst, bool overwrite, QString* why)
{
    // Stores the reason only when the caller asked for it and always yields false, so every early
    // exit is a single return.
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (src.isEmpty() || dst.isEmpty())
        return fail(fileErrorText(ENOENT));
    // Folders are tested before existence because fileExists is false for a folder: a folder given
    // as src would otherwise be reported as missing rather than as a folder.
    if (QFileInfo(src).isDir() || QFileInfo(dst).isDir())
        return fail(fileErrorText(EISDIR));
    if (!fileExists(src))
        return fail(fileErrorText(ENOENT));
    // Checked before anything is opened, so a refused overwrite touches nothing.
    if (!overwrite && QFileInfo::exists(dst))
        return fail(fileErrorText(EEXIST));
    QFile in(src);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        const int err = errno;
        return fail(fileErrorText(in.error(), err));
    }
    // QSaveFile writes beside dst and renames on commit; anything short of
    // commit discards the temporary file.
    QSaveFile out(dst);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        const int err = errno;
        return fail(fileErrorText(out.error(), err));
    }
    // A fixed 1 MiB buffer, so memory use does not grow with the size of src.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 n = in.read(buffer.data(), buffer.size());
        // On a read error cancelWriting drops the partial copy and dst keeps its old content.
        if (n < 0) {
            const int err = errno;
            out.cancelWriting();
            return fail(fileErrorText(in.error(), err));
        }
        // Zero bytes read is the end of src; an empty src commits an empty dst.
        if (n == 0)
            break;
        errno = 0;
        // A short write is a failure just as a negative result is.
        if (out.write(buffer.constData(), n) != n) {
            const int err = errno;
            out.cancelWriting();
            return fail(fileErrorText(out.error(), err));
        }
    }
    errno = 0;
    if (!out.commit()) {
        const int err = errno;
        return fail(fileErrorText(out.error(), err));
    }
    return true;
}

QString fileErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return QStringLiteral("File o cartella inesistente");
    case EACCES:
    case EPERM: return QStringLiteral("Permesso negato");
    case EEXIST: return QStringLiteral("Il file esiste già");
    case EISDIR: return QStringLiteral("È una cartella, non un file");
    case ENOTDIR: return QStringLiteral("Una parte del percorso non è una cartella");
    case ENOTEMPTY: return QStringLiteral("La cartella non è vuota");
    case ENOSPC: return QStringLiteral("Spazio su disco esaurito");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("Spazio su disco esaurito");
#endif
    case EROFS: return QStringLiteral("Disco di sola lettura");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("File in uso da un altro programma");
    case EMFILE:
    case ENFILE: return QStringLiteral("Troppi file aperti");
    case ENAMETOOLONG: return QStringLiteral("Nome del file troppo lungo");
    case EINVAL: return QStringLiteral("Nome del file non valido");
    case ELOOP: return QStringLiteral("Troppi collegamenti nel percorso");
    case EIO: return QStringLiteral("Errore di lettura o scrittura sul disco");
    case ENOMEM: return QStringLiteral("Memoria insufficiente");
    case EXDEV: return QStringLiteral("Impossibile spostare il file su un altro disco");
    default: return QStringLiteral("Errore del file system (codice %1)").arg(errnoValue);
    }
}

QString fileErrorText(QFileDevice::FileError error, int errnoValue)
{
    // errno is more precise than Qt's kind of error but counts only when Qt reports an error too:
    // (NoError, ENOENT) still gives the empty text, (OpenError, EACCES) gives "Permesso negato".
    if (errnoValue != 0 && error != QFileDevice::NoError)
        return fileErrorText(errnoValue);
    switch (error) {
    case QFileDevice::NoError: return QString();
    case QFileDevice::ReadError: return QStringLiteral("Errore di lettura del file");
    case QFileDevice::WriteError: return QStringLiteral("Errore di scrittura del file");
    case QFileDevice::FatalError: return QStringLiteral("Errore grave del file system");
    case QFileDevice::ResourceError: return QStringLiteral("Risorse esaurite (spazio su disco o memoria)");
    case QFileDevice::OpenError: return QStringLiteral("Impossibile aprire il file");
    case QFileDevice::AbortError: return QStringLiteral("Operazione annullata");
    case QFileDevice::TimeOutError: return QStringLiteral("Tempo scaduto");
    case QFileDevice::RemoveError: return QStringLiteral("Impossibile eliminare il file");
    case QFileDevice::RenameError: return QStringLiteral("Impossibile rinominare il file");
    case QFileDevice::PositionError: return QStringLiteral("Impossibile spostarsi nel file");
    case QFileDevice::ResizeError: return QStringLiteral("Impossibile cambiare la dimensione del file");
    case QFileDevice::PermissionsError: return QStringLiteral("Permesso negato");
    case QFileDevice::CopyError: return QStringLiteral("Impossibile copiare il file");
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("Errore sconosciuto del file system");
}

QString fileErrorText(const QFileDevice& file, int errnoValue)
{
    const QFileDevice::FileError error = file.error();
    // NoError is read as UnspecifiedError, so this overload never returns the empty text.
    return fileErrorText(error == QFileDevice::NoError ? QFileDevice::UnspecifiedError : error, errnoValue);
}

QByteArray readWholeFile(const QString& path)
{
    auto fail = [&](const QString& reason) {
        return IoError(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(path, reason));
    };
    if (QFileInfo(path).isDir())
        throw fail(fileErrorText(EISDIR));
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int err = errno;
        throw fail(fileErrorText(f.error(), err));
    }
    errno = 0;
    // readAll returns what it got even on failure, so the device's error state decides, not the
    // size: an empty file gives empty bytes and no error.
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        const int err = errno;
        throw fail(fileErrorText(f.error(), err));
    }
    return bytes;
}

bool removeFile(const QString& path)
{
    // fileExists follows links, so a link whose target is gone is not a file; isSymLink lets such
    // a link be removed too. A folder gives false without any call.
    if (!fileExists(path) && !QFileInfo(path).isSymLink())
        return false;
    return QFile::remove(path);
}

bool renameFile(const QString& from, const QString& to, QString* why)
{
    std::error_code e;
    // The error_code overload does not throw; e.value() is then read as an errno for the shared
    // table.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), e);
    if (e && why)
        *why = fileErrorText(e.value());
    return !e;
}

bool removeEmptyDir(const QString& path)
{
    return dirExists(path) && QDir().rmdir(path);
}

} // namespace sys
