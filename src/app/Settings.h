// Settings.h: the build settings, as start-up code names them (the class lives in the platform
// layer so game and SDK code can read settings without depending on start-up code).
#pragma once

#include "platform/Settings.h"

namespace app {
using Settings = platform::Settings;
}  // namespace app
