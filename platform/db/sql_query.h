#pragma once
// The one way to read with SQL: a statement with values bound to its "?"
// parameters, run on a connection, for its rows or for one value. A statement
// that cannot be prepared and a step that fails (a busy or locked file, a
// damaged one, a bad statement) throw DatabaseError: a failed query is never
// read as "no rows".

#include "platform/db/value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Connection;

// A row of a result, its columns by position, read as SQLite converts them:
// NULL reads as 0 or "".
class ResultRow {
public:
    explicit ResultRow(sqlite3_stmt* st) : st_(st) {}
    int columnCount() const;
    bool isNull(int column) const;
    QString text(int column) const;
    double real(int column) const;
    std::int64_t integer(int column) const;
    Value value(int column) const;

private:
    sqlite3_stmt* st_;
};

// Hands every row of the statement to each, in order. A connection with a path
// that is not connected connects first. What each throws ends the query.
void queryRows(Connection& connection, const QString& sql, const std::vector<Value>& params,
               const std::function<void(const ResultRow&)>& each);

// The first column of the first row; Null when there is no row.
Value queryValue(Connection& connection, const QString& sql, const std::vector<Value>& params = {});

} // namespace db
