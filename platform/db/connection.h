#pragma once
// A logical connection to one SQLite database file. Connections that name the
// same file share one SQLite handle. Connecting never creates a file.

#include "platform/db/component.h"
#include "platform/db/errors.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Dataset;
class SharedHandle;

class Connection : public Component {
public:
    Connection(DataModule* owner, const QString& name);
    ~Connection() override;

    // The database file. Changing it while connected is not allowed (disconnect first).
    const QString& database() const { return database_; }
    void setDatabase(const QString& path);

    // Kept for the settings the modules declare; the library is linked, not loaded.
    QString libraryLocation;
    QStringList properties;
    QString protocol = QStringLiteral("sqlite-3");
    // Told when the connection, or a dataset on it, is used before it was given a
    // file (no archive active: which one to activate); empty: the layer's own text.
    QString noDatabaseText;

    void connect();
    void disconnect();
    bool connected() const { return handle_ != nullptr; }
    void setConnected(bool on) { on ? connect() : disconnect(); }

    sqlite3* handle() const;

    // Runs one or more statements; parameters bind to "?" / ":name" of the first statement.
    void exec(const QString& sql, const std::vector<Value>& params = {});
    std::int64_t lastInsertId() const;
    int changes() const;

    // Table names of the catalogue, in catalogue order, internal tables included.
    QStringList tableNames();

    // Whether a transaction is open on the handle (see db::Transaction, the one
    // scope that opens them); the program's own single-row changes run in autocommit.
    bool inTransaction() const;

    std::function<void(Connection&)> afterConnect;

    // Every dataset opened on this connection registers itself; disconnect closes them all.
    void attach(Dataset* ds);
    void detach(Dataset* ds);

    // Prepared statements cached per handle (finalised when the handle closes);
    // a failure to prepare names context before SQLite's text.
    sqlite3_stmt* cachedStatement(const std::string& sql, const QString& context = {});

    // The logical connections connected now to the file at path (canonical comparison).
    static std::vector<Connection*> connectionsOnFile(const QString& path);
    static QString canonicalFile(const QString& path);
    // Connected now to the file at path (canonical comparison).
    bool connectedTo(const QString& path) const;

private:
    QString database_;
    std::shared_ptr<SharedHandle> handle_;
    std::vector<Dataset*> datasets_;
};

// Throws DatabaseError for an SQLite result code other than OK/ROW/DONE, told
// with sqliteFailureText on the handle's file; context goes before SQLite's text.
void checkSqlite(sqlite3* db, int rc, const QString& context = {}, Access access = Access::Use);

// Runs the statements of an SQL text one after the other: each is prepared and
// handed to run, which steps it and returns the last step's result code; the
// statement is finalized afterwards whatever happens, and a failed step throws.
// Blanks and comments between statements are passed over.
void forEachStatement(sqlite3* db, const QString& sql, const std::function<int(sqlite3_stmt*)>& run);

// Binds a value to a statement parameter.
void bindValue(sqlite3_stmt* st, int index, const Value& v);
// Reads a result column as a value; its text goes into the arena when one is given.
Value columnValue(sqlite3_stmt* st, int col, TextArena* arena = nullptr);

// "tab" -> "\"tab\"", doubling any quote inside.
QString quoteIdentifier(const QString& name);

} // namespace db
