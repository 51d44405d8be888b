/*
 * Wraps SQLite statements for one-shot reads. A Statement takes the connection's cached statement
 * for the text, or prepares a private one when that cached statement is already being stepped. It
 * then binds the arguments by position and steps the statement, passing failures to checkSqlite.
 * queryRows and queryValue connect first when needed, and ResultRow reads the columns of whatever
 * row the statement is currently on.
 */
#include "platform/db/sql_query.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <sqlite3.h>

#include <set>
#include <string>

namespace db {

int ResultRow::columnCount() const
{
    return sqlite3_column_count(st_);
}

bool ResultRow::isNull(int column) const
{
    return sqlite3_column_type(st_, column) == SQLITE_NULL;
}

QString ResultRow::text(int column) const
{
    // Calling sqlite3_column_bytes after sqlite3_column_text gives the length of the UTF-8 form
    // just produced, so the whole value is read.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st_, column)) : QString();
}

double ResultRow::real(int column) const
{
    return sqlite3_column_double(st_, column);
}

std::int64_t ResultRow::integer(int column) const
{
    return sqlite3_column_int64(st_, column);
}

Value ResultRow::value(int column) const
{
    return columnValue(st_, column);
}

namespace {

// The cached statements being stepped now: a query run from inside another's
// rows with the same text gets a statement of its own.
std::set<sqlite3_stmt*>& inUse()
{
    // The set is shared by every connection, which is why busy() also compares the handle.
    static std::set<sqlite3_stmt*> s;
    return s;
}

// The connection's cached statement for the text, or one of its own.
class Statement {
public:
    Statement(Connection& c, const QString& sql) : db_(c.handle()), sql_(sql)
    {
        const QByteArray text = sql.toUtf8();
        const std::string key(text.constData(), size_t(text.size()));
        // The cached statement is used and marked busy only when no live Statement is stepping it;
        // otherwise a private statement is prepared, and it is finalized on destruction.
        if (!busy(c, key)) {
            st_ = c.cachedStatement(key, sql_);
            inUse().insert(st_);
            return;
        }
        checkSqlite(db_, sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st_, nullptr), sql_);
        own_ = true;
    }
    ~Statement()
    {
        if (own_) {
            sqlite3_finalize(st_);
        } else {
            inUse().erase(st_);
            // Resetting and clearing the bindings hand the shared cached statement to its next
            // user with no leftover values.
            sqlite3_reset(st_);
            sqlite3_clear_bindings(st_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const std::vector<Value>& params)
    {
        const int n = sqlite3_bind_parameter_count(st_);
        // The counts must match exactly: two values for a statement with three markers throw
        // instead of leaving the third marker unbound.
        if (int(params.size()) != n)
            throw DatabaseError(QStringLiteral("%1: %2 valori per %3 parametri").arg(sql_).arg(params.size()).arg(n));
        for (int i = 0; i < n; ++i)
            bindValue(st_, i + 1, params[size_t(i)]);
    }
    // True on a row, false at the end; throws on a failure.
    bool step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            checkSqlite(db_, rc == SQLITE_OK ? SQLITE_ERROR : rc, sql_);
        return false;
    }
    sqlite3_stmt* handle() const { return st_; }

private:
    // Whether the cached statement of that text is one being stepped now, found
    // without resetting it.
    static bool busy(Connection& c, const std::string& key)
    {
        for (sqlite3_stmt* st : inUse())
            if (sqlite3_db_handle(st) == c.handle() && key == sqlite3_sql(st))
                return true;
        return false;
    }

    sqlite3* db_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
    bool own_ = false;
};

Connection& connected(Connection& c)
{
    if (!c.connected() && !c.database().isEmpty())
        c.connect();
    return c;
}

} // namespace

void queryRows(Connection& connection, const QString& sql, const std::vector<Value>& params,
               const std::function<void(const ResultRow&)>& each)
{
    Statement st(connected(connection), sql);
    st.bind(params);
    // Built once for the whole loop; it reads the statement directly, so it always shows the row
    // of the latest step.
    const ResultRow row(st.handle());
    while (st.step())
        each(row);
}

Value queryValue(Connection& connection, const QString& sql, const std::vector<Value>& params)
{
    Statement st(connected(connection), sql);
    st.bind(params);
    // Null when there is no row or the statement returns no columns; any further rows are ignored.
    return st.step() && sqlite3_column_count(st.handle()) > 0 ? columnValue(st.handle(), 0) : Value();
}

} // namespace db
