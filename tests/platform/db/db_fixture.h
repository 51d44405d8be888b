#pragma once
// Small databases built in code for the dataset-layer tests.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace dbtest {

// Creates a database file from a script with the raw SQLite API.
inline void makeDatabase(const QString& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Runs one query with the raw API and returns the first column of the first row as text.
inline std::string scalar(const QString& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "<null>";
        } else {
            out = "<no row>";
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

inline void execRaw(const QString& path, const std::string& sql)
{
    makeDatabase(path, sql);
}

// A temporary folder with one database "t.sdb" holding the table items:
//   idx, codice (text), gruppo (text), prezzo (real), qta (integer), data (datetime), flag (boolean)
struct ItemsDb {
    QTemporaryDir dir;
    QString path;
    explicit ItemsDb(const std::string& rows = {})
    {
        path = dir.filePath(QStringLiteral("t.sdb"));
        makeDatabase(path,
                     "CREATE TABLE items (idx INTEGER PRIMARY KEY AUTOINCREMENT, codice VARCHAR, gruppo VARCHAR, "
                     "prezzo DOUBLE, qta INTEGER, data DATETIME, flag BOOLEAN, note TEXT);"
                     "CREATE TABLE groups (idx INTEGER PRIMARY KEY AUTOINCREMENT, cod VARCHAR, titolo VARCHAR);" +
                         rows);
    }
};

} // namespace dbtest
