// bench_frontend.cpp: the real game scene with an Easy board through the headless software
// renderer at 540 by 960: a whole redraw, a frame that changes nothing (back to back, and
// after a frame's pause asleep), and a reveal (the frames of one tap's animation); then the
// whole headless process to a written screenshot.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioSourcePool.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "game/Blocks.h"
#include "game/BoardStarter.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "game/Storage.h"
#include "screens/UIManage.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "backends/sdl/SdlFrontEnd.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/SingletonBase.h"
#include "support/Wiring.h"

// Measures drawing and play in the full game scene, then a separate game process from start to
// exit. Each in-process benchmark builds a Board, which loads the scene, starts a new board and
// steps frames until nothing is busy. Taps go straight to GameControl rather than through Input,
// and the frames stepped afterwards play out their effect. Boards share the game's static state,
// so it is cleared before a scene is built and again after it is gone. The process benchmark
// exists only when NONOGRAM_EXE is defined and hands the child this process's environment.
extern char** environ;

namespace {

// The game scene on virtual time with simulated services, an Easy board started and settled.
struct Board {
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::SimHost host;
    platform::RecordingAudio audio;
    platform::RecordingAnalytics analytics;
    platform::Settings settings;
    engine::SnapshotRegistry snapshot;
    engine::Input input;
    engine::Screen screen;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<platform::SdlFrontEnd> fe;
    engine::FrameDrawing drawing;  // lists the scene and its damage for the front end
    std::unique_ptr<engine::Scene> scene;
    GameControl* control = nullptr;

    Board() {
        reset();
        platform::Log::setEcho(false);
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        screen.width = 540;
        screen.height = 960;
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Audio>(&audio);
        services.provide<platform::Analytics>(&analytics);
        services.provide<platform::Settings>(&settings);
        services.provide<engine::SnapshotRegistry>(&snapshot);
        services.provide<engine::Input>(&input);
        services.provide<engine::Screen>(&screen);
        platform::SdlFrontEndOptions o;
        o.headless = true;
        o.assetsDir = NONOGRAM_ASSETS_DIR;
        o.resources = &resources;
        fe = std::make_unique<platform::SdlFrontEnd>(o);
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();
        scene->LoadScene("scenes/main");
        control = scene->FindIncludingInactive("GameControl")->GetComponent<GameControl>();
        frame();
        BoardStarter::StartNewBoard(*scene, 1);
        settle();
    }
    ~Board() {
        scene.reset();
        reset();
        platform::Log::setEcho(true);
    }
    static void reset() {
        VelmorSDK::ResetAllSingletonsForTests();
        GameUser::ResetForTests();
        InitScript::ResetForTests();
        Storage::ResetForTests();
        UIManage::selfInstance = nullptr;
    }
    void frame() {
        clock.beginFrame();
        input.BeginFrame({});
        scene->Frame();
        drawing.Render(*scene, *fe);
    }
    void settle() {
        for (int i = 0; i < 600 && (i < 2 || scene->busy()); ++i) frame();
    }
    // The board position {column, row} of a filled cell not yet revealed, or {-1, -1}.
    engine::Vec2 nextFilled() {
        for (int r = 0; r < control->rowIndex; ++r)
            for (int c = 0; c < control->colIndex; ++c) {
                Blocks* b = control->GetPiece(r, c, "bench");
                if (b->solution == 2 && b->type == 0) return {static_cast<float>(c), static_cast<float>(r)};
            }
        return {-1, -1};
    }
};

void BM_BoardWholeRedraw540x960(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        b.drawing.Capture(*b.scene, *b.fe, w, h, px);
    }
    state.counters["commands"] = static_cast<double>(b.drawing.list().commands.size());
}
BENCHMARK(BM_BoardWholeRedraw540x960)->Unit(benchmark::kMillisecond);

void BM_BoardFrameThatChangesNothing(benchmark::State& state) {
    Board b;
    for (auto _ : state) b.frame();
    // Describes the last frame only: 0 shows that the renderer had skipped drawing it.
    state.counters["drawn"] = b.fe->lastFrameDrawn() ? 1 : 0;
}
BENCHMARK(BM_BoardFrameThatChangesNothing)->Unit(benchmark::kMicrosecond);

