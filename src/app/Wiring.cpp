// Wiring.cpp: the registration lists, layer by layer.
#include "app/Wiring.h"

#include "app/AdsState.h"
#include "app/PromoCommands.h"
#include "audio/AudioComponents.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "game/BoardStarter.h"
#include "game/GameComponents.h"
#include "game/GameUser.h"
#include "screens/ScreenComponents.h"
#include "sdk/SdkComponents.h"
#include "sdk/promo/PromoSnapshot.h"
#include "services/ServiceComponents.h"

namespace app {

void registerComponentTypes(engine::ComponentRegistry& components) {
    engine::registerEngineComponents(components);
    VelmorSDK::registerSdkComponents(components);
    registerGameComponents(components);
    registerScreenComponents(components);
    registerAudioComponents(components);
    VelmorGame::registerServiceComponents(components);
}

void registerScriptCommands(engine::ScriptCommands& commands) {
    registerBoardScriptCommands(commands);
    registerScreenScriptCommands(commands);
    registerAdScriptCommands(commands);
    registerPromoScriptCommands(commands);
}

void registerSnapshotMembers(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene) {
    registerPlayerSnapshot(snapshot, services);
    registerAdSnapshot(snapshot, services, scene);
    VelmorSDK::registerPromoSnapshot(snapshot, services, scene);
}

}  // namespace app
