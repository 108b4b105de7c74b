// SqliteFile.cpp: what the stores on SQLite files share about the file itself.
#include "backends/sqlite/SqliteFile.h"

#include <sqlite3.h>

namespace platform {

int sqliteFileIsEmpty(sqlite3* db, bool& empty) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA page_count;", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        empty = sqlite3_column_int64(st, 0) == 0;
        rc = SQLITE_OK;
    } else {
        int code = sqlite3_extended_errcode(db);
        rc = code == SQLITE_OK ? SQLITE_ERROR : code;
    }
    sqlite3_finalize(st);
    return rc;
}

}  // namespace platform
