// AdRewardSave.h: one entry of the reward board: a promoted app, its install state and the
// link and icon a board screen would show. Stored as JSON with its members in this order.
#pragma once

#include <string>

#include "sdk/core/GameSaveData.h"

namespace VelmorSDK {

class SelfAdUnitData;
class SelfAdIconData;

class AdRewardSave {
public:
    static constexpr int APP_STATE_NOT_INTALL = 1;
    static constexpr int APP_STATE_INSTALLED = 2;
    static constexpr int APP_STATE_REWARED = 3;

    std::string appId;
    int state = APP_STATE_NOT_INTALL;
    std::string version;
    std::string title;
    std::string desc;
    std::string url;
    std::string icon;
    int reward = 0;

    AdRewardSave() = default;
    // From a catalogue app and one of its loaded icons (or none); the state follows the
    // installed-package list, the link carries this application's identifier (`selfId`).
    AdRewardSave(const SelfAdUnitData& unit, const SelfAdIconData* iconData, const std::string& selfId);

    GAMESAVE_FIELDS_INTRUSIVE(AdRewardSave, appId, state, version, title, desc, url, icon, reward)
};

}  // namespace VelmorSDK
