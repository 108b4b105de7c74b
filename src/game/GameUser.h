// GameUser.h: the player record, one process-wide value (GameUser::Instance), kept in the
// signed store as compact JSON whose members follow the declaration order below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace engine {
class Services;
class SnapshotRegistry;
}  // namespace engine

class GameUser {
public:
    int curLevel = 0;
    bool needGuide = true;
    int everyLevel = 0;
    std::vector<int> Record;
    int LastLife = 0;
    int LastTip = 0;
    int LastDiff = 0;
    int LastLevel = 0;
    bool LastData = false;
    bool lastDaily = false;
    std::vector<engine::Vec2> Data;  // filled cells of the left board: x = row, y = column
    std::string dateStr;
    int keepPlayTims = 0;
    int keepStars = 100;
    int64_t bestRecord = -1;
    int version = 2;  // InitScript::version

    // The record of the whole process; replaced by ReadFromLocal.
    static GameUser Instance;

    // Loads the signed record into Instance; true when a stored record was used. A missing,
    // tampered or unreadable record leaves Instance as it is.
    static bool ReadFromLocal();
    // Writes Instance to the signed store (not flushed).
    static void Save();
    // Brings version up to InitScript::version, saving when it changed.
    void CheckCompatible();

    nlohmann::ordered_json ToJson() const;
    // Members missing from the text keep their defaults; nothing when the text is not a
    // JSON object of the record's member types.
    static std::optional<GameUser> FromJson(const std::string& text);

    // A fresh default record in Instance (tests).
    static void ResetForTests();
};

// The snapshot's "player": the record as it stands in the preference store.
void registerPlayerSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services);
