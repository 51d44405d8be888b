#pragma once
// Looking at a database file before the program relies on it: opened read-only on
// a handle of its own (never shared with the connections, never creating the
// file, never writing to it) and checked by SQLite itself; and bringing a file
// to what it holds once opened, before it is copied or another takes its place.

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

// The rollback journal SQLite keeps beside a database while a write is under way:
// path + "-journal". A write that dies half way leaves it, and whatever next opens
// a file of that name rolls it back onto that file, whichever file it is by then.
QString journalPath(const QString& path);

// Makes path hold what any later opening would find: a journal beside it that
// SQLite takes as hot (left by a write that died half way) is rolled back into the
// file by SQLite itself, on a read-write handle of its own; a journal SQLite would
// not play (empty, zeroed, beside no file) is removed, being part of no file.
// Nothing is opened when no journal is there. Empty when no journal is left beside
// path; otherwise SQLite's or the system's words, and the journal stays (SQLite
// could not play it: the file is in use, damaged or on a read-only disk).
QString settleDatabaseFile(const QString& path);

} // namespace db
