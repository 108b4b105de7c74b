// FrontEnd.h: what the frame loop needs from a window (or from the headless stand-in):
// events in, a draw list and its damage out, and a way to wait. What a frame shows and what
// changed since the last one is the engine's (DrawList.h); a front end only draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace engine {

struct DrawList;
struct Damage;
class TextMetrics;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual Vec2 WindowPixels() const = 0;
    // How lines of text measure when drawn here; null: the engine estimates them.
    virtual TextMetrics* textMetrics() const { return nullptr; }
    // Draws `list` and presents it. `damage` is what differs from the list of the last call
    // (full at the first); a front end whose picture lost its pixels since (an exposed
    // window, a present that leaves the back buffer undefined) draws more. Called every
    // frame, with no damage too. Returns whether the picture changed.
    virtual bool Draw(const DrawList& list, const Damage& damage) = 0;
    // Draws the whole of `list` now and reads the picture back (8-bit RGBA, top row first);
    // false when there are no pixels to read.
    virtual bool Capture(const DrawList& /*list*/, int& /*width*/, int& /*height*/, std::vector<uint8_t>& /*rgba*/) {
        return false;
    }
    // Reads what the picture shows now, drawing nothing; false when it cannot.
    virtual bool ReadPixels(int& /*width*/, int& /*height*/, std::vector<uint8_t>& /*rgba*/) { return false; }
    // Writes what the picture shows now as a PNG file, straight from pixels the front end keeps;
    // false when it keeps none (the caller then captures) or the file cannot be written.
    virtual bool WritePng(const std::string& /*file*/) { return false; }
    // Blocks until an event arrives or the time passes (an idle window costs no CPU); a
    // negative time waits for an event alone, with no timer at all. `settled`: nothing
    // animates and no routine waits, so the picture stands until input or a wake-up.
    virtual void WaitForEvents(double /*maxSeconds*/, bool /*settled*/) {}
    // Sleeps what is left of the frame's 1/60 s (renderers without vsync).
    virtual void PaceFrame() {}
};

}  // namespace engine
