// KeyboardNavigation.h: the desktop's keys for the screens. Tab moves a visible focus from
// button to button of the screen on top (Shift is not read: the focus goes round), Return
// presses the focused button, and Escape goes back: it presses the top screen's own way back
// (its back, cancel or home button) or closes an SDK prompt. On the home screen Escape is left
// to BackKeyQuit (the quit prompt); screens without a way back (the tutorial, the out-of-lives
// popup, loading) keep it.
//
// Runs before the board reads its keys: a Return that pressed a button is taken from the board.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class PointerClickHandler;
class Scene;
}  // namespace engine

class KeyboardNavigation : public engine::Component {
public:
    void Update() override;
    int executionOrder() const override { return -1100; }

    // The topmost screen or prompt on show (a game dialog or an SDK dialog under a canvas), or
    // none.
    static engine::GameObject* TopScreen(const engine::Scene& scene);
    // The focused button's object, none without a focus.
    engine::GameObject* focused() const { return focused_; }

private:
    void moveFocus(engine::GameObject* top);
    void drawFocus();
    void clearFocus();

    engine::GameObject* focused_ = nullptr;
    engine::GameObject* ring_ = nullptr;
    engine::GameObject* ringTop_ = nullptr;  // the screen the focus belongs to
};
