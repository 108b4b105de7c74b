// TouchBase.cpp: polling the first touch or the editor's mouse.
#include "game/TouchBase.h"

#include "engine/Input.h"

// Turns the polled state into at most one TouchEvent a frame, which reaches onTouched with index
// 0. The mouse path has to remember a press in touchStarted to notice its release, while the touch
// path takes the phase as given.
void TouchBase::InvokeUpdate(float /*timDelta*/) {
    if (!input_) return;
    const engine::Input& in = *input_;
    if (editorMouse_) {
        engine::Vec2 p = in.mousePosition();
        if (in.GetMouseButton(0)) {
            touchStarted = true;
            TouchEvent(in.GetMouseButtonDown(0) ? TouchBegan : TouchMove, {p.x, p.y, 0});
        } else if (touchStarted) {
            // Cleared so that the release is reported once and later frames without a button stay
            // silent.
            touchStarted = false;
            TouchEvent(TouchFinished, {p.x, p.y, 0});
        }
        return;
    }
    if (in.touchCount() <= 0) return;
    const engine::Touch& t = in.GetTouch(0);
    TouchBaseType type = TouchMove;
    switch (t.phase) {
        case engine::TouchPhase::Began: type = TouchBegan; break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary: type = TouchMove; break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: type = TouchFinished; break;
    }
    TouchEvent(type, {t.position.x, t.position.y, 0});
}
