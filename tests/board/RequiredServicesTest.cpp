// RequiredServicesTest.cpp: start-up's check of the services the game's scene cannot run
// without names the one that is missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "game/GameServices.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"

namespace {

// Leaves out one service at a time and checks that requireGameServices throws
// engine::MissingService with that service's name in the message, then checks that a full set
// passes. One table pairs each name with a function that provides or withholds the service, and
// both halves of the test walk it. The service objects are declared before the sets that receive
// their addresses, so they outlive them.
TEST(RequiredServices, EachMissingOneIsNamedAndNoneMissingPasses) {
    platform::SimClock clock;
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    platform::Settings settings;
    platform::MemoryPreferenceStore prefs;
    platform::SimHost host;
    platform::RecordingAudio audio;
    engine::ComponentRegistry components;
    engine::Input input;
    engine::Screen screen;
    struct Service {
        const char* name;
        std::function<void(engine::Services&, bool)> provide;
    };
    // The explicit template argument is the interface type, so a SimClock is offered as a
    // platform::Clock. Withholding a service means providing nullptr for that type.
    const std::vector<Service> all = {
        {"platform.Clock", [&](engine::Services& s, bool on) { s.provide<platform::Clock>(on ? &clock : nullptr); }},
        {"platform.Resources",
         [&](engine::Services& s, bool on) { s.provide<platform::Resources>(on ? &resources : nullptr); }},
        {"platform.Settings",
         [&](engine::Services& s, bool on) { s.provide<platform::Settings>(on ? &settings : nullptr); }},
        {"platform.PreferenceStore",
         [&](engine::Services& s, bool on) { s.provide<platform::PreferenceStore>(on ? &prefs : nullptr); }},
        {"platform.Host", [&](engine::Services& s, bool on) { s.provide<platform::Host>(on ? &host : nullptr); }},
        {"platform.Audio", [&](engine::Services& s, bool on) { s.provide<platform::Audio>(on ? &audio : nullptr); }},
        {"engine.ComponentRegistry",
         [&](engine::Services& s, bool on) { s.provide<engine::ComponentRegistry>(on ? &components : nullptr); }},
        {"engine.Input", [&](engine::Services& s, bool on) { s.provide<engine::Input>(on ? &input : nullptr); }},
        {"engine.Screen", [&](engine::Services& s, bool on) { s.provide<engine::Screen>(on ? &screen : nullptr); }},
    };
    for (const Service& missing : all) {
        engine::Services services;
        // The address comparison is false for exactly one entry, because both loops take
        // references into the same vector. When missing is platform.Host, the other eight entries
        // get real objects and Host gets nullptr.
        for (const Service& s : all) s.provide(services, &s != &missing);
        try {
            requireGameServices(services);
            ADD_FAILURE() << "no error without " << missing.name;
        } catch (const engine::MissingService& e) {
            EXPECT_EQ(std::string(e.what()), std::string("service not provided: ") + missing.name);
        }
    }
    // Without this half, a check that threw for every set could still satisfy part of the loop
    // above.
    engine::Services complete;
    for (const Service& s : all) s.provide(complete, true);
    EXPECT_NO_THROW(requireGameServices(complete));
}

}  // namespace
