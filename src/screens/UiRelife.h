// UiRelife.h: the out-of-hints dialog, opened by the board when a hint is asked for with none
// left: one more hint for a rewarded video (none without one: a notice says no video is
// ready), or cancel back to fill mode.
// Layout settings: "gameControl", "Noready", the buttons "getTipButton", "cancelButton".
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class GameControl;

class UiRelife : public UIDialog {
public:
    GameControl* gameControl = nullptr;
    engine::GameObject* Noready = nullptr;  // notice that no video is available

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;

    void btnGetTip();
    void btnCancel();

protected:
    void describe(nlohmann::json& out) const override;

private:
    engine::Button* getTipButton_ = nullptr;
    engine::Button* cancelButton_ = nullptr;
};
