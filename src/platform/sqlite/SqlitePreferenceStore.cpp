// SqlitePreferenceStore.cpp: the SQLite back end of the preference store.
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

#include "platform/Log.h"

namespace platform {

// Preferences live in an in-memory map that answers the reads, and writes are mirrored into an
// SQLite table. Construction fills the map through open(); if that fails, the file is moved aside
// and open() runs again on a new one, and if that fails too, db_ stays null and the map carries on
// alone. A write changes the map first, then joins a transaction that stays open until Save()
// commits it, which the destructor also calls. Values are kept as text with a kind, and a typed
// read that finds another kind returns the caller's default.
SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (!open()) {
        // The message belongs to the connection; converting it to std::string copies it before
        // moveAside() closes that connection.
        moveAside(db_ ? sqlite3_errmsg(db_) : "cannot open");
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (!open()) {
            Log::error("preference store: cannot create " + file_.string() + "; keeping preferences in memory only");
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
        }
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // Closing a connection rolls back its open transaction, so pending writes must be committed
    // first.
    Save();
    if (db_) sqlite3_close(db_);
}

bool SqlitePreferenceStore::exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        Log::error(std::string("preference store: ") + (err ? err : sqlite3_errstr(rc)) + " in " + file_.string());
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::open() {
    cache_.clear();
    // SQLite can hand back a handle even when opening fails, so db_ still needs closing after a
    // false return. It also reads the file lazily: one that is no database can pass here and fail
    // at the first statement below.
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    // Any failure below means the file is no store of ours (or is damaged).
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;") ||
        !exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value TEXT NOT NULL);"))
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The byte count keeps text with embedded zero bytes whole, and a NULL column reads as an
        // empty string.
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)))
                     : std::string();
        };
        cache_[text(0)] = Value{sqlite3_column_int(st, 1), text(2)};
    }
    sqlite3_finalize(st);
    // The loop also ends on an error, so only SQLITE_DONE proves that the whole table was read; a
    // partial cache is dropped.
    if (rc != SQLITE_DONE) {
        cache_.clear();
        return false;
    }
    // A damaged page elsewhere would surface later as lost writes; find it now.
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) return false;
    // A sound file yields one row, "ok"; otherwise the rows describe problems, so the first row
    // decides.
    bool healthy = sqlite3_step(st) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!healthy) cache_.clear();
    return healthy;
}

void SqlitePreferenceStore::moveAside(const std::string& reason) {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    // The journal files go with their database, so that the fresh file does not start beside a
    // -wal written for the old one. Either may be absent, and ec keeps a failed rename from
    // throwing.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    Log::error("preference store: " + file_.string() + " is unreadable (" + reason + "); moved it to " + aside.string() +
               " and started a fresh store");
}

void SqlitePreferenceStore::beginIfNeeded() {
    if (!db_ || inTransaction_) return;
    // If BEGIN fails the flag stays false: the write that follows commits by itself, and the next
    // write tries BEGIN again.
    inTransaction_ = exec("BEGIN;");
}

void SqlitePreferenceStore::put(const std::string& key, int kind, const std::string& text) {
    // The map is updated before the database is tried, so reads see the new value even with no
    // database or after a failed write.
    cache_[key] = Value{kind, text};
    if (!db_) return;
    beginIfNeeded();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);", -1, &st, nullptr) != SQLITE_OK) {
        Log::error(std::string("preference store: ") + sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, kind);
    sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) Log::error(std::string("preference store: write failed: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(st);
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    cache_.erase(key);
    if (!db_) return;
    beginIfNeeded();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &st, nullptr) != SQLITE_OK) return;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

void SqlitePreferenceStore::DeleteAll() {
    cache_.clear();
    if (!db_) return;
    beginIfNeeded();
    exec("DELETE FROM prefs;");
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = cache_.find(key);
    return it != cache_.end() && it->second.kind == kText ? it->second.text : def;
}

int SqlitePreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = cache_.find(key);
    // Kinds are not converted: after SetString("n", "5"), GetInt("n", 7) returns 7.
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
    // Nine significant digits are enough to tell any two floats apart: 0.1f is stored as
    // 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    put(key, kFloat, buf);
}

void SqlitePreferenceStore::Save() {
    if (!db_ || !inTransaction_) return;
    inTransaction_ = false;
    exec("COMMIT;");
}

std::map<std::string, std::string> SqlitePreferenceStore::Snapshot() const {
    std::map<std::string, std::string> out;
    // The kind is dropped here, so the integer 5 and the string "5" look the same.
    for (const auto& [k, v] : cache_) out[k] = v.text;
    return out;
}

}  // namespace platform
