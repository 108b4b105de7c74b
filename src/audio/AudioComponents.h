// AudioComponents.h: the sound components under the names layout files use.
#pragma once

namespace engine {
class ComponentRegistry;
}

void registerAudioComponents(engine::ComponentRegistry& registry);
