// Display.h: what start-up needs from the window beyond the frame loop's FrontEnd. The
// window back end provides it as a service; without one the game runs undrawn.
#pragma once

#include "engine/FrontEnd.h"

namespace engine {

class TextMetrics;

struct Display {
    engine::FrontEnd* frontEnd = nullptr;
    // How the front end measures text (layout checks use it); may be null.
    engine::TextMetrics* textMetrics = nullptr;
};

}  // namespace engine
