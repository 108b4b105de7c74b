// UIGame.h: the in-game screen over the board: the life icons, the hint counter, the
// difficulty caption and the fill / cross / hint mode buttons.
#pragma once

#include <string>
#include <vector>

#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

class GameControl;

class UIGame : public UIDialog {
public:
    GameControl* gameControl = nullptr;
    engine::Toggle* toggle = nullptr;
    std::vector<engine::GameObject*> life;  // icons left to right; icon i is the (i+1)-th life
    engine::Text* text = nullptr;           // hints left
    engine::Text* difficultText = nullptr;
    engine::GameObject* btnOn = nullptr;    // shown in fill mode
    engine::GameObject* btnoff = nullptr;   // shown in cross mode
    engine::GameObject* btnTip = nullptr;   // shown while a hint is armed

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;

    // Called by the board controller.
    void reText(const std::string& t);
    void Init();
    void initLife();
    void closeLife();
    void lifeClose(int s);
    void OpenLife(int s);
    void btnHidenPromot();

    // The mode buttons.
    void btnRight();
    void btnClose();
    void btnPromot();

private:
    void showOnly(engine::GameObject* shown);
    bool boardPaused() const;
    void click();
    engine::Button* fillButton_ = nullptr;
    engine::Button* crossButton_ = nullptr;
    engine::Button* hintButton_ = nullptr;
};
