#include "platform/db/file_check.h"

#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

// The handle closes on every path.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

QString lastError(sqlite3* db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Opens path read-only, never creating it; the failure in SQLite's words.
QString openReadOnly(const QString& path, Handle& h)
{
    if (!QFileInfo(path).isFile())
        return QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN));
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &h.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return lastError(h.db, rc);
    sqlite3_busy_timeout(h.db, 5000);
    return QString();
}

// Empty when the table can be read; otherwise SQLite's "no such table: ...".
QString tableProblem(sqlite3* db, const QString& table)
{
    const QByteArray sql = (QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) + QStringLiteral(" LIMIT 0")).toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK ? QString() : lastError(db, rc);
}

} // namespace

QString databaseFileProblem(const QString& path, const QStringList& tables)
{
    Handle h;
    if (const QString problem = openReadOnly(path, h); !problem.isEmpty())
        return problem;
    int rc = SQLITE_OK;

    // Every page of every table and index is read; a sound file answers one row
    // "ok", a damaged one its first few faults.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(h.db, "PRAGMA quick_check(5)", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return lastError(h.db, rc);
    QStringList found;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        found << QString::fromUtf8(text ? text : "");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return lastError(h.db, rc);
    if (found != QStringList{QStringLiteral("ok")})
        return found.join(QLatin1Char('\n'));

    for (const QString& t : tables)
        if (const QString problem = tableProblem(h.db, t); !problem.isEmpty())
            return problem;
    return QString();
}

QStringList missingTables(const QString& path, const QStringList& tables)
{
    Handle h;
    if (!openReadOnly(path, h).isEmpty())
        return {};
    QStringList missing;
    for (const QString& t : tables)
        if (!tableProblem(h.db, t).isEmpty())
            missing << t;
    return missing;
}

QString journalPath(const QString& path)
{
    return path + QStringLiteral("-journal");
}

QString settleDatabaseFile(const QString& path)
{
    const QString journal = journalPath(path);
    if (!QFileInfo::exists(journal))
        return QString();
    auto removeJournal = [&]() -> QString {
        if (!QFileInfo::exists(journal) || QFile::remove(journal))
            return QString();
        return QStringLiteral("Impossibile eliminare il file ") + journal;
    };
    // A journal beside no file, or beside an empty one, belongs to nothing: SQLite
    // itself deletes it rather than play it.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return removeJournal();
    QString problem;
    {
        Handle h;
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            return lastError(h.db, rc);
        sqlite3_busy_timeout(h.db, 5000);
        // The first read takes the shared lock, and with it SQLite plays a hot journal
        // back into the file and deletes it; one it does not take as hot stays.
        rc = sqlite3_exec(h.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            problem = lastError(h.db, rc);
    }
    if (!QFileInfo::exists(journal))
        return QString();
    // Still there after a read that worked: SQLite did not take it as hot, so no
    // opening will ever play it.
    if (problem.isEmpty())
        return removeJournal();
    return problem;
}

} // namespace db
