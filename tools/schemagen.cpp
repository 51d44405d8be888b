// Builds an empty template database from its SQL script.
// Usage: schemagen OUT.sdb [IN.sql]   (without IN.sql: a valid database with no tables)
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: schemagen OUT.sdb [IN.sql]\n");
        return 2;
    }
    const std::string out = argv[1];
    std::string sql;
    if (argc > 2) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "schemagen: cannot read %s\n", argv[2]);
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        sql = ss.str();
    }
    std::remove(out.c_str());
    const std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "schemagen: cannot create %s\n", tmp.c_str());
        return 1;
    }
    char* err = nullptr;
    // An empty database is zero bytes until something is written; write the header.
    std::string script = "PRAGMA journal_mode=DELETE; PRAGMA user_version=0; BEGIN;" + sql + "; COMMIT; VACUUM;";
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "schemagen: %s: %s\n", argc > 2 ? argv[2] : "", err ? err : "?");
        sqlite3_free(err);
        sqlite3_close(db);
        std::remove(tmp.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "schemagen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
