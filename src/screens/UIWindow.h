// UIWindow.h: the out-of-lives dialog, opened by the board when the last life is lost: start
// the puzzle again, or continue with one more life for a rewarded video (granted without one
// when no video is ready).
// Layout settings: "gameControl", "Noready", the buttons "reStarButton", "relifeButton".
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class GameControl;

class UIWindow : public UIDialog {
public:
    GameControl* gameControl = nullptr;
    engine::GameObject* Noready = nullptr;  // notice that no video is available

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;

    void reStar();
    void Relife();

protected:
    void describe(nlohmann::json& out) const override;

private:
    void giveLife();
    engine::Button* reStarButton_ = nullptr;
    engine::Button* relifeButton_ = nullptr;
};
