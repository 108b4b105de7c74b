// GameComponents.h: the board's component types (controller, views, data) under the names
// layout files use.
#pragma once

namespace engine {
class ComponentRegistry;
}

void registerGameComponents(engine::ComponentRegistry& registry);
