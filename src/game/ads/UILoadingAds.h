// UILoadingAds.h: the loading-ads screen the interstitial routine shows while it waits for
// an ad: a shade over the game with a turning spinner and a line of text. It takes the
// touches meant for the game beneath while it is up.
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class GameObject;
}

class UILoadingAds : public UIDialog {
public:
    engine::GameObject* spinner = nullptr;
    float degreesPerSecond = -240;

    void Deserialize(engine::LayoutReader& reader) override;
    void Update() override;
};
