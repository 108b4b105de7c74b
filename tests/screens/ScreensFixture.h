// ScreensFixture.h: a headless scene with simulated services, made current, singletons reset
// and log lines captured, for the dialog, action-queue and daily-data tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RecordingDialog.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/SingletonBase.h"
#include "support/DrawingCheck.h"
#include "support/Wiring.h"

// Runs a scene without a window: the constructor hands clock, preferences, resources and host to
// the services, wires the components, then creates the scene and makes it current. Tests advance
// it through frame() and read log text from logged. Singletons are reset before the scene exists
// and again after it is gone, so state held in them does not pass from one test to the next.
class ScreensFixture : public ::testing::Test {
protected:
    ScreensFixture() : resources(NONOGRAM_ASSETS_DIR) {
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        VelmorSDK::ResetAllSingletonsForTests();
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        platform::Log::setSink([this](platform::LogLevel, std::string_view text) { logged.emplace_back(text); });
        testwiring::wire(services, components);
        components.add<RecordingDialog>("RecordingDialog");
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
    }
    // The scene goes first, while the sink, services and singletons it may use still exist. The
    // sink must be cleared because its lambda holds this and writes to logged, which dies with the
    // fixture.
    ~ScreensFixture() override {
        scene.reset();
        platform::Log::setSink({});
        platform::Log::setEcho(true);
        VelmorSDK::ResetAllSingletonsForTests();
    }

    void frame() {
        clock.beginFrame();
        scene->Frame();
        listed.list(*scene);
    }

    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources;
    platform::SimHost host;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::string> logged;
    testdrawing::ListedFrames listed;
};
