// GameSaveData.h: the save-object store: any object kept as compact JSON under a key of the
// preference store. VelmorSDK::GameSaveData is the SDK's copy; the game's ::GameSaveData
// (services/GameSaveData.h) shares this implementation through SaveObjectStore.
//
// There is no reflection in C++, so a saved type lists its public members, in declaration
// order, with one of the two macros below (beside the type, in its namespace, or inside it):
//   GAMESAVE_FIELDS(MyType, first, second)
//   struct MyType { ...; GAMESAVE_FIELDS_INTRUSIVE(MyType, first, second) };
// They are nlohmann's WITH_DEFAULT macros written for nlohmann::ordered_json as well, because
// the plain nlohmann::json sorts member names: the stored JSON keeps the listed order, and a
// stored object that lacks a member leaves that member at its default.
// A text saved on its own is stored as a JSON string literal, quotes included.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Services.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "sdk/core/Singleton.h"

#define GAMESAVE_FIELDS_FOR_(Prefix, Json, Type, ...)                                           \
    Prefix void to_json(Json& nlohmann_json_j, const Type& nlohmann_json_t){                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))} Prefix void   \
    from_json(const Json& nlohmann_json_j, Type& nlohmann_json_t) {                             \
        Type nlohmann_json_default_obj;                                                         \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__)) \
    }
#define GAMESAVE_FIELDS(Type, ...)                                          \
    GAMESAVE_FIELDS_FOR_(inline, nlohmann::ordered_json, Type, __VA_ARGS__) \
    GAMESAVE_FIELDS_FOR_(inline, nlohmann::json, Type, __VA_ARGS__)
#define GAMESAVE_FIELDS_INTRUSIVE(Type, ...)                                \
    GAMESAVE_FIELDS_FOR_(friend, nlohmann::ordered_json, Type, __VA_ARGS__) \
    GAMESAVE_FIELDS_FOR_(friend, nlohmann::json, Type, __VA_ARGS__)

namespace VelmorSDK {

// Whether every number in a stored text is one the game can hold: a huge literal reads as
// infinity and would be written back as null, losing the record at the next read. Numbers
// with a fraction or exponent must be finite and fit a float.
template <class Json>
bool storedNumbersFit(const Json& j) {
    if (j.is_number_float()) {
        double d = j.template get<double>();
        return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
    }
    if (j.is_structured())
        for (const auto& v : j)
            if (!storedNumbersFit(v)) return false;
    return true;
}

// The store's operations over a given singleton base (the game's or the SDK's).
template <class SingletonBaseT>
class SaveObjectStore : public SingletonBaseT {
public:
    // JSON of data under name, then flushes the preference store at once.
    template <class T>
    void Save(const std::string& name, const T& data) {
        DefaultSave(name, data);
        store().Save();
    }
    // JSON of data under name; left to the store to persist.
    template <class T>
    void DefaultSave(const std::string& name, const T& data) {
        store().SetString(name, nlohmann::ordered_json(data).dump());
    }
    // Nothing when the key is missing or empty, or its text does not read as a T.
    template <class T>
    std::optional<T> Load(const std::string& name) {
        return LoadFrom<T>(store(), name);
    }
    // The raw text under name (empty when missing).
    std::string GetData(const std::string& name) { return store().GetString(name, ""); }
    bool Exist(const std::string& name) { return store().HasKey(name); }

    // The reading rule on its own, for code that holds a store but no scene.
    template <class T>
    static std::optional<T> LoadFrom(const platform::PreferenceStore& prefs, const std::string& name) {
        if (!prefs.HasKey(name)) return std::nullopt;
        std::string text = prefs.GetString(name, "");
        if (text.empty()) return std::nullopt;
        nlohmann::ordered_json parsed = platform::parseJson<nlohmann::ordered_json>(text);
        if (parsed.is_discarded()) {
            // Nesting too deep counts as no JSON: the walks below (and the writer) recurse.
            platform::Log::error("GameSaveData: '" + name + "' is not JSON (or nests deeper than " +
                                 std::to_string(platform::kMaxJsonDepth) + " levels); ignored");
            return std::nullopt;
        }
        if (!storedNumbersFit(parsed)) {
            platform::Log::error("GameSaveData: '" + name + "' holds a number out of range; ignored");
            return std::nullopt;
        }
        try {
            return parsed.get<T>();
        } catch (const nlohmann::ordered_json::exception& e) {
            platform::Log::error("GameSaveData: '" + name + "' does not fit its type (" + e.what() + "); ignored");
            return std::nullopt;
        }
    }

private:
    platform::PreferenceStore& store() { return this->services().template get<platform::PreferenceStore>(); }
};

class GameSaveData : public SaveObjectStore<Singleton<GameSaveData>> {};

}  // namespace VelmorSDK
