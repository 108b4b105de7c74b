// SqlitePreferenceStore.cpp: the SQLite back end of the preference store.
#include "backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "backends/sqlite/SqliteFile.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Only these say the bytes themselves are wrong; everything else (a full disk, a lock, no
// permission, an I/O error) is about the surroundings and the file must stay as it is.
bool damaged(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool busy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {
    std::error_code ec;
    if (options_.anotherInstance) {
        retriable_ = false;
        readAnyhow();
        cannotSave("another instance of the game is using this data folder");
        return;
    }
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::string why;
    Opened r = open(file_, Access::Write, cache_, why);
    if (r == Opened::NotAStore) {
        if (moveAside(why)) {
            r = open(file_, Access::Write, cache_, why);
        } else {
            retriable_ = false;
            cannotSave("it is unreadable (" + why + ") and could not be moved aside");
            return;
        }
    }
    if (r != Opened::Ok) {
        closeDb();
        // Read what the file holds, however it can be read, so that the player sees the
        // progress that is there.
        readFile_ = readAnyhow();
        cannotSave("it cannot be opened for writing (" + why + ")");
        nextRetry_ = now() + options_.retrySeconds;
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    busySkips_ = 0;  // the last chance: try even right after a busy save or a failed retry
    nextRetry_ = 0;
    Save();
    closeDb();
}

void SqlitePreferenceStore::closeDb() {
    // Statements left unfinalized would keep the connection open.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

double SqlitePreferenceStore::now() const {
    if (options_.now) return options_.now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SqlitePreferenceStore::cannotSave(const std::string& why) {
    if (!unsaved_.empty()) return;
    unsaved_ = why;
    Log::error("preference store: " + file_.string() + ": " + why +
               "; the file is left as it is and progress made in this run cannot be saved" +
               (retriable_ ? " until it can be written again" : ""));
}

bool SqlitePreferenceStore::exec(const char* sql, std::string* why) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        if (why) *why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return false;
    }
    return true;
}

SqlitePreferenceStore::Opened SqlitePreferenceStore::open(const std::filesystem::path& file, Access access, Rows& rows,
                                                          std::string& why) {
    rows.clear();
    const bool write = access == Access::Write;
    int flags = SQLITE_OPEN_READONLY;
    std::string name = file.string();
    if (write && !options_.readOnly) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (access == Access::Immutable) {
        // The file alone, as if nothing could change it: no lock, no journal, no side files.
        flags |= SQLITE_OPEN_URI;
        name = "file:" + percentEncode(name, "/") + "?immutable=1";
    }
    auto fail = [&](int rc) {
        if (why.empty()) why = sqlite3_errstr(rc);
        rows.clear();
        return damaged(rc) ? Opened::NotAStore : Opened::Unavailable;
    };
    why.clear();
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (db_) why = sqlite3_errmsg(db_);
        return fail(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    if (write && sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return Opened::Unavailable;
    }
    auto step = [&](const char* sql) {
        if (exec(sql, &why)) return SQLITE_OK;
        int code = sqlite3_extended_errcode(db_);
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    if (write) {
        if (options_.maxPageCount > 0) {
            std::string pragma = "PRAGMA max_page_count=" + std::to_string(options_.maxPageCount) + ";";
            if ((rc = step(pragma.c_str())) != SQLITE_OK) return fail(rc);
        }
        bool empty = false;
        if ((rc = sqliteFileIsEmpty(db_, empty)) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return fail(rc);
        }
        // A file with no page yet holds nothing a crash could cost, so making it (the switch to
        // the write-ahead log, the table) waits on no disk: a kill midway leaves a file SQLite
        // reads as empty or rolls back, and a power cut one that is empty or moved aside as
        // damaged, with nothing in it either way. Commits after it are synced as before.
        if ((rc = step(empty ? "PRAGMA synchronous=OFF;" : "PRAGMA synchronous=NORMAL;")) != SQLITE_OK ||
            (rc = step("PRAGMA journal_mode=WAL;")) != SQLITE_OK ||
            (rc = step("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value TEXT NOT "
                       "NULL);")) != SQLITE_OK ||
            (rc = step("PRAGMA synchronous=NORMAL;")) != SQLITE_OK)
            return fail(rc);
    }
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr)) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        // A store without our table is no store of ours only when it could be written to.
        return write ? fail(rc) : Opened::Unavailable;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)))
                     : std::string();
        };
        rows[text(0)] = Value{sqlite3_column_int(st, 1), text(2)};
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return fail(rc);
    }
    // A damaged page elsewhere would surface later as lost writes; find it now.
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr)) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return fail(rc);
    }
    rc = sqlite3_step(st);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) {
        why = sqlite3_errmsg(db_);
        return fail(rc);
    }
    if (result != "ok") {
        why = "quick check: " + result;
        rows.clear();
        return Opened::NotAStore;
    }
    return Opened::Ok;
}

bool SqlitePreferenceStore::readAnyhow() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return true;  // nothing stored yet: nothing to miss
    std::string why;
    // A plain read needs the journal's shared memory, which a read-only folder, a full disk or
    // another process's exclusive lock may deny; a private copy brings the journal along; the
    // file read as immutable misses what its journal holds but needs nothing at all.
    bool read = open(file_, Access::Read, cache_, why) == Opened::Ok;
    closeDb();
    const char* how = "";
    if (!read && (read = readThroughCopy(cache_))) how = " through a copy";
    if (!read) {
        read = open(file_, Access::Immutable, cache_, why) == Opened::Ok;
        closeDb();
        how = " as an immutable file (changes still in its journal are not seen)";
    }
    if (read)
        Log::info("preference store: read " + file_.string() + how);
    else
        Log::error("preference store: " + file_.string() + " cannot be read either (" + why +
                   "); this run starts without the progress it holds");
    if (!read) cache_.clear();
    return read;
}

bool SqlitePreferenceStore::readThroughCopy(Rows& rows) {
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    // A folder of our own (mode 0700, a name nobody can guess in advance) for the copy.
    std::string pattern = (tmp / "nonogram-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    const std::filesystem::path dir = pattern;
    const std::filesystem::path copy = dir / "prefs.sqlite";
    bool copied = std::filesystem::copy_file(file_, copy, ec) && !ec;
    std::filesystem::path wal = file_;
    wal += "-wal";
    if (copied && std::filesystem::exists(wal, ec)) {
        std::filesystem::path walCopy = copy;
        walCopy += "-wal";
        copied = std::filesystem::copy_file(wal, walCopy, ec) && !ec;
    }
    std::string why;
    // Opened for writing so that SQLite can take in the copied journal.
    bool read = copied && open(copy, Access::Write, rows, why) == Opened::Ok;
    closeDb();
    std::filesystem::remove_all(dir, ec);
    return read;
}

bool SqlitePreferenceStore::reconnect() {
    Rows onFile;
    std::string why;
    // A retry never waits on another process's lock: the next one comes soon enough.
    const int wait = options_.busyTimeoutMs;
    options_.busyTimeoutMs = 0;
    Opened r = open(file_, Access::Write, onFile, why);
    options_.busyTimeoutMs = wait;
    if (r != Opened::Ok) {
        closeDb();
        return false;
    }
    if (!readFile_ && !onFile.empty()) {
        // The run began without the file's progress; writing its own would replace it.
        closeDb();
        retriable_ = false;
        Log::error("preference store: " + file_.string() +
                   " can be written again but holds progress this run could not read; it is left as it is");
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::moveAside(const std::string& reason) {
    closeDb();
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log::error("preference store: " + file_.string() + " is unreadable (" + reason + ") but moving it to " +
                   aside.string() + " failed: " + ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code sideEc;
        if (std::filesystem::exists(side, sideEc)) std::filesystem::rename(side, sideAside, sideEc);
    }
    Log::error("preference store: " + file_.string() + " is unreadable (" + reason + "); moved it to " +
               aside.string() + " and started a fresh store");
    return true;
}

void SqlitePreferenceStore::put(const std::string& key, int kind, const std::string& text) {
    noteWrite();
    // Screens write back what they read at every start: a value the store already holds (on
    // file, or waiting for the next save) needs no commit, and no sync when the store closes.
    auto held = cache_.find(key);
    if (held != cache_.end() && held->second.kind == kind && held->second.text == text) return;
    cache_[key] = Value{kind, text};
    dirty_[key] = Value{kind, text};
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    noteWrite();
    cache_.erase(key);
    dirty_[key] = std::nullopt;
}

void SqlitePreferenceStore::DeleteAll() {
    noteWrite();
    cache_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = cache_.find(key);
    return it != cache_.end() && it->second.kind == kText ? it->second.text : def;
}

int SqlitePreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = cache_.find(key);
    if (it == cache_.end() || it->second.kind != kInt) return def;
    try {
        return std::stoi(it->second.text);
    } catch (...) {
        return def;
    }
}

float SqlitePreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = cache_.find(key);
    if (it == cache_.end() || it->second.kind != kFloat) return def;
    try {
        return std::stof(it->second.text);
    } catch (...) {
        return def;
    }
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) { put(key, kText, value); }
void SqlitePreferenceStore::SetInt(const std::string& key, int value) { put(key, kInt, std::to_string(value)); }
void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    put(key, kFloat, buf);
}

