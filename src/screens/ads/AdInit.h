// AdInit.h: the game's ad start-up component in the main scene. It creates the network
// adapters when the controller announces them, starts the SDK start-up sequence, forwards
// pause and resume, and reports every ad event to analytics.
#pragma once

#include <string>

#include "engine/Component.h"
#include "sdk/ads/AdBase.h"
#include "sdk/ads/AdInitObject.h"
#include "sdk/core/Callback.h"

namespace engine {
class GameObject;
}

class AdInit : public engine::Component {
public:
    engine::GameObject* uiRoot = nullptr;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void OnAdInit(VelmorSDK::AdInitObject init);
    void OnAdEvent(VelmorSDK::AdBase* adapter, VelmorSDK::AdBase::AdEvent event);

    // The analytics name of an ad event for a provider; empty for events that send nothing.
    static std::string AnalyticsName(VelmorSDK::AdBase::AdEvent event, const std::string& provider);

private:
    Callback<VelmorSDK::AdBase*, VelmorSDK::AdBase::AdEvent> onEvent_;
    Callback<VelmorSDK::AdInitObject> onInit_;
};
