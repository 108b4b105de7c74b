// Settings.h: the build settings of assets/settings.json, overridden by the command line
// and the environment (NONOGRAM_<KEY> in upper case, e.g. NONOGRAM_ASSETHOST).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class Settings {
public:
    Settings() = default;
    explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

    // Reads a settings file; a missing, oversized or broken file leaves the built-in defaults
    // and returns false with the reason in `error` (naming the file, and the line and column
    // of a syntax error).
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    static constexpr size_t kMaxSettingsBytes = 1u << 20;
    // Environment variables NONOGRAM_<KEY> override keys already present, read as the kind of
    // the value they replace. False at the first that cannot be (a number with a tail, a flag
    // that is not 1, 0, true or false), naming it in `error`; the ones before it are applied.
    [[nodiscard]] bool ApplyEnvironment(std::string* error = nullptr);

    std::string getString(const std::string& key, const std::string& def = "") const;
    int getInt(const std::string& key, int def = 0) const;
    double getDouble(const std::string& key, double def = 0) const;
    bool getBool(const std::string& key, bool def = false) const;
    bool has(const std::string& key) const { return values_.contains(key); }
    void set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }
    const nlohmann::json& values() const { return values_; }

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform
