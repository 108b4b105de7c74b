// SqlitePreferenceStore.h: the preference store on an SQLite file (one table, WAL journal).
// Writes collect in memory until Save(), which commits them in one short transaction: no
// lock is held between saves, and a process killed before a save leaves the last committed
// state. A file that SQLite calls no database, or that fails its quick check, is moved aside
// (kept for recovery) and a fresh store starts. Any other failure (full disk, a lock held by
// another process, no write permission) leaves the file as it is: what it holds is still read
// (through a private copy, or as an immutable file, when the folder lets SQLite make none of
// its side files), the run keeps its changes in memory, and saves try the file again now and
// then: once it can be written, every change kept since goes in at the next save.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore : public PreferenceStore {
public:
    struct Options {
        bool readOnly = false;    // open without write access (as in a read-only folder)
        int maxPageCount = 0;     // > 0: a page limit, standing in for a full disk
        int busyTimeoutMs = 250;  // how long one open or save waits for another process's lock
        // Another instance of the game owns the data folder: read the file, never write it
        // (its own saves would be overwritten, or overwrite the other's, record by record).
        bool anotherInstance = false;
        // Seconds on a steady clock, pacing the retries of a store that cannot be written
        // (empty: the system's steady clock); retrySeconds apart, 0 = at every save.
        std::function<double()> now;
        double retrySeconds = 1.0;
    };
    explicit SqlitePreferenceStore(std::filesystem::path file) : SqlitePreferenceStore(std::move(file), Options{}) {}
    SqlitePreferenceStore(std::filesystem::path file, Options options);
    ~SqlitePreferenceStore() override;

    // False while the file cannot be written (the run then keeps changes in memory).
    bool ok() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    bool HasKey(const std::string& key) const override { return cache_.count(key) > 0; }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    int GetInt(const std::string& key, int def = 0) const override;
    float GetFloat(const std::string& key, float def = 0) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void Save() override;
    std::map<std::string, std::string> Snapshot() const override;
    std::string unsavedReason() const override { return unsaved_; }
    bool ownedByAnotherInstance() const override { return options_.anotherInstance; }
    std::filesystem::path KeepBeside(const std::string& name, const std::string& text) override;

private:
    enum Kind { kText = 0, kInt = 1, kFloat = 2 };
    struct Value {
        int kind;
        std::string text;
    };
    using Rows = std::map<std::string, Value>;
    enum class Opened { Ok, NotAStore, Unavailable };
    enum class Access { Write, Read, Immutable };
    Opened open(const std::filesystem::path& file, Access access, Rows& rows, std::string& why);
    bool readAnyhow();
    bool readThroughCopy(Rows& rows);
    bool reconnect();
    void closeDb();
    bool exec(const char* sql, std::string* why = nullptr);
    bool writeDirty(std::string& why);
    void put(const std::string& key, int kind, const std::string& text);
    bool moveAside(const std::string& reason);
    void cannotSave(const std::string& why);
    double now() const;

    std::filesystem::path file_;
    Options options_;
    sqlite3* db_ = nullptr;
    // A save comes with most moves: its two statements are parsed once per connection, not per save.
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    Rows cache_;
    // Changes since the last commit: a value, or nullopt for a deleted key.
    std::map<std::string, std::optional<Value>> dirty_;
    bool clearAll_ = false;
    bool busyNoted_ = false;
    int busySkips_ = 0;
    static constexpr int kBusySkips = 30;
    std::string unsaved_;
    // Whether the run started from what the file holds: only then may its changes go in
    // once the file can be written again (a run that started blank would overwrite progress).
    bool readFile_ = true;
    bool retriable_ = true;
    double nextRetry_ = 0;
};

}  // namespace platform
