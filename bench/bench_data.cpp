// bench_data.cpp: the player record's save and read-back through the signed store, and the
// start-up load of the three level lists with a picture pair.
#include <benchmark/benchmark.h>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "game/Storage.h"
#include "screens/UIManage.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

namespace {

// Times two data paths over an in-memory preference store and the game's asset directory: writing
// and rereading the player record, and loading the level lists. BenchScene registers its services
// and wires the components before it makes the scene, then clears the static game state that an
// earlier benchmark may have left. The level-list benchmark clears InitScript again after each
// pass, so that one pass does not hand its state to the next.
struct BenchScene {
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::Settings settings;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    BenchScene() {
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Settings>(&settings);
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        InitScript::ResetForTests();
        GameUser::ResetForTests();
    }
    // The statics outlive this fixture. They are cleared here, before the members go, so that
    // selfInstance cannot carry a pointer into the next benchmark.
    ~BenchScene() {
        InitScript::ResetForTests();
        GameUser::ResetForTests();
        UIManage::selfInstance = nullptr;
        platform::Log::setEnabled(true);
    }
};

// A record in the middle of a 15-by-15 board: half its cells filled.
void BM_PlayerRecordSaveAndRead(benchmark::State& state) {
    BenchScene b;
    Storage::Init(Storage::SigningText());
    GameUser::Instance.Record = {3, 40, 61, 12, 0};
    // Columns 0, 2, ... 14 give 8 cells a row, so Data holds 120 positions of the 225.
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; c += 2) GameUser::Instance.Data.push_back({float(r), float(c)});
    for (auto _ : state) {
        GameUser::Save();
        benchmark::DoNotOptimize(GameUser::ReadFromLocal());
    }
}
BENCHMARK(BM_PlayerRecordSaveAndRead);

void BM_LevelListsLoad(benchmark::State& state) {
    BenchScene b;
    for (auto _ : state) {
        auto* object = b.scene->CreateObject("UIManage");
        UIManage* m = object->AddComponent<UIManage>();
        m->path = "levels/15X15";
        benchmark::DoNotOptimize(m->getTexture15(0));
        // Removing the object in the same pass keeps the scene from growing with the iteration
        // count. Creation and removal are both inside the timed part.
        b.scene->DestroyImmediate(object);
        InitScript::ResetForTests();
    }
}
BENCHMARK(BM_LevelListsLoad);

}  // namespace
