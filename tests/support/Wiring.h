// Wiring.h: what start-up wires before a scene loads, for tests that build scenes in process:
// every component type the layouts name, and MD5 for the signed player record.
#pragma once

#include "audio/AudioComponents.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/Services.h"
#include "game/GameComponents.h"
#include "backends/crypto/InstallCrypto.h"
#include "screens/ScreenComponents.h"
#include "sdk/SdkComponents.h"
#include "services/ServiceComponents.h"

namespace testwiring {

inline void registerAll(engine::ComponentRegistry& reg) {
    engine::registerEngineComponents(reg);
    VelmorSDK::registerSdkComponents(reg);
    registerGameComponents(reg);
    registerScreenComponents(reg);
    registerAudioComponents(reg);
    VelmorGame::registerServiceComponents(reg);
}

// Fills `reg`, provides it and hands MD5 over, as the launcher does.
inline void wire(engine::Services& services, engine::ComponentRegistry& reg) {
    platform::installCrypto();
    registerAll(reg);
    services.provide<engine::ComponentRegistry>(&reg);
}

}  // namespace testwiring
