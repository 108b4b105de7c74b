// EngineFixture.h: a scene on virtual time for engine tests.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

namespace enginetest {

struct EngineFixture {
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;

    EngineFixture() {
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();  // frame 0 begins: time 0, set-up happens inside it
    }

    // Ends the current frame's set-up and runs n more whole frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            scene->Frame();
        }
    }
};

}  // namespace enginetest
