// UIFinishedGuide.h: the popup over the tutorial's finished picture that tells the player the
// tutorial is done. Its button hides it at once, without the dialog's close sequence.
//
// Layout settings: "closeButton" (a Button).
#pragma once

#include "screens/UIDialog.h"

namespace engine {
class Button;
}

class UIFinishedGuide : public UIDialog {
public:
    // Click sound, then the popup's object is hidden directly.
    void Close();

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;

private:
    engine::Button* closeButton_ = nullptr;
};
