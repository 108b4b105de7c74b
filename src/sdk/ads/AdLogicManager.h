// AdLogicManager.h: the SDK's start-up sequencer: prepares the controller's host side, loads
// the packaged SDK configuration and runs the watch check; ad mediation starts only when the
// check passed. It also decides whether the consent dialog is shown (only in the rare case
// that the check has already answered, flagged the device and the dialog was never shown).
#pragma once

#include "sdk/core/Singleton.h"

namespace engine {
class GameObject;
}

namespace VelmorSDK {

class AdLogicManager : public Singleton<AdLogicManager> {
public:
    engine::GameObject* canvasGo = nullptr;

    void InitAds(engine::GameObject* canvas);
    void OnCheckDogCompleted();
    void ShowGDPRDialog(engine::GameObject* parent);
};

}  // namespace VelmorSDK
