// PreferenceStore.h: the key-value preference store (text, int and float values by key).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Typed reads give the default when the key is missing or holds another type.
    virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
    virtual int GetInt(const std::string& key, int def = 0) const = 0;
    virtual float GetFloat(const std::string& key, float def = 0) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;

    // Makes every write so far durable (a commit); writes stay pending until then.
    virtual void Save() = 0;

    // Every key with its value as text, for state snapshots.
    virtual std::map<std::string, std::string> Snapshot() const = 0;

    // Why changes cannot be made durable in this run (the file cannot be written); empty
    // while saving works.
    virtual std::string unsavedReason() const { return {}; }
    // Whether another running instance of the game owns the data folder: this one then reads
    // the store but never writes it, for the whole run.
    virtual bool ownedByAnotherInstance() const { return false; }

    // Keeps text in a file beside the store named after it and `name`, for recovery (nothing
    // reads it back); a file of that name already there is left as it is. The file's path, or
    // empty when it could not be written or the store has no file.
    virtual std::filesystem::path KeepBeside(const std::string& /*name*/, const std::string& /*text*/) { return {}; }

    // Writes (sets and deletes) made so far: the frame loop runs another frame after one that
    // wrote, since what was written is often read by a later Update.
    uint64_t writes() const { return writes_; }

protected:
    void noteWrite() { ++writes_; }

private:
    uint64_t writes_ = 0;
};

// A store that lives in memory only (tests, and the fallback when no file can be opened).
class MemoryPreferenceStore : public PreferenceStore {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
    void DeleteKey(const std::string& key) override {
        noteWrite();
        values_.erase(key);
    }
    void DeleteAll() override {
        noteWrite();
        values_.clear();
    }
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    int GetInt(const std::string& key, int def = 0) const override;
    float GetFloat(const std::string& key, float def = 0) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void Save() override { ++saves_; }
    std::map<std::string, std::string> Snapshot() const override;
    int saveCount() const { return saves_; }

    enum class Kind { Text, Int, Float };
    struct Value {
        Kind kind;
        std::string text;
    };

private:
    std::map<std::string, Value> values_;
    int saves_ = 0;
};

}  // namespace platform
