/*
 * Links logical connections to SQLite files. A process-wide table maps each canonical file path to
 * a weak reference on one shared SQLite handle, so connections on the same file reuse it and the
 * handle closes when the last one lets go. Each handle owns a cache of prepared statements that is
 * finalised with it. The free helpers turn SQLite result codes into DatabaseError, run SQL text
 * holding several statements, and convert between Value and SQLite parameters and columns.
 * Disconnecting first closes every dataset attached to the connection.
 */
#include "platform/db/connection.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace db {

// One SQLite handle for one file, shared by every logical connection on it.
class SharedHandle {
public:
    SharedHandle(sqlite3* db, QString file) : db(db), file(std::move(file)) {}
    // Runs when the last shared_ptr is dropped, so the cached statements are finalised before the
    // handle is closed.
    ~SharedHandle()
    {
        for (auto& [sql, st] : statements)
            sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
    sqlite3* db;
    QString file;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

namespace {

struct OpenFiles {
    // Weak references, so the map never keeps a file open; an expired entry is replaced on the
    // next connect or erased on disconnect.
    std::map<QString, std::weak_ptr<SharedHandle>> handles;
    std::vector<Connection*> connections; // every logical connection alive
};

OpenFiles& openFiles()
{
    static OpenFiles f;
    return f;
}

} // namespace

QString Connection::canonicalFile(const QString& path)
{
    // canonicalFilePath is empty for a file that does not exist; the fallback gives a cleaned
    // absolute path, so two spellings of a missing file still compare equal.
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    if (c.isEmpty())
        c = QDir::cleanPath(fi.absoluteFilePath());
    return c;
}

bool Connection::connectedTo(const QString& path) const
{
    return connected() && canonicalFile(database_) == canonicalFile(path);
}

void checkSqlite(sqlite3* db, int rc, const QString& context, Access access)
{
    // ROW and DONE are the normal results of sqlite3_step, so step results can be passed in
    // directly.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    // The main database's file name goes into the message; with a null handle it is empty.
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    throw DatabaseError(sqliteFailureText(rc, QString::fromUtf8(file ? file : ""), msg, access), rc);
}

QString quoteIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void forEachStatement(sqlite3* db, const QString& sql, const std::function<int(sqlite3_stmt*)>& run)
{
    const QByteArray text = sql.toUtf8();
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        // prepare_v2 compiles only the first statement of the remaining text and sets tail to
        // where the next one begins; a failure to prepare throws before run is called.
        checkSqlite(db, sqlite3_prepare_v2(db, p, int(end - p), &st, &tail));
        p = tail;
        if (!st)
            continue; // blanks or a comment
        int rc;
        // run may throw; the statement is finalised before the exception goes on.
        try {
            rc = run(st);
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
        sqlite3_finalize(st);
        // The code run returned is checked only after finalising, so a failed step throws with the
        // statement already freed.
        checkSqlite(db, rc);
    }
}

void bindValue(sqlite3_stmt* st, int index, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(st, index); break;
    case Value::Kind::Integer: sqlite3_bind_int64(st, index, v.toInt()); break;
    case Value::Kind::Float: sqlite3_bind_double(st, index, v.toDouble()); break;
    case Value::Kind::Text: {
        // Bound until the statement is reset, which happens before the value can change.
        std::string_view s = v.utf8();
        // An empty view may carry a null pointer, and binding a null pointer would give NULL; ""
        // keeps an empty text distinct from NULL.
        sqlite3_bind_text(st, index, s.data() ? s.data() : "", int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Blob: {
        std::string_view s = v.utf8();
        // Same as for text: a zero-length blob, not NULL.
        sqlite3_bind_blob(st, index, s.data() ? s.data() : "", int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

Value columnValue(sqlite3_stmt* st, int col, TextArena* arena)
{
    // One statement call per cell, then the cell's own accessors. The value is read at
    // once on the thread that owns the connection, as SQLite allows for such values.
    sqlite3_value* v = sqlite3_column_value(st, col);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value(std::int64_t(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        // Text is fetched before its byte count, so the count is that of the UTF-8 text just read.
        auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        size_t n = size_t(sqlite3_value_bytes(v));
        return arena ? Value::inArena(Value::Kind::Text, p, n, *arena) : Value(std::string_view(p, n));
    }
    case SQLITE_BLOB: {
        auto p = static_cast<const char*>(sqlite3_value_blob(v));
        size_t n = size_t(sqlite3_value_bytes(v));
        return arena ? Value::inArena(Value::Kind::Blob, p, n, *arena) : Value::fromBlob(std::string_view(p, n));
    }
    // SQLITE_NULL gives a null Value.
    default: return Value();
    }
}

Connection::Connection(DataModule* owner, const QString& name) : Component(owner, name)
{
    // Every connection joins the process-wide list at construction, connected or not;
    // connectionsOnFile filters that list by handle.
    openFiles().connections.push_back(this);
}

Connection::~Connection()
{
    // disconnect may throw while closing datasets; a destructor must not, so the error is dropped
    // and the connection still leaves the list.
    try {
        disconnect();
    } catch (...) {
    }
    auto& v = openFiles().connections;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Connection::setDatabase(const QString& path)
{
    // The comparison is textual: the same text keeps the connection, while another spelling of the
    // same file disconnects.
    if (connected() && path != database_)
        disconnect();
    database_ = path;
}

void Connection::connect()
{
    if (connected())
        return;
    if (database_.isEmpty())
        throw DatabaseError(noDatabaseText.isEmpty()
                                ? QStringLiteral("Database non specificato per la connessione ") + name()
                                : noDatabaseText);
    QString file = canonicalFile(database_);
    // The path must name an existing regular file; with this check and no CREATE flag, connect
    // never makes a database.
    if (!QFileInfo(file).isFile())
        throw DatabaseError(sqliteFailureText(SQLITE_CANTOPEN, database_,
                                              QStringLiteral("unable to open database file: ") + database_,
                                              Access::Open),
                            SQLITE_CANTOPEN);

    auto& handles = openFiles().handles;
    auto it = handles.find(file);
    // lock gives an empty pointer for an expired entry, which falls through to opening a new
    // handle that replaces the entry.
    if (it != handles.end())
        handle_ = it->second.lock();
    if (!handle_) {
        sqlite3* db = nullptr;
        // Never SQLITE_OPEN_CREATE: a missing file is an error, never a new empty database.
        int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // On failure SQLite may still return a handle; the extended code is read from it before
        // close_v2 frees it.
        if (rc != SQLITE_OK) {
            QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
            if (db)
                rc = sqlite3_extended_errcode(db);
            sqlite3_close_v2(db);
            throw DatabaseError(sqliteFailureText(rc, database_, msg + QStringLiteral(": ") + database_, Access::Open),
                                rc);
        }
        auto h = std::make_shared<SharedHandle>(db, file);
        // A locked file is waited on for up to 5000 ms before SQLITE_BUSY; extended codes make
        // later errors more specific.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_extended_result_codes(db, 1);
        // Reading the header here tells at once whether the file is a database at all;
        // a rollback journal keeps a closed database one self-contained file.
        char* err = nullptr;
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF;", nullptr, nullptr, &err);
        // h already owns db, so throwing here closes it through its destructor; handles and
        // handle_ are set only after success.
        if (rc != SQLITE_OK) {
            QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
            sqlite3_free(err);
            throw DatabaseError(sqliteFailureText(rc, database_, msg + QStringLiteral(": ") + database_, Access::Open),
                                rc);
        }
        handles[file] = h;
        handle_ = h;
    }
    // Called on every connect that was not already connected, whether the handle is new or shared.
    if (afterConnect)
        afterConnect(*this);
}

void Connection::disconnect()
{
    // Closing a dataset may detach it from the list while we walk it.
    std::vector<Dataset*> ds = datasets_;
    for (Dataset* d : ds)
        d->close();
    // Emptied after the loop, whatever the closes detached.
    datasets_.clear();
    if (!handle_)
        return;
    QString file = handle_->file;
    // Dropping this reference may close the handle; the map entry is erased only when no other
    // connection still holds it.
    handle_.reset();
    auto& handles = openFiles().handles;
    auto it = handles.find(file);
    if (it != handles.end() && it->second.expired())
        handles.erase(it);
}

sqlite3* Connection::handle() const
{
    if (!handle_)
        throw DatabaseError(database_.isEmpty() && !noDatabaseText.isEmpty()
                                ? noDatabaseText
                                : QStringLiteral("Connessione non attiva: ") + name());
    return handle_->db;
}

sqlite3_stmt* Connection::cachedStatement(const std::string& sql, const QString& context)
{
    sqlite3* db = handle();
    auto& cache = handle_->statements;
    auto it = cache.find(sql);
    // One statement per SQL text per handle, shared by every connection on the file; it is reset
    // and unbound so the last use's position and parameters never carry over.
    if (it != cache.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    // Cached only after preparation succeeds; a failure throws with context.
    int rc = sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    checkSqlite(db, rc, context);
    cache.emplace(sql, st);
    return st;
}

void Connection::exec(const QString& sql, const std::vector<Value>& params)
{
    // Connects on demand when a path is set; with no path, handle() throws the no-database text.
    if (!connected() && !database_.isEmpty())
        connect();
    bool first = true;
    forEachStatement(handle(), sql, [&](sqlite3_stmt* st) {
        // Only the first non-empty statement gets parameters; extra params are ignored and unbound
        // ones stay NULL, e.g. two params for three "?" leave the third NULL.
        if (first) {
            int n = sqlite3_bind_parameter_count(st);
            for (int i = 0; i < n && i < int(params.size()); ++i)
                bindValue(st, i + 1, params[size_t(i)]);
            first = false;
        }
        int rc;
        // Rows are stepped through and dropped.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        return rc;
    });
}

std::int64_t Connection::lastInsertId() const
{
    // Per handle, so it reflects the latest insert of any connection sharing the file.
    return sqlite3_last_insert_rowid(handle());
}

int Connection::changes() const
{
    // Also per handle: the rows changed by the latest statement on the shared file.
    return sqlite3_changes(handle());
}

QStringList Connection::tableNames()
{
    if (!connected())
        connect();
    QStringList names;
    sqlite3* db = handle();
    sqlite3_stmt* st = nullptr;
    checkSqlite(db, sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &st,
                                       nullptr));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    checkSqlite(db, rc);
    return names;
}

bool Connection::inTransaction() const
{
    // Autocommit off means a transaction is open on the shared handle, possibly begun by another
    // connection on the same file.
    return connected() && !sqlite3_get_autocommit(handle_->db);
}

void Connection::attach(Dataset* ds)
{
    // Attaching twice keeps a single entry.
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end())
        datasets_.push_back(ds);
}

void Connection::detach(Dataset* ds)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end());
}

std::vector<Connection*> Connection::connectionsOnFile(const QString& path)
{
    QString file = canonicalFile(path);
    std::vector<Connection*> out;
    for (Connection* c : openFiles().connections)
        if (c->handle_ && c->handle_->file == file)
            out.push_back(c);
    return out;
}

} // namespace db
