// A write that dies half way, in a process of its own: opens the database named
// first, begins a transaction, runs the SQL given second with a cache of a few
// pages (so that SQLite writes changed pages into the file before the end and the
// journal beside it is hot), says "pronto" and waits, never committing, for the
// test to kill it.
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    sqlite3* db = nullptr;
    char* err = nullptr;
    if (argc != 3 || sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "non apro %s\n", argc > 1 ? argv[1] : "");
        return 2;
    }
    if (sqlite3_exec(db, "PRAGMA cache_size = 4; BEGIN", nullptr, nullptr, &err) != SQLITE_OK ||
        sqlite3_exec(db, argv[2], nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "errore");
        return 3;
    }
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    for (;;)
        pause();
}
