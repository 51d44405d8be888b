/*
 * Deletes a price-list or project folder in three steps: a guard checks that the folder sits
 * directly in the program folder's Listini or Progetti, every file matching the mask is removed
 * (forcing write permission when a plain remove fails), then the emptied folder itself is removed
 * through std::filesystem, whose error code becomes the result.
 */
#include "common/folders.h"

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Deleting a folder is destructive: only the archive folders of the program qualify.
bool isArchiveFolder(const QString& folder)
{
    // Both the folder's parent and the archive folders are compared in canonical form, so only
    // direct children of Listini or Progetti pass.
    const QString parent = sys::folderOf(sys::canonicalPath(folder));
    for (const char* archive : {"Listini", "Progetti"}) {
        if (parent == sys::canonicalPath(sys::joinPath(sys::programFolder(), QString::fromLatin1(archive))))
            return true;
    }
    return false;
}

void removeAnyway(const QString& path)
{
    if (QFile::remove(path))
        return;
    // Read-only files need their write permission back on some systems.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QFile::remove(path);
}

} // namespace

int CancellaCartella(const QString& mask, const QString& returnFolder, const QString& folder)
{
    if (!isArchiveFolder(folder))
        return EACCES;
    if (!sys::dirExists(folder))
        throw sys::IoError(QStringLiteral("Cartella non trovata: ") + folder);

    // An empty mask and "*.*" both become "*", because a Qt name filter "*.*" would skip files
    // without a dot.
    const QString pattern = (mask.isEmpty() || mask == QLatin1String("*.*")) ? QStringLiteral("*") : mask;
    QDir dir(folder);
    const QStringList files =
        dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : files) {
        const QString path = dir.absoluteFilePath(name);
        if (!QFileInfo(path).isDir())
            removeAnyway(path);
    }

    if (!sys::dirExists(returnFolder))
        throw sys::IoError(QStringLiteral("Cartella non trovata: ") + returnFolder);

    std::error_code ec;
    const std::filesystem::path target(QFile::encodeName(folder).toStdString());
    // std::filesystem::remove deletes only an empty folder, so leftover sub-folders give an error
    // code here.
    if (std::filesystem::remove(target, ec))
        return 0;
    // With no error set, false means nothing was there to remove, which is reported as ENOENT.
    return ec ? ec.value() : ENOENT;
}
