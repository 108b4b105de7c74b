// bench_engine.cpp: the cost of one frame of the engine's phases.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/sim/SimClock.h"

namespace {

class Ticker : public engine::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// 1,000 live components with a per-frame step and 1,000 running (endlessly looping) tweens.
void BM_FrameWith1000ComponentsAnd1000Tweens(benchmark::State& state) {
    platform::SimClock clock;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    engine::Scene scene(services);
    clock.beginFrame();
    for (int i = 0; i < 1000; ++i) {
        auto* obj = scene.CreateObject("cell");
        obj->AddComponent<Ticker>();
        engine::tween::LocalMoveTo(obj, {1, 1, 0}, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        clock.beginFrame();
        scene.Frame();
    }
    state.counters["tweens"] = static_cast<double>(scene.tweens().count());
}
BENCHMARK(BM_FrameWith1000ComponentsAnd1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
