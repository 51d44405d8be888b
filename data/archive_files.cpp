/*
 * Checks that archive codes are single Windows folder names, and releases a database file through
 * RilascioFile. The constructor disconnects every connection on the file. reopen runs once, either
 * called directly or from the destructor, and reconnects only the system database, the active
 * price list or the active project, going through the program's opening routines.
 */
#include "data/archive_files.h"

#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"

#include <algorithm>

bool CodiceValido(const QString& code)
{
    // Blanks at either end would name one folder and store another.
    if (code.trimmed().isEmpty() || code.trimmed() != code)
        return false;
    if (code == QLatin1String(".") || code == QLatin1String(".."))
        return false;
    if (code.endsWith(QLatin1Char('.')) || code.endsWith(QLatin1Char(' ')))
        return false;
    for (QChar c : code) {
        if (c.unicode() < 32)
            return false;
        switch (c.unicode()) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default: break;
        }
    }
    static const char* reserved[] = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                     "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6",
                                     "LPT7", "LPT8", "LPT9"};
    // Only the part before the first dot counts, so "nul.sdb" gives base "NUL" and is refused like
    // "NUL" itself.
    QString base = code.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    for (const char* r : reserved)
        if (base == QLatin1String(r))
            return false;
    return true;
}

RilascioFile::RilascioFile(const QString& path) : path_(path)
{
    // Recorded before any disconnect, so reopen knows exactly which connections this object closed
    // and leaves others untouched.
    closed_ = db::Connection::connectionsOnFile(path);
    for (db::Connection* c : closed_)
        c->disconnect();
}

RilascioFile::~RilascioFile()
{
    // Exceptions must not leave a destructor, which may run while another exception unwinds.
    try {
        reopen();
    } catch (...) {
        // The opening routines report their own failures.
    }
}

void RilascioFile::reopen()
{
    if (reopened_)
        return;
    // Set before the work, so a reopen that throws part way is not repeated by the destructor.
    reopened_ = true;
    auto wasClosed = [&](db::Connection& c) { return std::find(closed_.begin(), closed_.end(), &c) != closed_.end(); };
    const QString file = sys::canonicalPath(path_);
    if (DataSistema && wasClosed(DataSistema->ZSistema) &&
        sys::samePath(file, sys::programFolder() + QStringLiteral("Bin/sistema.sdb")))
        DirSistema();
    if (Datagen && wasClosed(Datagen->ZConDati)) {
        const QString active = sys::lenientPath(archivi::listinoAttivo().percorso);
        // An active price list whose file no longer exists stays closed; the lenient path is what
        // gets compared and opened.
        if (sys::samePath(file, active) && sys::fileExists(active)) {
            ConnettiDatabase(Datagen->ZConDati, active);
            ApriTabGen();
        }
    }
    // Either project connection being closed is enough, and DaiDirProge is then called once for
    // the project.
    if (DataProgetto && (wasClosed(DataProgetto->ZConproge) || wasClosed(DataProgePlus->ZConnProgePlus))) {
        const QString active = sys::lenientPath(archivi::progettoAttivo().percorso);
        if (sys::samePath(file, active) && sys::fileExists(active))
            DaiDirProge(active);
    }
}
