#pragma once
// The errors of the database layer, on the program's one error type.

#include "platform/sys/error.h"

namespace db {

// Every failure of the database layer: SQLite errors, a missing database file,
// an unknown field, a dataset used in the wrong state, an update that found no row.
class DatabaseError : public qx::Error {
public:
    using qx::Error::Error;
    DatabaseError(const QString& message, int sqliteCode) : qx::Error(message), sqliteCode_(sqliteCode) {}
    QString className() const override { return QStringLiteral("EDatabaseError"); }
    // SQLite's extended result code of the failure; 0 when SQLite gave none.
    int sqliteCode() const { return sqliteCode_; }

private:
    int sqliteCode_ = 0;
};

// What the failing call was doing to the archive.
enum class Access { Use, Open, Read, Write };

// How a failure of SQLite reaches the user: an Italian sentence naming the
// archive's file, what could not be done and why (read-only, disk full, locked,
// damaged, a table missing, ... from the result code), then on a line of its
// own SQLite's text, `detail`.
QString sqliteFailureText(int code, const QString& file, const QString& detail, Access access = Access::Use);

} // namespace db
