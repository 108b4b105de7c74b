// Settings.cpp: reading and overriding settings.
#include "platform/Settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Json.h"
#include "platform/Resources.h"

namespace platform {

bool Settings::LoadFile(const std::string& path, std::string* error) {
    std::string text, why;
    if (!readTextCapped(path, kMaxSettingsBytes, text, why)) {
        if (error) *error = why;
        return false;
    }
    // Walks over the settings (and copies of them) recurse: a text nested too deep is refused.
    if (!jsonDepthWithin(text)) {
        if (error) *error = path + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Line and column of the byte where reading stopped, as an editor shows them (a number
        // beyond a double reports no position: the end of the text).
        const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e);
        size_t byte = syntax ? static_cast<size_t>(syntax->byte) : text.size() + 1;
        size_t at = std::min(text.size(), byte > 0 ? byte - 1 : size_t{0});
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        if (error)
            *error = path + ": not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
        return false;
    }
    if (!j.is_object()) {
        if (error) *error = path + ": not a JSON object";
        return false;
    }
    for (auto& [k, v] : j.items()) values_[k] = v;
    return true;
}

namespace {

// The whole text as the kind of the setting it overrides; false for anything else (a number with
// a tail, a word for a flag), so that no part of what the user set is dropped unseen.
bool readOverride(const std::string& text, nlohmann::json& value, const char*& wanted) {
    try {
        size_t used = 0;
        if (value.is_number_integer()) {
            wanted = "a whole number";
            long long v = std::stoll(text, &used);
            if (used != text.size() || v < INT_MIN || v > INT_MAX) return false;
            value = static_cast<int>(v);
        } else if (value.is_number()) {
            wanted = "a number";
            double v = std::stod(text, &used);
            if (used != text.size() || !std::isfinite(v)) return false;
            value = v;
        } else if (value.is_boolean()) {
            wanted = "1, 0, true or false";
            if (text != "1" && text != "0" && text != "true" && text != "false") return false;
            value = text == "1" || text == "true";
        } else {
            value = text;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool Settings::ApplyEnvironment(std::string* error) {
    for (auto& [k, v] : values_.items()) {
        std::string name = "NONOGRAM_";
        for (char c : k) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const char* env = std::getenv(name.c_str());
        if (!env) continue;
        const char* wanted = "";
        if (!readOverride(env, v, wanted)) {
            if (error) *error = "environment " + name + "='" + env + "' is not " + wanted + " (setting " + k + ")";
            return false;
        }
    }
    return true;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : def;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    // A fractional number is accepted and truncated, so 2.7 reads as 2.
    return it != values_.end() && it->is_number() ? it->get<int>() : def;
}

double Settings::getDouble(const std::string& key, double def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<double>() : def;
}

bool Settings::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : def;
}

}  // namespace platform
