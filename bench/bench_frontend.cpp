// bench_frontend.cpp: one software-rendered frame of the demonstration board at 540 by 960,
// and the whole process from start to its first presented frame (--headless --frames 1).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"
#include "app/DemoBoard.h"

extern char** environ;

namespace {

void BM_DemoBoardFrameSoftware540x960(benchmark::State& state) {
    platform::SimClock clock;
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    platform::MemoryPreferenceStore prefs;
    engine::Input input;
    engine::Screen screen;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    services.provide<platform::Resources>(&resources);
    services.provide<platform::PreferenceStore>(&prefs);
    services.provide<engine::Input>(&input);
    services.provide<engine::Screen>(&screen);
    engine::ComponentRegistry components;
    testwiring::wire(services, components);
    components.add<app::DemoBoard>("DemoBoard");
    platform::SdlFrontEndOptions o;
    o.headless = true;
    o.assetsDir = NONOGRAM_ASSETS_DIR;
    o.resources = &resources;
    platform::SdlFrontEnd fe(o);
    engine::Scene scene(services);
    scene.makeCurrent();
    scene.LoadScene("scenes/demo");
    clock.beginFrame();
    scene.Frame();
    for (auto _ : state) {
        scene.markDirty();  // a full redraw every time, as after a tap
        fe.Render(scene);
    }
    state.counters["commands"] = static_cast<double>(fe.lastCommandCount());
}
BENCHMARK(BM_DemoBoardFrameSoftware540x960)->Unit(benchmark::kMillisecond);

#ifdef NONOGRAM_EXE
void BM_ProcessStartToFirstFrameHeadless(benchmark::State& state) {
    std::string data = (std::filesystem::temp_directory_path() / "nonogram-bench-data").string();
    std::vector<std::string> args{NONOGRAM_EXE, "--headless", "--frames", "1", "--scene", "scenes/demo",
                                  "--assets", NONOGRAM_ASSETS_DIR, "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_ProcessStartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);
#endif

}  // namespace
