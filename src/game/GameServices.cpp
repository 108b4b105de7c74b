// GameServices.cpp: the required list.
#include "game/GameServices.h"

#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

// Names nine service types in one require call, so a type added here becomes mandatory at
// start-up, while an optional one has to stay out and be looked up where it is used.
void requireGameServices(const engine::Services& services) {
    services.require<platform::Clock, platform::Resources, platform::Settings, platform::PreferenceStore,
                     platform::Host, platform::Audio, engine::ComponentRegistry, engine::Input, engine::Screen>();
}
