// Settings.cpp: reading and overriding settings.
#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

bool Settings::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = path + " is not a JSON object";
        return false;
    }
    for (auto& [k, v] : j.items()) values_[k] = v;
    return true;
}

void Settings::ApplyEnvironment() {
    for (auto& [k, v] : values_.items()) {
        std::string name = "NONOGRAM_";
        for (char c : k) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const char* env = std::getenv(name.c_str());
        if (!env) continue;
        if (v.is_number_integer()) {
            try {
                v = std::stoi(env);
            } catch (...) {
            }
        } else if (v.is_number()) {
            try {
                v = std::stod(env);
            } catch (...) {
            }
        } else if (v.is_boolean()) {
            v = std::string(env) == "1" || std::string(env) == "true";
        } else {
            v = std::string(env);
        }
    }
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : def;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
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
