// GameServices.h: the services the game's scene cannot run without. Start-up checks them once,
// when the scene is made, so a wiring mistake stops the run with one error naming the missing
// service instead of failing at first use. HTTP, analytics, notifications and the snapshot
// stay optional (components find them and do without). What the loaded scene must hold is
// the screens' check (missingFromGameScene, screens/ScreenComponents.h).
#pragma once

#include <string>

namespace engine {
class Services;
}

// Throws engine::MissingService naming the first missing one.
void requireGameServices(const engine::Services& services);
