// Config.h: the SDK's packaged configuration, read once at SDK start-up from the text
// resource "VelmorSDKConfig/config". A missing or broken resource leaves the defaults and
// logs why.
#pragma once

#include <string>

#include "sdk/config/ConfigObject.h"

namespace platform {
class Resources;
}

namespace VelmorSDK {

class Config {
public:
    Config() = delete;

    static inline const std::string VERSION = "1.0.0";
    static inline int BANNER_POSITION = 0;

    // Reads the configuration from `resources` (the caller's; null: logged as missing).
    static void Init(const platform::Resources* resources);
    static void UpdateConfig(const ConfigObject& config);
};

}  // namespace VelmorSDK
