// SdkCoreFixture.h: a headless scene with simulated services, made current, with the bus,
// the singleton classes and the package list reset, and the log captured with its levels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/SingletonBase.h"
#include "sdk/core/Utils.h"
#include "support/Wiring.h"

// Static state of the bus, the singletons and the log outlives a test, so it is reset around each
// one. Services point at the members declared before them, which are therefore destroyed after
// them.
class SdkCoreFixture : public ::testing::Test {
protected:
    SdkCoreFixture() : resources(std::string(NONOGRAM_SOURCE_DIR) + "/tests/sdkcore/fixtures") {
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        // The resets come before the scene is built, so nothing left by an earlier test meets the
        // new one.
        VelmorSDK::Messenger::ResetForTests();
        VelmorSDK::ResetAllSingletonsForTests();
        VelmorSDK::Utils::ResetForTests();
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        // The sink captures this object, so the destructor has to remove it before the log list
        // goes away.
        platform::Log::setSink(
            [this](platform::LogLevel level, std::string_view text) { logged.emplace_back(level, std::string(text)); });
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
    }
    ~SdkCoreFixture() override {
        // The scene goes first: destroying a singleton's object marks its class as quit, and the
        // reset below clears that mark for the next test.
        scene.reset();
        platform::Log::setSink({});
        platform::Log::setEcho(true);
        VelmorSDK::Messenger::ResetForTests();
        VelmorSDK::ResetAllSingletonsForTests();
    }

    void frame() {
        // Time advances before the scene runs, so the frame works with the new time.
        clock.beginFrame();
        scene->Frame();
    }
    std::vector<std::string> linesAt(platform::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, text] : logged)
            if (l == level) out.push_back(text);
        return out;
    }

    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources;
    platform::SimHost host;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
};
