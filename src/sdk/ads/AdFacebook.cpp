// AdFacebook.cpp: Audience Network requests, its event handlers and the retry rule.
#include "sdk/ads/AdFacebook.h"

#include "engine/Services.h"
#include "sdk/config/Config.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

platform::audience::AudienceNetwork* AdFacebook::network() const {
    return services() ? services()->find<platform::audience::AudienceNetwork>() : nullptr;
}

void AdFacebook::RequestBanner() {
    if (idBanner.empty()) {
        Utils::Log("AdSdk Facebook RequestBanner banner id = null");
        return;
    }
    auto* net = network();
    if (!net) return;
    // Stays true through the retries and is cleared on success or when the retries run out, so
    // LoadBannerAgain cannot start a second request beside a running one.
    bannerRequesting = true;
    // The old view may be the one whose handler is running, so it is parked instead of destroyed;
    // the view parked before it is released by this assignment.
    retiredBanner_ = std::move(bannerAd);
    bannerAd = net->CreateAdView(idBanner, platform::audience::kBannerHeight50);
    bannerAd->Register(goParent);
    bannerAd->AdViewDidLoad = [this] {
        bannerRequesting = false;
        Utils::Log("AdSdk Facebook Ad view loaded.");
        bannerLoaded = true;
        bannerFailedTimes = 0;
        SafeCallback(AdEvent::banner_loaded);
    };
    bannerAd->AdViewDidFailWithError = [this](const std::string& error) {
        Utils::Log("AdSdk Facebook Ad view failed to load with error: " + error);
        // The retry reuses the same view. Only a successful load or Init clears the count, so once
        // it is used up, each later LoadBannerAgain gets a single attempt until one succeeds.
        if (OnLoadFailed(bannerFailedTimes))
            bannerAd->LoadAd();
        else
            bannerRequesting = false;
        SafeCallback(AdEvent::banner_failed);
    };
    bannerAd->LoadAd();
}

void AdFacebook::RequestInterstitial() {
    if (idInterstitail.empty()) {
        Utils::Log("Facebook RequestBanner interstitail id = null");
        return;
    }
    auto* net = network();
    if (!net) return;
    interstitialAd = net->CreateInterstitialAd(idInterstitail);
    interstitialAd->Register(goParent);
    interstitialAd->InterstitialAdDidLoad = [this] {
        Utils::Log("Facebook Interstitial ad loaded.");
        interstitialLoaded = true;
        interstitialFailedTimes = 0;
        SafeCallback(AdEvent::interstitial_loaded);
    };
    interstitialAd->InterstitialAdDidFailWithError = [this](const std::string& error) {
        Utils::Log("Facebook Interstitial ad failed to load with error: " + error);
        interstitialLoaded = false;
        if (OnLoadFailed(interstitialFailedTimes)) interstitialAd->LoadAd();
        SafeCallback(AdEvent::interstitial_failed);
    };
    interstitialAd->InterstitialAdDidClick = [] { Utils::Log("Facebook Interstitial ad clicked."); };
    // The same object is loaded again for the next show, after both closing events have gone out.
    interstitialAd->InterstitialAdDidClose = [this] {
        Utils::Log("Facebook Interstitial ad close.");
        SafeCallback(AdEvent::interstitial_closed);
        SafeCallback(AdEvent::ad_closed);
        interstitialAd->LoadAd();
    };
    interstitialAd->LoadAd();
}

void AdFacebook::RequestVideo() {
    if (idVideo.empty()) return;
    auto* net = network();
    if (!net) return;
    rewardedVideoAd = net->CreateRewardedVideoAd(idVideo);
    rewardedVideoAd->Register(goParent);
    rewardedVideoAd->RewardedVideoAdDidLoad = [this] {
        videoLoaded = true;
        rewardVideoFailedTimes = 0;
        Utils::Log("Facebook RewardedVideo loaded. Click show to present!");
        SafeCallback(AdEvent::rewardvideo_loaded);
    };
    rewardedVideoAd->RewardedVideoAdDidFailWithError = [this](const std::string& error) {
        Utils::Log("Facebook RewardedVideo failed. error: " + error);
        if (OnLoadFailed(rewardVideoFailedTimes)) rewardedVideoAd->LoadAd();
        SafeCallback(AdEvent::rewardvideo_failed);
    };
    // Dropping the flag at the impression stops the same video from being offered twice, and the
    // next load starts here rather than at the close.
    rewardedVideoAd->RewardedVideoAdWillLogImpression = [this] {
        Utils::Log("Facebook RewardedVideo ad logged impression.");
        videoLoaded = false;
        rewardedVideoAd->LoadAd();
    };
    rewardedVideoAd->RewardedVideoAdDidClick = [] { Utils::Log("Facebook RewardedVideo ad clicked."); };
    rewardedVideoAd->RewardedVideoAdComplete = [this] {
        Utils::Log("Facebook RewardedVideo ad completed.");
        SafeCallback(AdEvent::rewardvideo_finished);
    };
    rewardedVideoAd->RewardedVideoAdDidClose = [this] {
        Utils::Log("Facebook RewardedVideo ad closed.");
        SafeCallback(AdEvent::rewardvideo_closed);
        SafeCallback(AdEvent::ad_closed);
    };
    rewardedVideoAd->LoadAd();
}

void AdFacebook::AddTestDevice(const std::string& deviceId) {
    if (auto* net = network()) net->AddTestDevice(deviceId);
}

void AdFacebook::ShowBanner() {
    if (!bannerLoaded || !bannerAd) return;
    bannerAd->Show(Config::BANNER_POSITION == 1 ? platform::audience::AdPosition::Top
                                                : platform::audience::AdPosition::Bottom);
}

void AdFacebook::HideBanner() {
    if (!bannerAd) return;
    // With the flag down, ShowBanner passes over the disposed view. That also holds if
    // RequestBanner returns early for want of the network service and leaves the old view in
    // place.
    bannerLoaded = false;
    bannerAd->Dispose();
    RequestBanner();
}

void AdFacebook::ShowInterstitial() {
    if (!interstitialLoaded || !interstitialAd) return;
    SafeCallback(AdEvent::ad_will_open);
    // A show the network refuses opens nothing, so it is over at once.
    if (!interstitialAd->Show()) SafeCallback(AdEvent::ad_closed);
    interstitialLoaded = false;
}

void AdFacebook::ShowRewardedVideo() {
    if (!videoLoaded || !rewardedVideoAd) return;
    SafeCallback(AdEvent::ad_will_open);
    if (!rewardedVideoAd->Show()) SafeCallback(AdEvent::ad_closed);
}

void AdFacebook::LoadBannerAgain() {
    if (!bannerRequesting) RequestBanner();
}

}  // namespace VelmorSDK
