// Display.h: what start-up needs from the window beyond the frame loop's FrontEnd. The
// window back end provides it as a service; without one the game runs undrawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/FrontEnd.h"

namespace engine {

class Scene;
class TextMetrics;

struct Display {
    engine::FrontEnd* frontEnd = nullptr;
    // How the front end measures text (layout checks use it); may be null.
    engine::TextMetrics* textMetrics = nullptr;
    // Draws the scene now and reads its pixels (8-bit RGBA, top row first).
    std::function<bool(engine::Scene&, int& width, int& height, std::vector<uint8_t>& rgba)> capture;
    // Brings the picture up to date and writes it as a PNG file; may be empty (capture is then
    // written instead).
    std::function<bool(engine::Scene&, const std::string& file)> writePng;
};

}  // namespace engine
