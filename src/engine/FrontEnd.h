// FrontEnd.h: what the frame loop needs from a window (or from the headless stand-in):
// events in, pixels out, and a way to wait.
#pragma once

#include <vector>

#include "engine/Input.h"

namespace engine {

class Scene;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    // Draws the scene and presents the frame.
    virtual void Render(Scene& scene) = 0;
    virtual Vec2 WindowPixels() const = 0;
    // Blocks until an event arrives or the time passes (an idle window costs no CPU); a
    // negative time waits for an event alone, with no timer at all. `settled`: nothing
    // animates and no routine waits, so the picture stands until input or a wake-up.
    virtual void WaitForEvents(double /*maxSeconds*/, bool /*settled*/) {}
    // Sleeps what is left of the frame's 1/60 s (renderers without vsync).
    virtual void PaceFrame() {}
    // Whether the last Render changed the picture. What changed in one frame (a tween's end)
    // is often acted on by the next frame's updates, so the loop sleeps only after a frame
    // that changed nothing.
    virtual bool lastFrameChanged() const { return false; }
};

}  // namespace engine
