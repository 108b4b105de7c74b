// EngineComponents.h: the engine's own component types (UI widgets, camera, animation player)
// under the names layout files use.
#pragma once

namespace engine {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
