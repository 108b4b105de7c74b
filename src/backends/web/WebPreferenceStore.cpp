// WebPreferenceStore.cpp: the values in memory and the changes since the last commit.
#include "backends/web/WebPreferenceStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace platform::web {

// Fills values_ without touching changed_, so what was just read in is not sent back by the next
// Save. Entries are added over what values_ already holds, and of two with the same key the later
// wins. Text that fails to parse gives a discarded value, not an exception, and ends in the same
// false as a non-array.
bool WebPreferenceStore::Load(const std::string& json) {
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_array()) return false;
    for (const auto& e : doc) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_number_integer() || !e[2].is_string())
            continue;
        const int kind = e[1].get<int>();
        if (kind < 0 || kind > 2) continue;
        values_[e[0].get<std::string>()] = {static_cast<Kind>(kind), e[2].get<std::string>()};
    }
    return true;
}

// The kind is replaced along with the text: after SetInt a key that held text answers GetString
// with the default.
void WebPreferenceStore::put(const std::string& key, Kind kind, std::string text) {
    noteWrite();
    values_[key] = {kind, std::move(text)};
    changed_.insert(key);
}

void WebPreferenceStore::DeleteKey(const std::string& key) {
    noteWrite();
    values_.erase(key);
    // The key stays in changed_ though its value is gone; that is how Save knows to send a "del".
    changed_.insert(key);
}

void WebPreferenceStore::DeleteAll() {
    noteWrite();
    values_.clear();
    // The clear covers earlier changes, so the next commit carries it plus only the keys touched
    // from here on.
    changed_.clear();
    cleared_ = true;
}

std::string WebPreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::Text ? it->second.text : def;
}

// Stored text read back as a number; a value the page damaged reads as the default.
int WebPreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Kind::Int) return def;
    const char* s = it->second.text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    // The whole text must be one number in int range: "12x" stops at the x and "2147483648" is too
    // large, so both give def.
    if (end == s || *end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return def;
    return static_cast<int>(v);
}

float WebPreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Kind::Float) return def;
    const char* s = it->second.text.c_str();
    char* end = nullptr;
    const float v = std::strtof(s, &end);
    if (end == s || *end) return def;
    return v;
}

void WebPreferenceStore::SetString(const std::string& key, const std::string& value) { put(key, Kind::Text, value); }

void WebPreferenceStore::SetInt(const std::string& key, int value) { put(key, Kind::Int, std::to_string(value)); }

void WebPreferenceStore::SetFloat(const std::string& key, float value) {
    char buf[32];
    // Nine significant digits bring any finite float back exactly through strtof: 0.1f is stored
    // as "0.100000001".
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    put(key, Kind::Float, buf);
}

void WebPreferenceStore::Save() {
    // Clearing first also carries out deletions that were lost with the failed commit, as their
    // keys are no longer in changed_.
    if (rewrite_) {
        rewrite_ = false;
        cleared_ = true;
        for (const auto& [k, v] : values_) changed_.insert(k);
    }
    if (!cleared_ && changed_.empty()) return;
    nlohmann::json puts = nlohmann::json::array(), dels = nlohmann::json::array();
    for (const std::string& k : changed_) {
        // The current value decides, not the history: a key set to 1, then 2, goes out once as 2;
        // one set, then deleted, goes as a "del".
        auto it = values_.find(k);
        if (it == values_.end())
            dels.push_back(k);
        else
            puts.push_back({k, static_cast<int>(it->second.kind), it->second.text});
    }
    nlohmann::json changes{{"clear", cleared_}, {"put", puts}, {"del", dels}};
    // Reset before the callback runs; a failed commit is made good through rewrite_, not by
    // keeping these.
    cleared_ = false;
    changed_.clear();
    ++commits_;
    // Keys and values are the game's own, but may hold any bytes: invalid UTF-8 goes as U+FFFD
    // rather than failing the commit.
    if (commit_) commit_(changes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::map<std::string, std::string> WebPreferenceStore::Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : values_) out[k] = v.text;
    return out;
}

}  // namespace platform::web
