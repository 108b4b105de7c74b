// AdInitObject.h: the announcement that one provider's adapter is to be created, carried by
// "MESSAGE_ADSDK_INIT".
#pragma once

#include <string>

#include "sdk/ads/AdBase.h"

namespace engine {
class GameObject;
}

namespace VelmorSDK {

class AdConfig;

struct AdInitObject {
    std::string adName;
    engine::GameObject* canvasGo = nullptr;
    AdConfig* adConfig = nullptr;
    bool gdprConsent = true;
    AdBase::EventCallback OnAdEvent;
};

}  // namespace VelmorSDK