// The same frame after the pause a window's loop takes between frames (16 ms asleep): on a
// shared machine the caches have gone cold by then, and that is what a frame in a window
// costs. The CPU time of this thread alone, the sleep left out.
void BM_BoardFrameAfterAFramesPause(benchmark::State& state) {
    Board b;
    auto threadMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    double cpu = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        double start = threadMicros();
        b.frame();
        cpu += threadMicros() - start;
    }
    state.counters["cpu_us_per_frame"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardFrameAfterAFramesPause)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Every frame of one reveal, from the tap until nothing animates (the cell's pop, its clues).
void BM_BoardRevealAllFrames(benchmark::State& state) {
    Board b;
    int frames = 0;
    for (auto _ : state) {
        engine::Vec2 cell = b.nextFilled();
        if (cell.x < 0) {
            state.SkipWithError("the board ran out of cells to reveal");
            break;
        }
        b.control->StartTouch(cell);
        b.control->EndTouch(cell);
        // The count restarts on each pass, so the counter reports the length of the last reveal,
        // not a sum.
        for (frames = 0; frames < 600 && (frames < 2 || b.scene->busy()); ++frames) b.frame();
    }
    state.counters["frames"] = frames;
}
// The count is fixed because every pass uses up a filled cell of the same board; a freely chosen
// count could run out of cells and end in the error above.
BENCHMARK(BM_BoardRevealAllFrames)->Unit(benchmark::kMillisecond)->Iterations(20);

// A whole board from its first reveal to the level-complete screen settled: the slowest
// frame (scene and drawing), which must stay under 16.7 ms.
void BM_BoardSolvedToLevelCompleteSlowestFrame(benchmark::State& state) {
    double slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        // Built inside the loop because solving uses the board up. Its set-up counts in the
        // benchmark's own time but not in slowest, which only timed() updates.
        Board b;
        auto timed = [&] {
            auto t0 = std::chrono::steady_clock::now();
            b.frame();
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            ++frames;
        };
        // Each reveal gets a single frame before the next tap, so animations can overlap and their
        // work can fall in the same frame.
        for (engine::Vec2 cell = b.nextFilled(); cell.x >= 0; cell = b.nextFilled()) {
            b.control->StartTouch(cell);
            b.control->EndTouch(cell);
            timed();
        }
        for (int i = 0; i < 300; ++i) timed();  // the reveal, the pause and the screen opening
        // Proves that the run really reached the end of the level; otherwise the slowest frame
        // would describe an unfinished board.
        auto* shown = b.scene->FindIncludingInactive("Canvas/UILevelComplete");
        if (!shown || !shown->activeInHierarchy()) {
            state.SkipWithError("the level-complete screen did not open");
            break;
        }
    }
    state.counters["slowest_frame_ms"] = slowest;
    // Frames add up over all passes and are divided to give frames per board, while slowest stays
    // the worst of all boards.
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardSolvedToLevelCompleteSlowestFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef NONOGRAM_EXE
void BM_ProcessHeadlessBoardToScreenshot(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "nonogram-bench-headless";
    std::vector<std::string> args{NONOGRAM_EXE,    "--headless",
                                  "--frames",      "1",
                                  "--start-board", "1",
                                  "--screenshot",  (dir / "shot.png").string(),
                                  "--assets",      NONOGRAM_ASSETS_DIR,
                                  "--data-dir",    (dir / "data").string()};
    // The pointers lead into the strings of args, so args must stay unchanged until the last
    // spawn. posix_spawn finds the end of the list by its null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        // Each run gets an empty data folder, so nothing saved by an earlier pass changes what the
        // game does; this file work is kept out of the time.
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state.ResumeTiming();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        // Waiting here makes the wall time cover the child's whole life. The child's own CPU time
        // does not appear in the benchmark's CPU column.
        waitpid(pid, &status, 0);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProcessHeadlessBoardToScreenshot)->Unit(benchmark::kMillisecond)->Iterations(20);
#endif

}  // namespace
