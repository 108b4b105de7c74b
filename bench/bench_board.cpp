// bench_board.cpp: a right move on a 15-by-15 board (the move, Full, isFinish, clue dimming),
// tearing down and setting up a 15-by-15 board from its pictures, and one frame of the full
// 15-by-15 colour reveal (225 running tweens).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Blocks.h"
#include "game/BoardStarter.h"
#include "game/GameControl.h"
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

namespace {

struct Game {
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::SimHost host;
    platform::RecordingAudio audio;
    platform::Settings settings;
    engine::Input input;
    engine::Screen screen;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    GameControl* board = nullptr;

    Game() {
        platform::Log::setEcho(false);
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Audio>(&audio);
        services.provide<platform::Settings>(&settings);
        services.provide<engine::Input>(&input);
        services.provide<engine::Screen>(&screen);
        testwiring::wire(services, components);
        VelmorSDK::ResetAllSingletonsForTests();
        GameUser::ResetForTests();
        InitScript::ResetForTests();
        Storage::ResetForTests();
        UIManage::selfInstance = nullptr;
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();
        scene->LoadScene("scenes/main");
        board = scene->Find("GameControl")->GetComponent<GameControl>();
        frame();
    }
    ~Game() {
        scene.reset();
        VelmorSDK::ResetAllSingletonsForTests();
        UIManage::selfInstance = nullptr;
    }
    void frame() {
        clock.beginFrame();
        input.BeginFrame({});
        scene->Frame();
    }
    void newHardBoard() {
        board->CleabBoard();
        board->ClearTip();
        BoardStarter::StartNewBoard(*scene, 3);
    }
};

void BM_RightMove15(benchmark::State& state) {
    Game g;
    g.newHardBoard();
    std::vector<std::pair<int, int>> filled;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            if (g.board->GetPiece(r, c, "bench")->solution == 2) filled.push_back({r, c});
    filled.pop_back();  // never the last one: that would start the reveal
    size_t i = 0;
    for (auto _ : state) {
        if (i == filled.size()) {
            state.PauseTiming();
            g.newHardBoard();
            i = 0;
            state.ResumeTiming();
        }
        auto [r, c] = filled[i++];
        g.board->StartTouch({static_cast<float>(c), static_cast<float>(r)});
        state.PauseTiming();
        g.frame();  // the flashes a move starts run out between moves, as in play
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RightMove15)->Unit(benchmark::kMicrosecond);

void BM_SetUp15(benchmark::State& state) {
    Game g;
    g.newHardBoard();
    for (auto _ : state) {
        g.newHardBoard();
        state.PauseTiming();
        g.frame();  // settles the zero-length colour resets of the reused cells
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetUp15)->Unit(benchmark::kMicrosecond);

void BM_RevealFrame15(benchmark::State& state) {
    Game g;
    g.newHardBoard();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& line : g.board->pieces)
            for (Blocks* b : line) {
                b->killTweens();
                b->fadeEnd = false;
            }
        g.board->starColor(7, 7);
        g.board->starFade = true;
        g.frame();              // the tweens start counting in the frame after they were made
        g.clock.setStep(0.15);  // every ring past its delay (at most 7 * 0.02 s): all 225 run
        g.frame();
        g.clock.setStep(1.0 / 60.0);
        state.ResumeTiming();
        g.frame();
    }
}
BENCHMARK(BM_RevealFrame15)->Unit(benchmark::kMicrosecond);

}  // namespace
