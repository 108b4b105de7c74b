// SqlitePreferenceStore.h: the preference store on an SQLite file (one table, WAL journal).
// Writes collect in an open transaction until Save(), which commits them: a process killed
// before that leaves the last committed state. A file that is not a readable store is moved
// aside (kept for recovery) and a fresh store starts.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

struct sqlite3;

namespace platform {

class SqlitePreferenceStore : public PreferenceStore {
public:
    explicit SqlitePreferenceStore(std::filesystem::path file);
    ~SqlitePreferenceStore() override;

    // False when even a fresh file could not be opened (the store then lives in memory).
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

private:
    enum Kind { kText = 0, kInt = 1, kFloat = 2 };
    struct Value {
        int kind;
        std::string text;
    };
    bool open();
    bool exec(const char* sql);
    void put(const std::string& key, int kind, const std::string& text);
    void beginIfNeeded();
    void moveAside(const std::string& reason);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool inTransaction_ = false;
    std::map<std::string, Value> cache_;
};

}  // namespace platform
