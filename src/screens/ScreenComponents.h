// ScreenComponents.h: the game screens and their UI plumbing under the names layout files use.
#pragma once

namespace engine {
class ComponentRegistry;
}

void registerScreenComponents(engine::ComponentRegistry& registry);
