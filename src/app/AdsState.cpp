// AdsState.cpp: the snapshot member "ads" and the "ad" script command.
//   ad close                    closes the full-screen ad now (early for a playing video)
//   ad watch                    plays the full-screen ad to its end, then closes it
//   ad wait WHAT [SECONDS]      runs frames until WHAT holds (config, banner, fullscreen,
//                               nofullscreen, interstitial, video); fails after SECONDS (10)
//   ad interstitial             one attempt of the game's interstitial routine
//   ad video                    asks for a rewarded video; its completion is counted
#include "app/AdsState.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "screens/UIManage.h"
#include "screens/ads/InterstitalController.h"
#include "platform/AdNetworks.h"
#include "platform/Log.h"
#include "screens/UIDialog.h"
#include "sdk/ads/AdSdk.h"

namespace app {
namespace {

using VelmorSDK::AdSdk;

// Rewarded-video completions asked for with "ad video" that have run.
int gVideoCompletions = 0;

// A banner gets "edge" and no "secondsLeft"; every other kind gets "secondsLeft" and no "edge". A
// reader of the snapshot has to look at "kind" before asking for either.
nlohmann::json shownJson(const platform::AdDisplay::Shown& s) {
    nlohmann::json j = {
        {"network", s.network}, {"kind", s.kind}, {"placement", s.placement}, {"picture", s.hasPicture}};
    if (s.kind == "banner")
        j["edge"] = s.edge;
    else
        j["secondsLeft"] = s.secondsLeft;
    return j;
}

// Works without an AdSdk in the scene: the same top-level keys are written either way, with false,
// null, 0 or an empty list standing in, so a script can compare snapshots taken before and after
// the ads start.
nlohmann::json adsSnapshot(engine::Services& services, engine::Scene& scene) {
    nlohmann::json out = nlohmann::json::object();
    AdSdk* sdk = scene.FindObjectOfType<AdSdk>();
    out["isAdInited"] = sdk && sdk->isAdInited;
    out["configured"] = sdk && sdk->IsAdConfInited();
    // "config" is null until the controller holds a config object. That is a separate question
    // from "configured" above, which is the controller's own answer.
    if (sdk && sdk->adConfig) {
        auto& c = *sdk->adConfig;
        out["config"] = {{"providers", c.providers},
                         {"showBanner", c.showBanner},
                         {"showInterstitial", c.showInterstitial},
                         {"showRewardedVideo", c.showRewardedVideo},
                         {"showInterval", c.showInterval},
                         {"showVideoTimes", c.showVideoTimes},
                         {"menuVideoInterval", c.menuVideoInterval},
                         {"delay", c.delay},
                         {"isInit", c.isInit}};
    } else {
        out["config"] = nullptr;
    }
    nlohmann::json list = nlohmann::json::array();
    if (sdk)
        for (auto& ad : sdk->adList)
            list.push_back({{"name", ad->ToString()},
                            {"bannerLoaded", ad->IsBannerLoaded()},
                            {"interstitialLoaded", ad->IsInterstitalLoaded()},
                            {"videoLoaded", ad->IsVideoLoaded()},
                            {"priorityBanner", ad->priorityBanner},
                            {"priorityInterstitial", ad->priorityInterstitial},
                            {"priorityVideo", ad->priorityVideo},
                            {"bannerFailedTimes", ad->bannerFailedTimes},
                            {"interstitialFailedTimes", ad->interstitialFailedTimes},
                            {"rewardVideoFailedTimes", ad->rewardVideoFailedTimes}});
    out["adList"] = list;
    // Both arms are spelled as json because the conditional operator needs one common type; the
    // default-constructed one is written as null when no banner is current.
    out["currentBanner"] =
        sdk && sdk->currentBanner ? nlohmann::json(sdk->currentBanner->ToString()) : nlohmann::json();
    out["PopVideoTimes"] = sdk ? sdk->PopVideoTimes : 0;
    // These starting values are also the answer when no AdDisplay service is provided, so an empty
    // "banners" does not prove that a display exists.
    nlohmann::json screen = {{"banners", nlohmann::json::array()}, {"fullScreen", nullptr}};
    if (auto* display = services.find<platform::AdDisplay>()) {
        for (auto& b : display->banners()) screen["banners"].push_back(shownJson(b));
        if (auto f = display->fullScreen()) screen["fullScreen"] = shownJson(*f);
    }
    // The tests run left to right, each guarding the pointer the next one follows; a missing
    // screen or panel reads as not loading.
    bool loading = UIManage::selfInstance && UIManage::selfInstance->uiLoadingAds &&
                   UIManage::selfInstance->uiLoadingAds->gameObject()->activeSelf();
    screen["loadingAds"] = loading;
    out["onScreen"] = screen;
    auto* controller = scene.FindObjectOfType<InterstitalController>();
    out["interstitialAttempts"] = controller ? controller->times : 0;
    out["cancelMessages"] = controller ? controller->cancelMessagesHeard : 0;
    // This counter belongs to the process, not to the scene, and nothing in this file resets it,
    // so compare two snapshots rather than expecting it to start from 0 in a new scene.
    out["videoCompletions"] = gVideoCompletions;
    return out;
}

// What "ad wait" can wait for.
constexpr std::string_view kConditions[] = {"config", "banner", "fullscreen", "nofullscreen", "interstitial", "video"};

// Looks up the display and the controller on each call, so a wait notices one that appears while
// frames run. With neither present every condition is false except "nofullscreen", which holds
// when there is no display at all.
bool condition(engine::App& app, const std::string& what) {
    auto* display = app.scene().services().find<platform::AdDisplay>();
    AdSdk* sdk = app.scene().FindObjectOfType<AdSdk>();
    if (what == "config") return sdk && sdk->IsAdConfInited();
    if (what == "banner") return display && !display->banners().empty();
    if (what == "fullscreen") return display && display->fullScreen().has_value();
    if (what == "nofullscreen") return !display || !display->fullScreen().has_value();
    // One loaded network is enough; the others in the list may still be empty or failing.
    if (what == "interstitial") {
        if (sdk)
            for (auto& ad : sdk->adList)
                if (ad->IsInterstitalLoaded()) return true;
        return false;
    }
    return what == "video" && sdk && sdk->IsVideoReady();
}

constexpr const char* kAdUsage = "ad wants close, watch, interstitial, video or wait WHAT [SECONDS]";

// "ad close|watch|interstitial|video", or "ad wait WHAT [SECONDS]" on a known condition.
bool adShape(const std::vector<std::string>& args, std::string& error) {
    // An empty argument list becomes an empty word, which matches no form and so ends at the usage
    // error instead of reading args[0].
    const std::string what = args.empty() ? "" : args[0];
    if (args.size() == 1 && (what == "close" || what == "watch" || what == "interstitial" || what == "video"))
        return true;
    // The count includes the word "wait" itself: "ad wait banner" has 2 arguments and "ad wait
    // banner 5" has 3, with the seconds at index 2.
    if (what == "wait" && (args.size() == 2 || args.size() == 3)) {
        if (std::find(std::begin(kConditions), std::end(kConditions), args[1]) == std::end(kConditions)) {
            error = "ad wait: unknown condition '" + args[1] +
                    "' (config, banner, fullscreen, nofullscreen, interstitial, video)";
            return false;
        }
        // Only the verdict matters here; the parsed limit is dropped, and adCommand reads it again
        // when the command runs.
        double limit = 10;
        return engine::waitSeconds(args, 2, "ad", limit, error);
    }
    error = kAdUsage;
    return false;
}

// Expects arguments that adShape has accepted: args[0] is read without a size check, and any word
// not handled by the earlier branches is treated as "wait", with args[1] as its condition.
bool adCommand(engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
    auto* display = a.app().scene().services().find<platform::AdDisplay>();
    const std::string& what = args[0];
    if (what == "close" || what == "watch") {
        // A missing display and a display call that returns false give the same error.
        bool done = display && (what == "close" ? display->CloseFullScreen() : display->WatchFullScreenToEnd());
        if (!done) error = "no full-screen ad on show";
        return done;
    }
    // Success means only that a controller was there to ask. Whether an ad came up has to be
    // checked separately, for example with "ad wait fullscreen".
    if (what == "interstitial") {
        auto* controller = InterstitalController::Instance();
        if (controller)
            controller->ShowInterstitial();
        else
            error = "no interstitial controller";
        return controller != nullptr;
    }
    if (what == "video") {
        auto* sdk = AdSdk::Instance();
        if (!sdk) {
            error = "no ad controller";
            return false;
        }
        // The command succeeds as soon as the request is made, whether or not the completion has
        // run. The callback captures nothing, so it does not depend on this command's arguments
        // still existing when it is called; its effect shows up as "videoCompletions" in the
        // snapshot.
        sdk->ShowRewardedVideo([] {
            ++gVideoCompletions;
            platform::Log::info("script: rewarded video completion ran");
        });
        return true;
    }
    double limit = 10;
    if (!engine::waitSeconds(args, 2, "ad", limit, error)) return false;
    // The condition is tested through references to this call's own arguments, so it must not be
    // kept after the wait returns. The last text names the wait by its condition, such as "ad wait
    // banner".
    return engine::stepFramesUntil(
        a, [&] { return condition(a.app(), args[1]); }, limit, "ad wait " + args[1], error);
}

}  // namespace

void registerAdScriptCommands(engine::ScriptCommands& commands) {
    commands.add("ad", {"ad close|watch|interstitial|video|wait WHAT [SECONDS]", adShape, adCommand});
}

// The registered function keeps a pointer to the services and a reference to the scene, and reads
// both each time a snapshot is taken. Both must therefore outlive their use by the registry.
void registerAdSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene) {
    engine::Services* s = &services;
    snapshot.add("ads", [s, &scene] { return adsSnapshot(*s, scene); });
}

}  // namespace app
