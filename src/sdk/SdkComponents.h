// SdkComponents.h: the SDK's component types under the names layout files use
// ("VelmorSDK.<Class>").
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace VelmorSDK {

void registerSdkComponents(engine::ComponentRegistry& registry);

}  // namespace VelmorSDK
