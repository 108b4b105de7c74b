// Input.h: the input snapshot of one frame: touches, the mouse, keys. Positions are window
// pixels with the origin at the bottom-left, y up (as the board's camera reads them).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Space, A, Escape, Return, Backspace, Up, Down, Left, Right, X, Tab, Other };
bool parseKey(const std::string& name, Key& out);

// Raw events, as the front end or a script delivers them between frames.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, Quit, Pause, Resume, Wheel, KeyUp } type;
    int pointerId = 0;  // 0 = mouse or first finger
    Vec2 position;
    Key key = Key::Other;
    bool fromMouse = true;
    float wheel = 0;  // Wheel: notches, positive away from the player (zoom in)
    // PointerDown: the press crosses cells whatever the board's mode (the right mouse button,
    // or the left one with Shift held).
    bool crosses = false;
};

class Input {
public:
    // Builds this frame's snapshot from the events since the last frame.
    void BeginFrame(const std::vector<InputEvent>& events);

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(i); }
    // Mouse buttons (0 = left) in the editor path.
    bool GetMouseButtonDown(int b) const { return b == 0 && mouseDown_ && !pointerOverUi; }
    bool GetMouseButton(int b) const { return b == 0 && mouseHeld_ && !pointerOverUi; }
    bool GetMouseButtonUp(int b) const { return b == 0 && mouseUp_ && !pointerOverUi; }
    Vec2 mousePosition() const { return mousePos_; }
    bool GetKeyDown(Key k) const { return keysDown_.count(k) > 0; }
    // Wheel notches turned this frame (positive: away from the player) and where the pointer was.
    float wheelDelta() const { return wheel_; }
    Vec2 wheelPosition() const { return wheelPos_; }
    // Whether the key is held now (pressed in this frame or before, not yet released).
    bool GetKey(Key k) const { return keysHeld_.count(k) > 0; }
    // Takes one key press of this frame away from later readers (the reader that acted on it
    // keeps it to itself).
    void TakeKey(Key k) { keysDown_.erase(k); }
    // Whether the current (or last) press crosses cells whatever the board's mode.
    bool pressCrosses() const { return pressCrosses_; }
    // Takes this frame's key presses away from every later reader (something modal on top,
    // such as a full-screen ad, swallows them).
    void ClearKeys() { keysDown_.clear(); }

    // Whether the mouse feeds the touch list (phones and desktop) or only the mouse
    // queries (the development editor).
    void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool multiTouchEnabled = true;
    bool quitRequested() const { return quit_; }
    // Whether the next frame must come without waiting for input: a press is held (what follows
    // a finger may read it every frame) or an event waits for the next frame. (After a frame
    // with a release or a key press the app runs one more frame itself.)
    bool wantsNextFrame() const { return mouseHeld_ || (fingerDown_ && !fingerEnded_) || !carried_.empty(); }
    // Whether events already wait for the next frame (a release that came with its press):
    // that frame need not wait for its turn.
    bool eventsWaiting() const { return !carried_.empty(); }

    // Pointer transitions of this frame, for the UI event system.
    struct PointerChange {
        Vec2 position;
        bool down;  // true: pressed; false: released
    };
    const std::vector<PointerChange>& pointerChanges() const { return pointerChanges_; }
    // Whether the current press began on a UI element (set by the UI event system after
    // BeginFrame). While it did, the press belongs to the UI: it is not in the touch list and
    // the mouse buttons read as up, so nothing beneath the UI (the board) sees it.
    void SetPressOverUi(bool overUi);
    bool pointerOverUi = false;

private:
    std::vector<Touch> touches_;
    bool fingerDown_ = false;
    Vec2 fingerPos_;
    bool fingerEnded_ = false;
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    Vec2 mousePos_;
    float wheel_ = 0;
    Vec2 wheelPos_;
    std::set<Key> keysDown_;
    std::set<Key> keysHeld_;
    bool pressCrosses_ = false;
    bool mouseAsTouch_ = true;
    bool quit_ = false;
    std::vector<PointerChange> pointerChanges_;
    std::vector<InputEvent> carried_;
};

// The window's size in pixels, as the last frame saw it.
struct Screen {
    float width = 540, height = 960;
    // Frames per second the game asks for; the frame loop's own cap when not above 0.
    int targetFrameRate = -1;
    Vec2 size() const { return {width, height}; }
};

}  // namespace engine
