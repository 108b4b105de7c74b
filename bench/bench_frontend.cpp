// bench_frontend.cpp: one software-rendered frame of the game on a 15-by-15 board at 540 by
// 960, and the whole process from start to its first presented frame (--headless --frames 1
// --start-board 3).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/BoardStarter.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/SingletonBase.h"
#include "support/Wiring.h"

extern char** environ;

namespace {

void BM_BoardFrameSoftware540x960(benchmark::State& state) {
    platform::Log::setEcho(false);
    platform::SimClock clock;
    platform::FileResources resources(NONOGRAM_ASSETS_DIR);
    platform::MemoryPreferenceStore prefs;
    platform::Settings settings;
    settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
    platform::SimHost host;
    platform::RecordingAudio audio;
    engine::Input input;
    engine::Screen screen;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    services.provide<platform::Resources>(&resources);
    services.provide<platform::PreferenceStore>(&prefs);
    services.provide<platform::Settings>(&settings);
    services.provide<platform::Host>(&host);
    services.provide<platform::Audio>(&audio);
    services.provide<engine::Input>(&input);
    services.provide<engine::Screen>(&screen);
    engine::ComponentRegistry components;
    testwiring::wire(services, components);
    platform::SdlFrontEndOptions o;
    o.headless = true;
    o.assetsDir = NONOGRAM_ASSETS_DIR;
    o.resources = &resources;
    platform::SdlFrontEnd fe(o);
    {
        engine::Scene scene(services);
        scene.makeCurrent();
        clock.beginFrame();
        scene.LoadScene("scenes/main");
        if (!BoardStarter::StartNewBoard(scene, 3)) {
            state.SkipWithError("no 15-by-15 board could be started");
            return;
        }
        for (int i = 0; i < 3; ++i) {
            clock.beginFrame();
            scene.Frame();
        }
        for (auto _ : state) {
            scene.markDirty();  // a full redraw every time, as after a tap
            fe.Render(scene);
        }
        state.counters["commands"] = static_cast<double>(fe.lastCommandCount());
    }
    VelmorSDK::ResetAllSingletonsForTests();
    platform::Log::setEcho(true);
}
BENCHMARK(BM_BoardFrameSoftware540x960)->Unit(benchmark::kMillisecond);

#ifdef NONOGRAM_EXE
void BM_ProcessStartToFirstFrameHeadless(benchmark::State& state) {
    std::string data = (std::filesystem::temp_directory_path() / "nonogram-bench-data").string();
    std::vector<std::string> args{NONOGRAM_EXE, "--headless", "--frames", "1", "--start-board", "3",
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