bool SqlitePreferenceStore::writeDirty(std::string& why) {
    if (!exec("BEGIN IMMEDIATE;", &why)) return false;
    bool ok = !clearAll_ || exec("DELETE FROM prefs;", &why);
    ok = ok &&
         (upsert_ || sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);",
                                        -1, &upsert_, nullptr) == SQLITE_OK) &&
         (remove_ || sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &remove_, nullptr) == SQLITE_OK);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* st = it->second ? upsert_ : remove_;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (it->second) {
            sqlite3_bind_int(st, 2, it->second->kind);
            sqlite3_bind_text(st, 3, it->second->text.data(), static_cast<int>(it->second->text.size()),
                              SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok && why.empty()) why = sqlite3_errmsg(db_);
    // Reset, so that neither keeps the transaction from ending nor holds its bound texts.
    for (sqlite3_stmt* st : {upsert_, remove_}) {
        if (!st) continue;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (ok && exec("COMMIT;", &why)) return true;
    if (sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK;");
    return false;
}

void SqlitePreferenceStore::Save() {
    if (!db_) {
        if (!retriable_) return;
        const double t = now();
        if (t < nextRetry_) return;
        nextRetry_ = t + options_.retrySeconds;
        if (!reconnect()) return;
        // The file becomes what this run holds, every key of it: a real write, so that a disk
        // still full says so now, and nothing kept in memory since the failure is left out.
        clearAll_ = true;
        dirty_.clear();
        for (const auto& [key, value] : cache_) dirty_[key] = value;
    }
    if (dirty_.empty() && !clearAll_) return;
    if (busySkips_ > 0) {
        --busySkips_;
        return;
    }
    std::string why;
    if (writeDirty(why)) {
        dirty_.clear();
        clearAll_ = false;
        busyNoted_ = false;
        if (!unsaved_.empty()) {
            unsaved_.clear();
            Log::info("preference store: " + file_.string() + " can be written again; saving resumes");
        }
        return;
    }
    int code = sqlite3_extended_errcode(db_);
    // Another process writing right now: keep the changes and try again at the next save.
    if (busy(code)) {
        if (!busyNoted_)
            Log::warning("preference store: " + file_.string() + " is busy (" + why + "); saving again later");
        busyNoted_ = true;
        // Saves come every frame: waiting on a lock that another process keeps would stall
        // each one, so the next few are skipped before trying again.
        busySkips_ = kBusySkips;
        return;
    }
    closeDb();
    cannotSave("saving failed (" + why + ")");
    nextRetry_ = now() + options_.retrySeconds;
}

std::filesystem::path SqlitePreferenceStore::KeepBeside(const std::string& name, const std::string& text) {
    std::filesystem::path kept = file_;
    kept += "." + name;
    std::error_code ec;
    if (std::filesystem::exists(kept, ec)) return kept;
    std::ofstream out(kept, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::filesystem::remove(kept, ec);
        return {};
    }
    return kept;
}

std::map<std::string, std::string> SqlitePreferenceStore::Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : cache_) out[k] = v.text;
    return out;
}

}  // namespace platform
