// UIQuitWindow.h: the plain quit prompt: exit sends the application to the background (the
// game keeps running), cancel closes the prompt. Hidden, never destroyed, when closed.
#pragma once

#include "sdk/core/UIDialog.h"

namespace engine {
class Button;
}

namespace VelmorSDK {

class UIQuitWindow : public UIDialog {
public:
    engine::Button* exitButton = nullptr;    // bound to Exit
    engine::Button* cancelButton = nullptr;  // bound to Close

    void Exit();

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
};

// Asks the ad controller to send the application to the background.
void SendApplicationToBack();

}  // namespace VelmorSDK
