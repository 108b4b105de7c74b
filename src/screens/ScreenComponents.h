// ScreenComponents.h: the game screens and their UI plumbing under the names layout files use.
#pragma once

namespace engine {
class ComponentRegistry;
class ScriptCommands;
}  // namespace engine

void registerScreenComponents(engine::ComponentRegistry& registry);

// "opendialog NAME": shows the screen on the object NAME, active or not, to check it alone.
void registerScreenScriptCommands(engine::ScriptCommands& commands);
