// WebPreferenceStore.h: the preference store in the browser. The values live in memory; each
// Save (the frame loop's per-frame commit) hands what changed since the last one to the page,
// which writes it to IndexedDB in one transaction (localStorage where IndexedDB cannot be
// opened). The page reads the stored values before the game starts and hands them in here.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/PreferenceStore.h"

namespace platform::web {

class WebPreferenceStore : public PreferenceStore {
public:
    enum class Kind { Text = 0, Int = 1, Float = 2 };
    // The commit: the changes as JSON text {"clear":bool,"put":[[key,kind,text]...],"del":[key...]}.
    using Commit = std::function<void(const std::string& changes)>;
    explicit WebPreferenceStore(Commit commit) : commit_(std::move(commit)) {}

    // Stored values as the page read them: a JSON array of [key, kind, text]. Entries that are
    // not of that shape are skipped (a damaged record never stops the game); false when the
    // text is no JSON array at all.
    bool Load(const std::string& json);

    bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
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
    // The page's word on the last commits: empty while writes land. A commit that failed took
    // its changes with it, so after one the next Save writes the whole store again (and every
    // Save after, until one lands).
    void setUnsavedReason(std::string why) {
        if (!why.empty()) rewrite_ = true;
        unsaved_ = std::move(why);
    }
    int commits() const { return commits_; }

private:
    struct Value {
        Kind kind;
        std::string text;
    };
    void put(const std::string& key, Kind kind, std::string text);
    std::map<std::string, Value> values_;
    std::set<std::string> changed_;
    bool cleared_ = false;
    bool rewrite_ = false;
    Commit commit_;
    std::string unsaved_;
    int commits_ = 0;
};

}  // namespace platform::web
