// GameUser.cpp: the player record's JSON and its round trip through the signed store.
#include "game/GameUser.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "game/InitScript.h"
#include "game/Storage.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

// Keeps one shared player record and moves it between memory and the preference store as JSON
// text. ReadFromLocal parses the stored text into a fresh record and replaces Instance only when
// the whole text is usable, then CheckCompatible stamps the current version and saves if it
// differed. Save serialises Instance, so the keys written by ToJson and read by FromJson must stay
// the same. The snapshot entry reads the stored text itself, not Instance.
GameUser GameUser::Instance;

namespace {

// A stored number lands in its member only when the member can hold it: a huge literal
// would read as infinity (written back as null, so the next read loses the record) or
// overflow an integer member. Lists are checked element by element.
template <class Member>
bool fits(const nlohmann::ordered_json& v, const Member& member) {
    // No range to check here; a value of the wrong JSON type makes get_to throw instead.
    if constexpr (std::is_same_v<Member, bool> || std::is_same_v<Member, std::string>) {
        (void)member;
        return true;
    } else if constexpr (std::is_arithmetic_v<Member>) {
        (void)member;
        if (!v.is_number()) return true;  // the type check of get_to reports it
        // Unsigned and signed values are compared in their own 64-bit type, so no large value
        // wraps first: 3000000000 is refused for a 32-bit int member.
        if (v.is_number_integer() && std::is_integral_v<Member>) {
            if (v.is_number_unsigned())
                return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Member>::max());
            int64_t i = v.get<int64_t>();
            return i >= static_cast<int64_t>(std::numeric_limits<Member>::lowest()) &&
                   i <= static_cast<int64_t>(std::numeric_limits<Member>::max());
        }
        // Reached by float members and by fractional literals. For a float, 1e39 is a finite
        // double but above the maximum of about 3.4e38, so it is refused; 2.7 for an int is in
        // range and get_to truncates it to 2.
        double d = v.get<double>();
        return std::isfinite(d) && d >= static_cast<double>(std::numeric_limits<Member>::lowest()) &&
               d <= static_cast<double>(std::numeric_limits<Member>::max());
    } else {
        if (!v.is_array()) return true;
        // One bad element rejects the whole list; an empty list passes.
        for (const auto& e : v)
            if (!fits(e, typename Member::value_type{})) return false;
        return true;
    }
}

}  // namespace

nlohmann::ordered_json GameUser::ToJson() const {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const auto& v : Data) cells.push_back({{"x", v.x}, {"y", v.y}});
    return {{"curLevel", curLevel},
            {"needGuide", needGuide},
            {"everyLevel", everyLevel},
            {"Record", Record},
            {"LastLife", LastLife},
            {"LastTip", LastTip},
            {"LastDiff", LastDiff},
            {"LastLevel", LastLevel},
            {"LastData", LastData},
            {"lastDaily", lastDaily},
            {"Data", cells},
            {"dateStr", dateStr},
            {"keepPlayTims", keepPlayTims},
            {"keepStars", keepStars},
            {"bestRecord", bestRecord},
            {"version", version}};
}

std::optional<GameUser> GameUser::FromJson(const std::string& text) {
    auto j = platform::parseJson<nlohmann::ordered_json>(text);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GameUser u;
    try {
        auto read = [&j](const char* name, auto& member) {
            if (!j.contains(name)) return;
            const auto& v = j.at(name);
            if (!fits(v, member)) throw std::out_of_range(std::string(name) + " is out of range");
            v.get_to(member);
        };
        read("curLevel", u.curLevel);
        read("needGuide", u.needGuide);
        read("everyLevel", u.everyLevel);
        read("Record", u.Record);
        read("LastLife", u.LastLife);
        read("LastTip", u.LastTip);
        read("LastDiff", u.LastDiff);
        read("LastLevel", u.LastLevel);
        read("LastData", u.LastData);
        read("lastDaily", u.lastDaily);
        if (j.contains("Data")) {
            u.Data.clear();
            if (!j.at("Data").is_array()) return std::nullopt;
            for (const auto& cell : j.at("Data")) {
                if (!cell.is_object()) return std::nullopt;
                float x = 0, y = 0;
                for (auto [key, out] : {std::pair{"x", &x}, std::pair{"y", &y}}) {
                    if (!cell.contains(key)) continue;
                    if (!fits(cell.at(key), *out)) throw std::out_of_range("a cell coordinate is out of range");
                    *out = cell.at(key).get<float>();
                }
                u.Data.push_back({x, y});
            }
        }
        read("dateStr", u.dateStr);
        read("keepPlayTims", u.keepPlayTims);
        read("keepStars", u.keepStars);
        read("bestRecord", u.bestRecord);
        read("version", u.version);
    } catch (const nlohmann::ordered_json::exception&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    return u;
}

namespace {

// A stored record that goes unused (its signature does not match, or it is no record) is
// overwritten at the next save: a copy is kept beside the store first, and the log says where.
// The copy is named by its contents, so a record refused at every launch is kept once.
void keepRejectedRecord(const std::string& why) {
    engine::Scene* scene = engine::Scene::current();
    auto* prefs = scene ? scene->services().find<platform::PreferenceStore>() : nullptr;
    const std::string key = "key_" + Storage::TypeInfos;
    if (!prefs || Storage::iemi.empty()) return;  // no signing text: nothing is read nor written
    const std::string value = prefs->GetString(key, ""), signature = prefs->GetString(key + "_s", "");
    if (value.empty()) return;  // nothing stored: a first run
    nlohmann::ordered_json kept = {{"key", key}, {"value", value}, {"signature", signature}, {"reason", why}};
    std::filesystem::path where =
        prefs->KeepBeside("rejected-" + Storage::TypeInfos + "-" + Storage::md5(value + signature).substr(0, 12),
                          kept.dump(2) + "\n");
    platform::Log::error("GameUser: the stored record " + why + "; " +
                         (where.empty() ? "it could not be kept aside" : "kept it in " + where.string()) +
                         " and started from the defaults");
}

}  // namespace

bool GameUser::ReadFromLocal() {
    std::string s = Storage::ReadConfig(Storage::TypeInfos, "");
    std::optional<GameUser> stored;
    if (!s.empty()) {
        stored = FromJson(s);
        // A signed text that is no record is as unusable as a tampered one.
        if (!stored) keepRejectedRecord("is not a player record");
    } else {
        keepRejectedRecord("has a signature that does not match");
    }
    if (!stored) {
        Instance.CheckCompatible();
        return false;
    }
    Instance = std::move(*stored);
    Instance.CheckCompatible();
    return true;
}

void GameUser::Save() { Storage::WriteConfig(Storage::TypeInfos, Instance.ToJson().dump()); }

void GameUser::CheckCompatible() {
    // Equal versions skip the write; otherwise only the version field changes before the record is
    // stored.
    if (version == InitScript::version) return;
    version = InitScript::version;
    Save();
}

// Resets memory only; the stored text stays.
void GameUser::ResetForTests() { Instance = GameUser{}; }

// The record as it stands in the store (null when none is stored).
void registerPlayerSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services) {
    snapshot.add("player", [services = &services] {
        auto* prefs = services->find<platform::PreferenceStore>();
        if (!prefs || !prefs->HasKey("key_" + Storage::TypeInfos)) return nlohmann::json();
        auto parsed = platform::parseJson(prefs->GetString("key_" + Storage::TypeInfos));
        return parsed.is_discarded() ? nlohmann::json() : parsed;
    });
}
