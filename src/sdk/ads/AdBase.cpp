// AdBase.cpp: reading an adapter's ids and priorities, the start-up requests, the retry rule.
#include "sdk/ads/AdBase.h"

#include "sdk/ads/AdConfig.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

namespace {
// Holds the start-up and the bookkeeping that ad adapters share. Init resets the state, reads ids
// and priorities from AdConfig under keys built from ToString(), and ends in OnInit, which
// requests each ad format that is switched on and has a priority above zero. Subclasses do the
// network work, report through SafeCallback and ask OnLoadFailed whether to try again.
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

std::string AdBase::ToString() const { return "adbase"; }

void AdBase::ChangeParent(engine::GameObject* parent) { goParent = parent; }

// Comes from the config, so it is null until Init has received one.
const engine::Services* AdBase::services() const { return adConf ? &adConf->services() : nullptr; }

void AdBase::Init(engine::GameObject* parent, AdConfig* conf, bool gdprState, EventCallback callback) {
    // Stored first because OnInit, at the end of this method, already sends events through it.
    eventCallback = std::move(callback);
    // Counts and loaded flags start over on each Init, but ids and priorities keep their earlier
    // values where the config gives none.
    bannerFailedTimes = interstitialFailedTimes = rewardVideoFailedTimes = 0;
    bannerLoaded = interstitialLoaded = false;
    goParent = parent;
    gdprAgreeState = gdprState;
    adConf = conf;
    GetPriority(conf);

    std::string name = ToString();
    if (conf) {
        // For the adapter "admob" this reads the list "admob_ids" with the keys "admob_b",
        // "admob_f" and "admob_v"; "app_key" carries no prefix.
        for (auto& [key, value] : conf->GetAdConfiguration(name + "_ids")) {
            if (value.empty()) continue;  // an empty value never overwrites an id
            if (key == name + "_b")
                idBanner = value;
            else if (key == name + "_f")
                idInterstitail = value;
            else if (key == name + "_v")
                idVideo = value;
            else if (key == "app_key")
                appKey = value;
        }
    }
    Utils::Log("AdSdk Init " + name + ", conf.showBanner: " + boolText(conf && conf->showBanner) +
               ", conf.showInterstitial: " + boolText(conf && conf->showInterstitial) +
               ", conf.showRewardedVideo: " + boolText(conf && conf->showRewardedVideo));
    OnInit();
}

void AdBase::GetPriority(AdConfig* conf) {
    std::string name = ToString();
    if (conf) {
        // A missing key leaves the field as it was, and of duplicate keys the last one wins. A
        // value that cannot be read as a number becomes 0, which keeps OnInit from requesting that
        // format.
        auto read = [](const OptionList& opts, const std::string& key, int& field) {
            for (auto& [k, v] : opts)
                if (k == key) field = AdConfig::ReadInt(v).value_or(0);
        };
        read(conf->GetBannerOpts(), name + "_b", priorityBanner);
        read(conf->GetInterstitialOpts(), name + "_f", priorityInterstitial);
        read(conf->GetVideoOpts(), name + "_v", priorityVideo);
    }
    Utils::Log("AdSdk GetPriority " + name + " priorityBanner = " + std::to_string(priorityBanner) +
               ", priorityInterstitial = " + std::to_string(priorityInterstitial) +
               ", priorityVideo = " + std::to_string(priorityVideo));
}

void AdBase::OnInit() {
    Utils::Log("AdSdk Init " + ToString() + ", appKey: " + appKey + ", idInterstitail: " + idInterstitail +
               ", priorityInterstitial = " + std::to_string(priorityInterstitial) + ", idVideo: " + idVideo +
               ", priorityVideo = " + std::to_string(priorityVideo));
    // Without a config there are no switches to consult, so nothing is requested.
    if (!adConf) return;
    if (adConf->showBanner && priorityBanner > 0) {
        // The request event goes out before the request itself, so it precedes a loaded or failed
        // event even if the network answers within the call.
        SafeCallback(AdEvent::banner_request);
        RequestBanner();
    }
    if (adConf->showInterstitial && priorityInterstitial > 0) {
        SafeCallback(AdEvent::interstitial_request);
        RequestInterstitial();
    }
    if (adConf->showRewardedVideo && priorityVideo > 0) {
        SafeCallback(AdEvent::rewardvideo_request);
        RequestVideo();
    }
}

void AdBase::SafeCallback(AdEvent event) {
    if (eventCallback) eventCallback(this, event);
}

// Tests the count before raising it, so maxRetryTimes is the number of retries after the first
// failure: with 2, the failures at counts 0 and 1 are retried and the one at 2 is not. The
// caller's counter goes up either way and starts again only when the caller resets it.
bool AdBase::OnLoadFailed(int& failedTimes) {
    bool retry = failedTimes < maxRetryTimes;
    ++failedTimes;
    return retry;
}

const char* AdBase::EventName(AdEvent event) {
    // Indexed by the enum's numeric value, so the order must match AdEvent; a new event needs its
    // name here and a higher bound below.
    static const char* const names[] = {
        "banner_loaded",       "banner_failed",        "interstitial_loaded", "interstitial_failed",
        "interstitial_opened", "interstitial_closed",  "rewardvideo_loaded",  "rewardvideo_failed",
        "rewardvideo_opened",  "rewardvideo_finished", "rewardvideo_closed",  "interstitial_request",
        "rewardvideo_request", "banner_request",       "ad_will_open",        "ad_closed"};
    int i = static_cast<int>(event);
    // The range test keeps a value outside the table from reading past it and answers "unknown".
    return i >= 0 && i < 16 ? names[i] : "unknown";
}

}  // namespace VelmorSDK
