// UiRelife.h: the out-of-hints dialog, opened by the board when a hint is asked for with none left.
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class GameObject;
}

class GameControl;

class UiRelife : public UIDialog {
public:
    GameControl* gameControl = nullptr;
    engine::GameObject* Noready = nullptr;  // notice that no video is available

    void Deserialize(engine::LayoutReader& reader) override;
    void OnEnable() override;
};
