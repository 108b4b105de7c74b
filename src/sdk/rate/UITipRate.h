// UITipRate.h: the rating prompt: five star toggles (lighting one lights the ones before it)
// and a close control. A star rates after a short pause and closes; every close, by a star or
// by the close control, marks the app rated.
#pragma once

#include <functional>
#include <vector>

#include "sdk/core/UIDialog.h"

namespace engine {
class Toggle;
class Button;
}  // namespace engine

namespace VelmorSDK {

class UITipRate : public UIDialog {
public:
    std::vector<engine::Toggle*> mStars;
    bool init = false;
    engine::Button* closeButton = nullptr;  // bound to OnCloseClick

    void Init();
    void OnCloseClick();
    void StarOne(bool isOn);
    void StarTow(bool isOn);
    void StarThree(bool isOn);
    void StarFour(bool isOn);
    void StarFive(bool isOn);
    void StarMark(int stars);
    engine::Routine DoWaitFor(float seconds, std::function<void()> callback);
    void Star();

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;

protected:
    void BeforeShow() override;
    void BeforeClose() override;
};

}  // namespace VelmorSDK
