// BackKeyQuit.h: the phone's back key on the home screen asks the ad controller for the quit
// prompt (a promoted app when one is ready, the plain prompt otherwise). On this machine the
// back key is Escape. Nothing happens while an SDK dialog is already on screen, so the key
// that closes a full-screen self ad or dismisses a prompt never opens another one.
//
// Layout setting: "home", the screen object that must be showing (none: any screen).
#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
}

class BackKeyQuit : public engine::Component {
public:
    engine::GameObject* home = nullptr;

    void Deserialize(engine::LayoutReader& reader) override;
    void Update() override;
    // Before the dialogs' own steps, which may close on the same key press.
    int executionOrder() const override { return -100; }
};
