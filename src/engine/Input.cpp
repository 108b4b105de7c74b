// Input.cpp: turning raw pointer and key events into one frame's snapshot.
#include "engine/Input.h"

namespace engine {

// Turns key names into keys and gathers raw events into the state that readers query for one
// frame. BeginFrame clears the per-frame parts, replays carried events before new ones and derives
// a single touch from the press state; held keys and positions last across frames. SetPressOverUi
// must follow BeginFrame, which resets its flag. Key names match only in the listed spellings, so
// "SPACE" is refused, and an unknown name leaves out unchanged.
bool parseKey(const std::string& name, Key& out) {
    if (name == "space" || name == "Space")
        out = Key::Space;
    else if (name == "a" || name == "A")
        out = Key::A;
    else if (name == "escape" || name == "Escape" || name == "back")
        out = Key::Escape;
    else if (name == "return" || name == "Return" || name == "enter")
        out = Key::Return;
    else if (name == "backspace" || name == "Backspace")
        out = Key::Backspace;
    else if (name == "up" || name == "Up")
        out = Key::Up;
    else if (name == "down" || name == "Down")
        out = Key::Down;
    else if (name == "left" || name == "Left")
        out = Key::Left;
    else if (name == "right" || name == "Right")
        out = Key::Right;
    else if (name == "x" || name == "X")
        out = Key::X;
    else if (name == "tab" || name == "Tab")
        out = Key::Tab;
    else
        return false;
    return true;
}

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    // A finger lifted last frame is gone now.
    if (fingerEnded_) {
        fingerDown_ = false;
        fingerEnded_ = false;
    }
    touches_.clear();
    keysDown_.clear();
    pointerChanges_.clear();
    mouseDown_ = mouseUp_ = false;
    wheel_ = 0;
    pointerOverUi = false;

    bool began = false, moved = false, ended = false;
    // A release that arrives in the same frame as its press is carried to the next frame,
    // so the press is seen at least once.
    std::vector<InputEvent> all = std::move(carried_);
    // A moved-from vector has unspecified contents, so it is emptied before it is filled again.
    carried_.clear();
    all.insert(all.end(), events.begin(), events.end());
    for (size_t i = 0; i < all.size(); ++i) {
        const InputEvent& e = all[i];
        if (e.pointerId != 0 && (e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
                                 e.type == InputEvent::Type::PointerUp))
            continue;  // single touch: later fingers are ignored
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                // A press after a release waits with everything behind it, keys included, so order
                // is kept. Up, Down, Up on a held finger takes three frames: Ended, Began, Ended.
                if (ended) {
                    carried_.assign(all.begin() + static_cast<long>(i), all.end());
                    // Moving i to the end stops the loop, since break only leaves the switch.
                    i = all.size();
                    break;
                }
                fingerDown_ = true;
                fingerPos_ = e.position;
                began = true;
                mouseDown_ = true;
                mouseHeld_ = true;
                mousePos_ = e.position;
                pressCrosses_ = e.crosses;
                pointerChanges_.push_back({e.position, true});
                break;
            case InputEvent::Type::PointerMove:
                mousePos_ = e.position;
                // After a release the pointer may move on, but the touch stays where the finger
                // was lifted.
                if (fingerDown_ && !ended) {
                    fingerPos_ = e.position;
                    moved = true;
                }
                break;
            case InputEvent::Type::PointerUp:
                if (began) {
                    carried_.assign(all.begin() + static_cast<long>(i), all.end());
                    i = all.size();
                    break;
                }
                // A release with no press before it is ignored, so no button-up is reported.
                if (!fingerDown_) break;
                fingerPos_ = e.position;
                mousePos_ = e.position;
                ended = true;
                mouseUp_ = true;
                mouseHeld_ = false;
                pointerChanges_.push_back({e.position, false});
                break;
            case InputEvent::Type::KeyDown:
                // A key pressed and released in one frame still shows in keysDown_, though no
                // longer in keysHeld_.
                keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case InputEvent::Type::KeyUp: keysHeld_.erase(e.key); break;
            case InputEvent::Type::Wheel:
                wheel_ += e.wheel;
                wheelPos_ = e.position;
                break;
            case InputEvent::Type::Quit: quit_ = true; break;
            default: break;
        }
    }
    if (fingerDown_ && mouseAsTouch_) {
        // Began and ended are never both true, because the loop carries the later of the two over.
        // Began outranks moved: a press and a move in one frame give Began at the moved position.
        TouchPhase phase = began   ? TouchPhase::Began
                           : ended ? TouchPhase::Ended
                           : moved ? TouchPhase::Moved
                                   : TouchPhase::Stationary;
        touches_.push_back(Touch{0, fingerPos_, phase});
    }
    // fingerDown_ stays set so that this frame can list the Ended touch; the next BeginFrame drops
    // both flags.
    if (ended) fingerEnded_ = true;
}

void Input::SetPressOverUi(bool overUi) {
    pointerOverUi = overUi;
    // Only the touches are removed; mouseHeld_ keeps its value and is masked by the getters.
    if (overUi) touches_.clear();
}

}  // namespace engine
