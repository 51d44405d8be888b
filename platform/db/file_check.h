#pragma once
// Looking at a database file before the program relies on it: opened read-only on
// a handle of its own (never shared with the connections, never creating the
// file, never writing to it) and checked by SQLite itself.

#include <QString>
#include <QStringList>

namespace db {

// Empty when path is an SQLite database that SQLite's quick check finds sound and
// that holds every table named; otherwise the first problem found, in SQLite's own
// words ("file is not a database", "database disk image is malformed",
// "no such table: TOTARTICOLI").
QString databaseFileProblem(const QString& path, const QStringList& tables = {});

// The tables named that the database at path cannot read, in the order given;
// empty when it reads them all or cannot be opened at all. The file is only read.
QStringList missingTables(const QString& path, const QStringList& tables);

} // namespace db
