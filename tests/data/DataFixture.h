// DataFixture.h: a headless scene on virtual time with simulated services and the settings
// of assets/settings.json, made current, with the singletons and the player record reset
// and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioSourcePool.h"
#include "audio/GameMusic.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "game/Storage.h"
#include "screens/UIManage.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/SingletonBase.h"
#include "support/Wiring.h"

namespace datatest {

// The class-level game data every test starts without.
inline void resetGameData() {
    // Also called in the middle of a test to stand in for a new process: without it the next
    // start-up would find the previous run's record and run-once state still in memory.
    GameUser::ResetForTests();
    InitScript::ResetForTests();
    Storage::ResetForTests();
    // These two are raw pointers that are cleared here, not deleted.
    UIManage::selfInstance = nullptr;
    GameMusic::instance = nullptr;
}

class DataFixture : public ::testing::Test {
protected:
    // Most tests keep preferences in memory; a derived fixture can hand its own store to the other
    // constructor, as PersistentRecordTest does with SQLite.
    DataFixture() : DataFixture(std::make_unique<platform::MemoryPreferenceStore>()) {}
    // The services are registered before the singletons are reset and the components wired, and
    // the scene is built last, so whatever the scene creates finds its services in place.
    explicit DataFixture(std::unique_ptr<platform::PreferenceStore> store) : prefsOwned(std::move(store)) {
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(prefsOwned.get());
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Audio>(&audio);
        services.provide<platform::Settings>(&settings);
        services.provide<engine::Input>(&input);
        VelmorSDK::ResetAllSingletonsForTests();
        resetGameData();
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        // The sink captures this fixture, so the destructor has to replace it before the logged
        // member goes away.
        platform::Log::setSink(
            [this](platform::LogLevel level, std::string_view text) { logged.emplace_back(level, std::string(text)); });
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();
    }
    ~DataFixture() override {
        // The scene goes first, while the services, the log sink and the singletons that its
        // components may use are still there.
        scene.reset();
        platform::Log::setSink({});
        platform::Log::setEcho(true);
        platform::Log::setEnabled(true);
        VelmorSDK::ResetAllSingletonsForTests();
        resetGameData();
    }

    // The clock moves before the scene runs, so components see the new frame's time; zero or a
    // negative n runs nothing.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            scene->Frame();
        }
    }
    platform::PreferenceStore& prefs() { return *prefsOwned; }
    std::vector<std::string> linesAt(platform::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, text] : logged)
            if (l == level) out.push_back(text);
        return out;
    }
    // Matches a substring, at exactly the given level: the same text logged at another level does
    // not count.
    bool logged_(const std::string& needle, platform::LogLevel level) const {
        for (auto& line : linesAt(level))
            if (line.find(needle) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the services table goes before the store and
    // simulators it points to.
    std::unique_ptr<platform::PreferenceStore> prefsOwned;
    platform::SimClock clock;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::SimHost host;
    platform::RecordingAudio audio;
    platform::Settings settings;
    engine::Input input;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
};

}  // namespace datatest
