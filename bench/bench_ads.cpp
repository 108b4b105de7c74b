// bench_ads.cpp: the ad mediation's hot paths: parsing a 1 KiB option list, one weighted
// choice over four loaded adapters, one banner refresh over four adapters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/sim/SimClock.h"
#include "sdk/ads/AdConfig.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/SingletonBase.h"

namespace {

using VelmorSDK::AdBase;
using VelmorSDK::AdSdk;

// Times the ad controller with stub adapters in place of real ad networks, so the figures cover
// its own choosing and refreshing. Mediation registers simulated services, takes a fresh AdSdk and
// hands it four adapters that report banner, interstitial and video as loaded; two benchmarks then
// call that controller in a loop. The parsing benchmark needs no controller: it passes a text it
// builds to the static ParserParams. The messenger and the SDK singletons outlive any one fixture,
// so they are reset at both ends, and two fixtures must not be alive together.
class LoadedAdapter : public AdBase {
public:
    explicit LoadedAdapter(std::string n) : name_(std::move(n)) {}
    std::string ToString() const override { return name_; }
    bool IsBannerLoaded() override { return true; }
    bool IsInterstitalLoaded() override { return true; }
    bool IsVideoLoaded() override { return true; }

private:
    std::string name_;
};

// A controller with a ready configuration and four loaded adapters, logging off. The scene
// reads its clock when it is made, so the clock is provided first.
struct Mediation {
    // The comma operator registers the clock inside the scene's own initialiser. This relies on
    // services and clock being declared above scene, which means they are already constructed
    // here.
    Mediation() : scene((services.provide<platform::Clock>(&clock), services)) {
        services.provide<platform::Host>(&host);
        services.provide<platform::Random>(&random);
        services.provide<platform::PreferenceStore>(&prefs);
        scene.makeCurrent();
        platform::Log::setEnabled(false);
        VelmorSDK::Messenger::ResetForTests();
        VelmorSDK::ResetAllSingletonsForTests();
        VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
        sdk = AdSdk::Instance();
        sdk->adConfig = std::make_unique<VelmorSDK::AdConfig>(services);
        sdk->adConfig->isInit = true;
        sdk->adConfig->showBanner = sdk->adConfig->showInterstitial = true;
        const char* names[] = {"admob", "fb", "u3d", "own"};
        for (int i = 0; i < 4; ++i) {
            auto a = std::make_unique<LoadedAdapter>(names[i]);
            // Priorities follow the list order for both formats: admob gets 1, own gets 4. They
            // are set before the move, which leaves a empty.
            a->priorityBanner = a->priorityInterstitial = i + 1;
            sdk->SetAdList(std::move(a));
        }
    }
    // A destructor's body runs before the members are destroyed, so the singletons are reset while
    // the scene and services still exist.
    ~Mediation() {
        VelmorSDK::Messenger::ResetForTests();
        VelmorSDK::ResetAllSingletonsForTests();
    }
    engine::Services services;
    platform::SimClock clock;
    platform::SimHost host;
    platform::Pcg32 random{3};
    platform::MemoryPreferenceStore prefs;
    engine::Scene scene;
    AdSdk* sdk = nullptr;
};

void BM_ParserParams1KiB(benchmark::State& state) {
    platform::Log::setEnabled(false);
    std::string text;
    // Stops at the first size of 1024 or more, so the text ends slightly over 1 KiB; i = 2 adds
    // "provider2_b=14;".
    for (int i = 0; text.size() < 1024; ++i)
        text += "provider" + std::to_string(i) + "_b=" + std::to_string(i * 7) + ";";
    for (auto _ : state) benchmark::DoNotOptimize(VelmorSDK::AdConfig::ParserParams(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParserParams1KiB);

void BM_WeightedChoiceOverFourAdapters(benchmark::State& state) {
    Mediation m;
    for (auto _ : state) benchmark::DoNotOptimize(m.sdk->ChooseWeighted(false));
}
BENCHMARK(BM_WeightedChoiceOverFourAdapters);

void BM_BannerRefreshOverFourAdapters(benchmark::State& state) {
    Mediation m;
    for (auto _ : state) m.sdk->DoShowBanner();
    benchmark::DoNotOptimize(m.sdk->currentBanner);
}
BENCHMARK(BM_BannerRefreshOverFourAdapters);

}  // namespace
