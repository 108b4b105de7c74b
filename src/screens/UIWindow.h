// UIWindow.h: the out-of-lives dialog, opened by the board when the last life is lost.
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class GameObject;
}

class GameControl;

class UIWindow : public UIDialog {
public:
    GameControl* gameControl = nullptr;
    engine::GameObject* Noready = nullptr;  // notice that no video is available

    void Deserialize(engine::LayoutReader& reader) override;
    void OnEnable() override;
};
