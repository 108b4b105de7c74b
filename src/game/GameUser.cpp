// GameUser.cpp: the player record's JSON and its round trip through the signed store.
#include "game/GameUser.h"

#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "game/InitScript.h"
#include "game/Storage.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

GameUser GameUser::Instance;

nlohmann::ordered_json GameUser::ToJson() const {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const auto& v : Data) cells.push_back({{"x", v.x}, {"y", v.y}});
    return {{"curLevel", curLevel},   {"needGuide", needGuide},       {"everyLevel", everyLevel},
            {"Record", Record},       {"LastLife", LastLife},         {"LastTip", LastTip},
            {"LastDiff", LastDiff},   {"LastLevel", LastLevel},       {"LastData", LastData},
            {"lastDaily", lastDaily}, {"Data", cells},                {"dateStr", dateStr},
            {"keepPlayTims", keepPlayTims}, {"keepStars", keepStars}, {"bestRecord", bestRecord},
            {"version", version}};
}

std::optional<GameUser> GameUser::FromJson(const std::string& text) {
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GameUser u;
    try {
        auto read = [&j](const char* name, auto& member) {
            if (j.contains(name)) j.at(name).get_to(member);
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
            for (const auto& cell : j.at("Data"))
                u.Data.push_back({cell.value("x", 0.0f), cell.value("y", 0.0f)});
        }
        read("dateStr", u.dateStr);
        read("keepPlayTims", u.keepPlayTims);
        read("keepStars", u.keepStars);
        read("bestRecord", u.bestRecord);
        read("version", u.version);
    } catch (const nlohmann::ordered_json::exception&) {
        return std::nullopt;
    }
    return u;
}

bool GameUser::ReadFromLocal() {
    std::string s = Storage::ReadConfig(Storage::TypeInfos, "");
    std::optional<GameUser> stored;
    if (!s.empty()) {
        stored = FromJson(s);
        // A signed text that is no record is as unusable as a tampered one.
        if (!stored) platform::Log::error("GameUser: the stored record is not a player record; using the defaults");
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
    if (version == InitScript::version) return;
    version = InitScript::version;
    Save();
}

void GameUser::ResetForTests() { Instance = GameUser{}; }

// The record as it stands in the store (null when none is stored).
void registerPlayerSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services) {
    snapshot.add("player", [services = &services] {
        auto* prefs = services->find<platform::PreferenceStore>();
        if (!prefs || !prefs->HasKey("key_" + Storage::TypeInfos)) return nlohmann::json();
        auto parsed = nlohmann::json::parse(prefs->GetString("key_" + Storage::TypeInfos), nullptr, false);
        return parsed.is_discarded() ? nlohmann::json() : parsed;
    });
}
