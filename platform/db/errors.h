#pragma once
// The errors of the database layer, on the program's one error type.

#include "platform/sys/error.h"

namespace db {

// Every failure of the database layer: SQLite errors, a missing database file,
// an unknown field, a dataset used in the wrong state, an update that found no row.
class DatabaseError : public qx::Error {
public:
    using qx::Error::Error;
    QString className() const override { return QStringLiteral("EDatabaseError"); }
};

} // namespace db
