// bench_sdkcore.cpp: one message broadcast to ten listeners on the bus, without and with a text argument.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/Messenger.h"

namespace {

using VelmorSDK::Messenger;

// Times Messenger::Broadcast with ten listeners, once with no argument and once with a string.
// Both benchmarks make a scene current, clear Messenger and add their listeners first, so the
// timed loop holds nothing but broadcasts. The listeners live in static state yet capture a local
// variable by reference, so the closing reset must come before the function returns.
void BM_BroadcastToTenListeners(benchmark::State& state) {
    platform::SimClock clock;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    engine::Scene scene(services);
    scene.makeCurrent();
    Messenger::ResetForTests();
    int calls = 0;
    for (int i = 0; i < 10; ++i) Messenger::AddListener("bench_plain", Callback<>([&calls] { ++calls; }));
    for (auto _ : state) Messenger::Broadcast("bench_plain");
    benchmark::DoNotOptimize(calls);
    Messenger::ResetForTests();
}
BENCHMARK(BM_BroadcastToTenListeners);

void BM_BroadcastTextToTenListeners(benchmark::State& state) {
    platform::SimClock clock;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    engine::Scene scene(services);
    scene.makeCurrent();
    Messenger::ResetForTests();
    // Summing the lengths gives the listeners a result that DoNotOptimize can keep alive.
    size_t total = 0;
    for (int i = 0; i < 10; ++i)
        Messenger::AddListener("bench_text", Callback<std::string>([&total](std::string s) { total += s.size(); }));
    const std::string level = "a level name longer than the small-string buffer";
    for (auto _ : state) Messenger::Broadcast("bench_text", level);
    benchmark::DoNotOptimize(total);
    Messenger::ResetForTests();
}
BENCHMARK(BM_BroadcastTextToTenListeners);

}  // namespace
