// Wiring.h: what start-up wires before a scene loads, for tests that build scenes in process:
// the launcher's own lists (app/Wiring.h), and MD5 for the signed player record.
#pragma once

#include "app/Wiring.h"
#include "backends/crypto/InstallCrypto.h"
#include "engine/ComponentRegistry.h"
#include "engine/Services.h"

namespace testwiring {

// Fills `reg`, provides it and hands MD5 over, as the launcher does.
inline void wire(engine::Services& services, engine::ComponentRegistry& reg) {
    platform::installCrypto();
    app::registerComponentTypes(reg);
    services.provide<engine::ComponentRegistry>(&reg);
}

}  // namespace testwiring
