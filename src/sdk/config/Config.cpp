// Config.cpp: reading the packaged SDK configuration.
#include "sdk/config/Config.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

// Loads the configuration text, parses it as JSON and passes its banner position through
// UpdateConfig into the static BANNER_POSITION. Both early returns skip that last step, so the
// current value stays.
void Config::Init(const platform::Resources* resources) {
    Utils::Log("version:" + VERSION);
    std::optional<std::string> text = resources ? resources->LoadText("VelmorSDKConfig/config") : std::nullopt;
    if (!text) {
        platform::Log::error("Config: the resource VelmorSDKConfig/config is missing");
        return;
    }
    nlohmann::json j = platform::parseJson(*text);
    if (!j.is_object()) {
        platform::Log::error("Config: VelmorSDKConfig/config is not a JSON object");
        return;
    }
    ConfigObject config;
    // An absent or non-integer value, such as 1.5, leaves the ConfigObject default to be stored; 2
    // makes BANNER_POSITION 2.
    if (auto it = j.find("BannerPosition"); it != j.end() && it->is_number_integer())
        config.BannerPosition = it->get<int>();
    UpdateConfig(config);
}

void Config::UpdateConfig(const ConfigObject& config) { BANNER_POSITION = config.BannerPosition; }

}  // namespace VelmorSDK
