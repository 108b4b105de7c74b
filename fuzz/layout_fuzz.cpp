// layout_fuzz.cpp: layout files of any shape either build or throw LayoutError.
#include <cstdint>
#include <string>

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (platform::Log::setEcho(false), true);
    (void)quiet;
    // Built on the first input and kept for the whole process, so the component types are
    // registered once, while the clock, services and scene below are fresh for each input.
    static engine::ComponentRegistry components = [] {
        engine::ComponentRegistry reg;
        app::registerComponentTypes(reg);
        return reg;
    }();
    platform::SimClock clock;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    services.provide<engine::ComponentRegistry>(&components);
    engine::Scene scene(services);
    std::string text(reinterpret_cast<const char*>(data), size);
    // A LayoutError from loading skips the frame and counts as a normal refusal. Any other
    // exception type passes this handler and ends the run as a failure.
    try {
        engine::LayoutLoader::LoadFromText(scene, text, "fuzz.json", nullptr);
        clock.beginFrame();
        scene.Frame();
    } catch (const engine::LayoutError&) {
    }
    return 0;
}
