// ScreenComponents.h: the game screens and their UI plumbing under the names layout files use,
// and the check of what the loaded scene must hold.
#pragma once

#include <string>

namespace engine {
class ComponentRegistry;
class Scene;
class ScriptCommands;
}  // namespace engine

// Also makes the board ("GameControl") with the screens it asks things of, in place of the
// game's bare board whichever of the two registers first.
void registerScreenComponents(engine::ComponentRegistry& registry);

// "opendialog NAME": shows the screen on the object NAME, active or not, to check it alone.
void registerScreenScriptCommands(engine::ScriptCommands& commands);

// What the loaded scene must hold for the game to start at all: the screen registry (which
// runs the data start-up) with the screens start-up opens, the board controller and the ad
// start-up that opens the first screen. Empty when all are there, else a line naming the
// first that is missing: a scene without them would run as an empty window.
std::string missingFromGameScene(const engine::Scene& scene);
