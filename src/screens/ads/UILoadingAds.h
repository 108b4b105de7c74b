// UILoadingAds.h: the loading-ads screen the interstitial routine shows while it waits for
// an ad: a shade over the game with a turning spinner and a line of text. It takes the
// touches meant for the game beneath while it is up. However the ad it waits for fails, it
// is up for at most kLongestSeconds a showing: then it sends the cancel message (which ends
// the wait) and closes.
#pragma once

#include "engine/Routine.h"
#include "screens/UIDialog.h"

namespace engine {
class GameObject;
}

class UILoadingAds : public UIDialog {
public:
    engine::GameObject* spinner = nullptr;
    float degreesPerSecond = -240;

    static constexpr double kLongestSeconds = 5;

    void Deserialize(engine::LayoutReader& reader) override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine deadline();
};
