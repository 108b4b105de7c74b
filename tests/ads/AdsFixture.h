// AdsFixture.h: a headless scene for the ad mediation: virtual time, an in-memory store,
// remote parameters the test sets, a random source the test steers, the scripted ad networks,
// and recorders for the bus messages and log lines the ads produce.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Analytics.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/RemoteSettings.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "backends/sandbox/ScriptedAdNetworks.h"
#include "platform/sim/SimClock.h"
#include "sdk/ads/AdBase.h"
#include "sdk/ads/AdConfig.h"
#include "sdk/ads/AdInitObject.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/config/RemoteConfigProvider.h"
#include "sdk/config/RemoteSettingsConfig.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/SingletonBase.h"
#include "sdk/core/Utils.h"
#include "support/SdkState.h"
#include "support/Wiring.h"

namespace adstest {

using VelmorSDK::AdBase;
using Ev = VelmorSDK::AdBase::AdEvent;

// Remote parameters as a map the test edits.
class FakeRemoteSettings : public platform::RemoteSettings {
public:
    std::map<std::string, std::string> params;
    std::string GetString(const std::string& key) override {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    }
    ListenerId AddUpdatedListener(Listener) override { return ++listeners; }
    void RemoveUpdatedListener(ListenerId) override {}
    std::map<std::string, std::string> values() override { return params; }
    ListenerId listeners = 0;
};

// Hands out queued numbers first, then a fixed generator's.
class SteeredRandom : public platform::Random {
public:
    void seed(uint64_t s) override { fallback.seed(s); }
    uint32_t next() override {
        if (queue.empty()) return fallback.next();
        uint32_t v = queue.front();
        queue.pop_front();
        return v;
    }
    // Makes the next range(0, total) give r.
    void nextRange(int r, int total) {
        queue.push_back(static_cast<uint32_t>(((uint64_t(r) << 32) + total - 1) / total));
    }
    std::deque<uint32_t> queue;
    platform::Pcg32 fallback{7};
};

// An adapter whose loaded flags the test sets; it records what it was asked.
class FakeAdapter : public AdBase {
public:
    explicit FakeAdapter(std::string n) : name(std::move(n)) {}
    std::string ToString() const override { return name; }
    bool IsBannerLoaded() override { return banner; }
    bool IsInterstitalLoaded() override { return interstitial; }
    bool IsVideoLoaded() override { return video; }
    void ShowBanner() override { ++bannerShows, bannerVisible = true; }
    void HideBanner() override { ++bannerHides, bannerVisible = false; }
    void ShowInterstitial() override { ++interstitialShows; }
    void ShowRewardedVideo() override { ++videoShows; }
    void SetMute() override { ++mutes; }

    std::string name;
    bool banner = false, interstitial = false, video = false, bannerVisible = false;
    int bannerShows = 0, bannerHides = 0, interstitialShows = 0, videoShows = 0, mutes = 0;
};

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() : resources(NONOGRAM_ASSETS_DIR) {
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Settings>(&settings);
        services.provide<platform::RemoteSettings>(&remote);
        services.provide<platform::Random>(&random);
        services.provide<platform::Analytics>(&analytics);
        services.provide<platform::admob::MobileAds>(&admob);
        services.provide<platform::audience::AudienceNetwork>(&audience);
        services.provide<platform::unityads::Advertisement>(&unity);
        testwiring::resetSdkState();
        VelmorSDK::Utils::ResetForTests();
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        platform::Log::setSink([this](platform::LogLevel, std::string_view text) { logged.emplace_back(text); });
        testwiring::wire(services, components);
        freshScene();
    }
    // A new scene with no singletons and a clean bus (process-wide state otherwise carries
    // from one case of a table to the next).
    void freshScene() {
        scene.reset();
        VelmorSDK::Messenger::ResetForTests();
        VelmorSDK::ResetAllSingletonsForTests();
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        cancels = 0;
        delivered.clear();
        cancelListener = [this] { ++cancels; };
        VelmorSDK::Messenger::AddListener(VelmorSDK::AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, cancelListener);
        eventListener = [this](AdBase* a, Ev e) { delivered.emplace_back(a, e); };
        VelmorSDK::Messenger::AddListener(VelmorSDK::AdSdk::MESSAGE_ADSDK_EVENT, eventListener);
    }
    ~AdsFixture() override {
        scene.reset();
        platform::Log::setSink({});
        platform::Log::setEcho(true);
        testwiring::resetSdkState();
    }

    void frame() {
        clock.beginFrame();
        scene->Frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool sawLog(const std::string& line) const {
        for (auto& l : logged)
            if (l == line || l == "[VelmorSDK]:" + line) return true;
        return false;
    }
    int countLog(const std::string& line) const {
        int n = 0;
        for (auto& l : logged)
            if (l == line || l == "[VelmorSDK]:" + line) ++n;
        return n;
    }

    // The full configuration the controller tests start from: every ad kind on, pacing 3.
    void standardParams() {
        remote.params = {{"ad_provider", "admob=1;fb=1"},
                         {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1"},
                         {"full_opts_extra", "times=3;video_cap=100;video_menu=10;delay=0"}};
    }
    // A controller with a ready configuration from the current parameters and the watch
    // check passed, as after start-up, without adapters.
    VelmorSDK::AdSdk& readySdk() {
        VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
        auto* sdk = VelmorSDK::AdSdk::Instance();
        sdk->isAdInited = true;
        sdk->pauseDT = sdk->lastDT = clock.localDateTime();
        sdk->adConfig = std::make_unique<VelmorSDK::AdConfig>(services);
        sdk->adConfig->Init();
        return *sdk;
    }
    FakeAdapter& addFake(VelmorSDK::AdSdk& sdk, const std::string& name, int pb, int pi, int pv) {
        auto a = std::make_unique<FakeAdapter>(name);
        a->priorityBanner = pb;
        a->priorityInterstitial = pi;
        a->priorityVideo = pv;
        a->eventCallback = sdk.AdEventEntry();
        FakeAdapter& ref = *a;
        sdk.SetAdList(std::move(a));
        return ref;
    }

    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources;
    platform::SimHost host;
    platform::Settings settings;
    FakeRemoteSettings remote;
    SteeredRandom random;
    platform::RecordingAnalytics analytics;
    platform::sandbox::ScriptedAdMob admob;
    platform::sandbox::ScriptedAudience audience;
    platform::sandbox::ScriptedUnityAds unity;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::string> logged;
    int cancels = 0;
    std::vector<std::pair<AdBase*, Ev>> delivered;
    VelmorSDK::Callback<> cancelListener;
    VelmorSDK::Callback<AdBase*, Ev> eventListener;
};

// Records the events an adapter raises, in order.
struct EventLog {
    std::vector<Ev> events;
    AdBase::EventCallback callback() {
        return [this](AdBase*, Ev e) { events.push_back(e); };
    }
};

}  // namespace adstest
