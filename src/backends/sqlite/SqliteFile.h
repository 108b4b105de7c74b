// SqliteFile.h: what the stores on SQLite files share about the file itself.
#pragma once

struct sqlite3;

namespace platform {

// Whether the open database has no page yet (a file just made, or one of zero bytes): such a
// file holds nothing to lose. Returns an SQLite result code (a lock held elsewhere, a file that
// is no database).
int sqliteFileIsEmpty(sqlite3* db, bool& empty);

}  // namespace platform
