// ServiceComponents.h: the game's service components (analytics events, reminders) under the
// names layout files use ("VelmorGame.<Class>").
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace VelmorGame {

void registerServiceComponents(engine::ComponentRegistry& registry);

}  // namespace VelmorGame
