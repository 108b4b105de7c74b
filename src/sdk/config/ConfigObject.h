// ConfigObject.h: the JSON record of the packaged SDK configuration.
#pragma once

namespace VelmorSDK {

struct ConfigObject {
    int BannerPosition = 0;  // 1: banners at the top of the screen; anything else: the bottom
};

}  // namespace VelmorSDK
