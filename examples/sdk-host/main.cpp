// main.cpp: the smallest host of the maker's SDK. It wires the platform services the SDK
// reaches for (clock, random numbers, resources, settings, host, preference store, HTTP,
// remote settings, the three ad networks), starts the SDK as a game does (watch check, then
// the remote ad configuration, then one adapter per provider), asks the mediation for an
// interstitial, closes it as a player would, and prints what it got at each step.
//
//   sdk-host --host http://127.0.0.1:PORT [--data-dir DIR] [--assets DIR] [--timeout SECONDS] [--log]
//
// Exit status 0 once a banner has been on screen and an interstitial shown and closed; 1 when the SDK did not get
// that far within the time-out (the line says which step is missing); 2 for a bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "backends/crypto/InstallCrypto.h"
#include "backends/curl/InstallCurl.h"
#include "backends/sandbox/InstallSandbox.h"
#include "backends/sqlite/InstallSqlite.h"
#include "engine/App.h"
#include "engine/AppContext.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/HttpPump.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/AdNetworks.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"
#include "sdk/SdkComponents.h"
#include "sdk/ads/AdAdmob.h"
#include "sdk/ads/AdFacebook.h"
#include "sdk/ads/AdInitObject.h"
#include "sdk/ads/AdLogicManager.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/AdU3d.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/core/Messenger.h"

namespace {

using VelmorSDK::AdBase;
using VelmorSDK::AdSdk;
using VelmorSDK::Messenger;

struct Options {
    std::string host;
    std::filesystem::path dataDir;
    std::filesystem::path assets = SDK_HOST_ASSETS;
    double timeoutSeconds = 30;
    bool log = false;
};

int usage(const char* why) {
    std::fprintf(
        stderr,
        "sdk-host: %s\nusage: sdk-host --host URL [--data-dir DIR] [--assets DIR] [--timeout SECONDS] [--log]\n", why);
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--log")
            o.log = true;
        else if (arg == "--host" && hasValue)
            o.host = argv[++i];
        else if (arg == "--data-dir" && hasValue)
            o.dataDir = argv[++i];
        else if (arg == "--assets" && hasValue)
            o.assets = argv[++i];
        else if (arg == "--timeout" && hasValue)
            o.timeoutSeconds = std::atof(argv[++i]);
        else
            return false;
    }
    return !o.host.empty() && o.timeoutSeconds > 0;
}

// What the SDK has reached so far, filled by the bus listeners and the frame loop.
struct Progress {
    bool watchPrinted = false;
    bool configPrinted = false;
    std::set<std::string> adapters;
    AdBase* interstitialReady = nullptr;
    bool asked = false;
    bool shown = false;
    bool closed = false;
    bool bannerPrinted = false;
    int cancels = 0;

    const char* missing() const {
        if (!watchPrinted) return "no answer from the watch check";
        if (!configPrinted) return "no remote ad configuration";
        if (adapters.empty()) return "no ad adapter announced";
        if (!interstitialReady) return "no interstitial loaded";
        if (!shown) return "the interstitial was not shown";
        if (!closed) return "the interstitial did not report its close";
        if (!bannerPrinted) return "no banner on screen";
        return "nothing";
    }
};

