// GameServices.h: the services the game's scene cannot run without. Start-up checks them once,
// when the scene is made, so a wiring mistake stops the run with one error naming the missing
// service instead of failing at first use. HTTP, analytics, notifications and the snapshot
// stay optional (components find them and do without).
#pragma once

#include <string>

namespace engine {
class Services;
}

// Throws engine::MissingService naming the first missing one.
void requireGameServices(const engine::Services& services);

namespace engine {
class Scene;
}

// What the loaded scene must hold for the game to start at all: the screen registry (which
// runs the data start-up) with the screens start-up opens, the board controller and the ad
// start-up that opens the first screen. Empty when all are there, else a line naming the
// first that is missing: a scene without them would run as an empty window.
std::string missingFromGameScene(const engine::Scene& scene);
