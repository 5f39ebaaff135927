// A writer that is killed in the middle of its work: opens an SQLite table file, starts a
// transaction, runs the statement with a page cache of one page (so that changed pages reach the
// table file and the journal holds the old ones, as in a long transfer), prints "ready" and waits
// until it is killed. Used by tests that need what a crashed program leaves behind.
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE.db STATEMENT\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 3;
    }
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN", nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db, argv[2], nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : "?");
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