void printConfig(AdSdk& sdk) {
    for (const char* key : {"ad_provider", "ad_opts", "full_opts_extra"})
        std::printf("remote configuration: %s = %s\n", key, sdk.adConfig->GetValue(key).c_str());
    std::printf("remote configuration: app_opts = %s\n", sdk.GetOnlineParam("app_opts").c_str());
    std::printf("remote configuration: providers =");
    for (const auto& name : sdk.adConfig->providers) std::printf(" %s", name.c_str());
    std::printf(", interstitial every %d attempts\n", sdk.adConfig->showInterval);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage("--host names the maker's servers (http://127.0.0.1:PORT)");
    std::error_code ec;
    if (o.dataDir.empty()) o.dataDir = std::filesystem::temp_directory_path() / "sdk-host-data";
    std::filesystem::create_directories(o.dataDir, ec);
    if (!std::filesystem::is_directory(o.dataDir, ec)) return usage("the data folder cannot be made");

    // The SDK logs through the platform log; its lines go to standard error with --log.
    platform::Log::setVerbose(o.log);

    // 1. What every host provides itself: settings, clock, random numbers, resources, host.
    std::string base = o.host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    platform::Settings settings;
    settings.set("assetHost", base);
    settings.set("watchEndpoint", base + "/watch/cat.php");
    settings.set("remoteSettingsUrl", base + "/remote_settings.json");
    settings.set("csvFolder", "remote_config");

    engine::Services services;
    platform::SystemClock clock;
    platform::Pcg32 random(static_cast<uint64_t>(clock.utcNow() * 1000.0));
    platform::FileResources resources(o.assets);
    platform::SimHost host;
    host.appId = "com.velmor.nonogram";
    host.dataPath = o.dataDir;
    engine::ComponentRegistry components;
    services.provide<platform::Settings>(&settings);
    services.provide<platform::Clock>(&clock);
    services.provide<platform::Random>(&random);
    services.provide<platform::Resources>(&resources);
    services.provide<platform::Host>(&host);
    services.provide<engine::ComponentRegistry>(&components);
    engine::registerEngineComponents(components);
    VelmorSDK::registerSdkComponents(components);

    // 2. The SDK's optional back ends: MD5, the store, HTTP with remote settings, ad networks.
    engine::AppContext ctx{services, settings, o.assets, o.dataDir, platform::PlatformKind::Android, true, {}};
    try {
        platform::installCrypto();
        platform::installSqlitePreferences(ctx);  // <data-dir>/prefs.sqlite
        platform::installCurl(ctx);
        platform::installSandboxAdNetworks(ctx);  // needs the HTTP client and the clock first
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sdk-host: start-up failed: %s\n", e.what());
        return 2;
    }
    auto* http = services.find<platform::Http>();
    auto* display = services.find<platform::AdDisplay>();

    Progress progress;
    int rc = 0;
    {
        engine::App app(services, nullptr);
        app.screen().width = 540;  // a phone's portrait canvas for the ads to lay out on
        app.screen().height = 960;
        engine::HttpPump::AddTo(app.scene());
        engine::GameObject* canvas = app.scene().CreateObject("Canvas");

        // 3. The host's half of the mediation: it builds the network adapters the SDK announces
        // ("own", the cross-promotion, is the SDK's) and hears every ad event.
        VelmorSDK::Callback<VelmorSDK::AdInitObject> onInit = [&](VelmorSDK::AdInitObject init) {
            std::unique_ptr<AdBase> adapter;
            if (init.adName == "admob")
                adapter = std::make_unique<VelmorSDK::AdAdmob>();
            else if (init.adName == "fb")
                adapter = std::make_unique<VelmorSDK::AdFacebook>();
            else if (init.adName == "u3d")
                adapter = std::make_unique<VelmorSDK::AdU3d>();
            if (!adapter) return;
            std::printf("mediation: adapter %s\n", init.adName.c_str());
            progress.adapters.insert(init.adName);
            adapter->Init(init.canvasGo, init.adConfig, init.gdprConsent, init.OnAdEvent);
            if (auto* sdk = AdSdk::Instance()) sdk->SetAdList(std::move(adapter));
        };
        VelmorSDK::Callback<AdBase*, AdBase::AdEvent> onEvent = [&](AdBase* adapter, AdBase::AdEvent event) {
            std::string name = adapter ? adapter->ToString() : "?";
            std::printf("ad event: %s %s\n", name.c_str(), AdBase::EventName(event));
            if (event == AdBase::AdEvent::interstitial_loaded && !progress.interstitialReady)
                progress.interstitialReady = adapter;
            if (event == AdBase::AdEvent::interstitial_closed && progress.shown) progress.closed = true;
        };
        VelmorSDK::Callback<> onCancel = [&] { ++progress.cancels; };
        Messenger::AddListener(AdSdk::MESSAGE_ADSDK_INIT, onInit);
        Messenger::AddListener(AdSdk::MESSAGE_ADSDK_EVENT, onEvent);
        Messenger::AddListener(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, onCancel);

        // 4. The SDK's start-up: packaged configuration, watch check, then the mediation.
        VelmorSDK::AdLogicManager::Instance()->InitAds(canvas);

        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.timeoutSeconds);
        // Banners and interstitials load independently: the run ends once both have been seen.
        while (!(progress.closed && progress.bannerPrinted) && std::chrono::steady_clock::now() < deadline) {
            app.Frame();
            auto* dog = VelmorSDK::WatchDog::Instance();
            if (!progress.watchPrinted && dog && dog->isInit()) {
                progress.watchPrinted = true;
                std::printf("watch check: answered, isDog=%d isTeu=%d\n", dog->isDog(), dog->isTeu());
                if (dog->isDog()) break;  // a flagged installation never starts the mediation
            }
            auto* sdk = AdSdk::Instance();
            if (!progress.configPrinted && sdk && sdk->IsAdConfInited()) {
                progress.configPrinted = true;
                printConfig(*sdk);
            }
            if (!progress.bannerPrinted && display && !display->banners().empty()) {
                progress.bannerPrinted = true;
                auto banner = display->banners().front();
                std::printf("banner shown: %s %s at the %s\n", banner.network.c_str(), banner.placement.c_str(),
                            banner.edge.c_str());
            }
            if (sdk && progress.interstitialReady && !progress.asked) {
                progress.asked = true;
                std::printf("mediation: asking for an interstitial\n");
                sdk->ShowInterstitial();
            }
            if (display && !progress.shown) {
                if (auto shown = display->fullScreen()) {
                    progress.shown = true;
                    std::printf("ad shown: %s %s %s\n", shown->network.c_str(), shown->kind.c_str(),
                                shown->placement.c_str());
                    display->CloseFullScreen();  // the player closes it
                }
            }
            if (progress.asked && !progress.shown && progress.cancels > 0) {
                // Refused (the pacing or the chosen network let go of its ad): ask again.
                progress.cancels = 0;
                progress.asked = false;
            }
            http->Wait(16);  // about the frame rate; returns early on network activity
        }

        Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_INIT, onInit);
        Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_EVENT, onEvent);
        Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, onCancel);
        app.scene().ApplicationQuit();
        if (progress.closed && progress.bannerPrinted) {
            std::printf("sdk-host: done\n");
        } else {
            std::printf("sdk-host: gave up after %g s: %s\n", o.timeoutSeconds, progress.missing());
            rc = 1;
        }
    }
    std::fflush(stdout);
    return rc;
}
