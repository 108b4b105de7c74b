// PreferenceStore.cpp: the in-memory store.
#include "platform/PreferenceStore.h"

#include <cstdio>

namespace platform {

// Keeps each value as text tagged with its kind. The setters format the value and the typed
// getters parse it back only when the tag matches, so a number is parsed only from text its own
// setter wrote. A set replaces tag and text together: a key written by SetInt and then by
// SetString gives GetInt its default.
std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::Text ? it->second.text : def;
}

int MemoryPreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Kind::Int) return def;
    return std::stoi(it->second.text);
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Kind::Float) return def;
    return std::stof(it->second.text);
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    noteWrite();
    values_[key] = {Kind::Text, value};
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    noteWrite();
    values_[key] = {Kind::Int, std::to_string(value)};
}

void MemoryPreferenceStore::SetFloat(const std::string& key, float value) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f is kept as
    // 0.100000001, where fewer digits could read back as a neighbouring value.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    noteWrite();
    values_[key] = {Kind::Float, buf};
}

std::map<std::string, std::string> MemoryPreferenceStore::Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : values_) out[k] = v.text;
    return out;
}

}  // namespace platform
