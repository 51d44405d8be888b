/*
 * Builds the Italian text shown to the user when an SQLite call fails. sqliteFailureText picks a
 * leading phrase from what the call was doing and adds the archive's file. The helper why picks
 * the reason from the result code, or from SQLite's own message when the code alone does not say
 * it. SQLite's message then follows on a line of its own.
 */
#include "platform/db/errors.h"

#include <sqlite3.h>

namespace db {

namespace {

QString why(int code, const QString& detail)
{
    // Masking with 0xff reduces an extended result code to its primary code, so every
    // SQLITE_IOERR_* variant lands in the SQLITE_IOERR case.
    switch (code & 0xff) {
    case SQLITE_READONLY: return QStringLiteral("il file o la sua cartella sono in sola lettura");
    case SQLITE_FULL: return QStringLiteral("il disco è pieno");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("l'archivio è bloccato da un altro programma o da un'altra operazione");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("il file è danneggiato o non è un archivio del programma");
    case SQLITE_CANTOPEN: return QStringLiteral("il file non si può aprire");
    case SQLITE_IOERR: return QStringLiteral("il disco non ha permesso di leggere o di scrivere il file");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("l'accesso al file è negato");
    case SQLITE_NOMEM: return QStringLiteral("la memoria non basta");
    case SQLITE_TOOBIG: return QStringLiteral("un dato è troppo grande");
    case SQLITE_CONSTRAINT: return QStringLiteral("un vincolo dell'archivio non è rispettato");
    default: break;
    }
    // SQLite's own words are the only sign of a missing table or column.
    if (detail.contains(QLatin1String("no such table")))
        return QStringLiteral("manca una tabella (l'archivio è di un'altra versione o di un altro tipo)");
    // Both phrasings SQLite uses for an unknown column are checked, since either may come back
    // depending on the statement.
    if (detail.contains(QLatin1String("no such column")) || detail.contains(QLatin1String("has no column named")))
        return QStringLiteral("manca una colonna (l'archivio è di un'altra versione o di un altro tipo)");
    // Any other code and message get the generic reason; the full detail still follows in the
    // caller's text.
    return QStringLiteral("errore dell'archivio");
}

} // namespace

QString sqliteFailureText(int code, const QString& file, const QString& detail, Access access)
{
    QString what;
    switch (access) {
    case Access::Open: what = QStringLiteral("Impossibile aprire l'archivio "); break;
    case Access::Read: what = QStringLiteral("Impossibile leggere l'archivio "); break;
    case Access::Write: what = QStringLiteral("Impossibile scrivere nell'archivio "); break;
    case Access::Use: what = QStringLiteral("Operazione non riuscita sull'archivio "); break;
    }
    // An archive in memory has no file to name.
    const QString archive = file.isEmpty() ? what.trimmed() : what + file;
    // For a write failing with SQLITE_FULL, this gives the write phrase, the file, ": ", the
    // disk-full reason, ".", CRLF, then SQLite's text.
    return archive + QStringLiteral(": ") + why(code, detail) + QStringLiteral(".\r\n") + detail;
}

} // namespace db
