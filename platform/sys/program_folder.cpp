/*
 * Gives the program folder with a trailing slash, taken from an override set by setProgramFolder
 * or else from the executable's location. The override lives in a function-local static that both
 * calls share.
 */
#include "platform/sys/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sys {

namespace {

QString& overrideFolder()
{
    // Empty means no override is set.
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists the link of the running process tells.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

QString programFolder()
{
    const QString& o = overrideFolder();
    if (!o.isEmpty())
        return o;
    return withSlash(executableFolder());
}

void setProgramFolder(const QString& folder)
{
    // A relative folder is made absolute against the current folder and cleaned, so "a/../b" ends
    // as ".../b/"; an empty text clears the override.
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

} // namespace sys
