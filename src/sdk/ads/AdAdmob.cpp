// AdAdmob.cpp: AdMob requests, its event handlers and the retry rule.
#include "sdk/ads/AdAdmob.h"

#include "engine/Services.h"
#include "sdk/config/Config.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

// Wraps AdMob's banner, interstitial and rewarded video behind the AdBase interface. Each Request
// method obtains its ad object, attaches handlers that capture this, and only then starts the
// load, so an early answer is not lost. The handlers keep the loaded flags and failure counts,
// retry through OnLoadFailed and pass events on through SafeCallback. Banner and interstitial
// objects are owned here, while the video object belongs to the network, which is why the
// destructor has to clear its handlers.
AdAdmob::~AdAdmob() {
    if (rewardBasedVideo) {
        // The shared object outlives this adapter: leave no handler pointing at it.
        rewardBasedVideo->OnAdLoaded = nullptr;
        rewardBasedVideo->OnAdFailedToLoad = nullptr;
        rewardBasedVideo->OnAdOpening = nullptr;
        rewardBasedVideo->OnAdRewarded = nullptr;
        rewardBasedVideo->OnAdClosed = nullptr;
    }
}

platform::admob::MobileAds* AdAdmob::network() const {
    return services() ? services()->find<platform::admob::MobileAds>() : nullptr;
}

platform::admob::AdRequest AdAdmob::CreateAdRequest() const {
    platform::admob::AdRequestBuilder builder;
    // AdMob reads this extra as a request for non-personalized ads. The consent state is read each
    // time a request is built, so retries and reloads follow its current value.
    if (!gdprAgreeState) builder.AddExtra("npa", "1");
    if (!testDeviceId.empty()) builder.AddTestDevice(testDeviceId);
    return builder.Build();
}

void AdAdmob::RequestBanner() {
    auto* net = network();
    if (!net) return;
    bannerRequesting = true;
    // The old view is destroyed before a new one replaces it; the handlers below go through the
    // bannerView member and so act on the current view.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    // Only the value 1 puts the banner at the top; any other value means the bottom.
    auto position =
        Config::BANNER_POSITION == 1 ? platform::admob::AdPosition::Top : platform::admob::AdPosition::Bottom;
    bannerView = net->CreateBannerView(idBanner, position);
    bannerView->OnAdLoaded = [this] {
        bannerLoaded = true;
        bannerRequesting = false;
        // A success restores the full number of retries for later failures.
        bannerFailedTimes = 0;
        bannerView->Hide();
        SafeCallback(AdEvent::banner_loaded);
    };
    bannerView->OnAdFailedToLoad = [this](const std::string& message) {
        Utils::Log("AdSdk RequestBanner OnAdFailedToLoad error: " + message + ", bannerFailedTimes: " +
                   std::to_string(bannerFailedTimes) + ", maxRetryTimes: " + std::to_string(maxRetryTimes));
        // While retries go on, bannerRequesting stays true, so LoadBannerAgain cannot start a
        // second load beside them. It is cleared once they run out. The failed event is sent for
        // each failure, retried or not.
        if (OnLoadFailed(bannerFailedTimes))
            bannerView->LoadAd(CreateAdRequest());
        else
            bannerRequesting = false;
        SafeCallback(AdEvent::banner_failed);
    };
    bannerView->LoadAd(CreateAdRequest());
}

void AdAdmob::RequestInterstitial() {
    auto* net = network();
    if (!net) return;
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    interstitial = net->CreateInterstitial(idInterstitail);
    interstitial->OnAdLoaded = [this] {
        Utils::Log("AdSdk Admob interstitial OnAdLoaded");
        interstitialLoaded = true;
        interstitialFailedTimes = 0;
        SafeCallback(AdEvent::interstitial_loaded);
    };
    interstitial->OnAdFailedToLoad = [this](const std::string& message) {
        Utils::Log("AdSdk Admob interstitial OnAdFailedToLoad error: " + message + ", interstitialFailedTimes: " +
                   std::to_string(interstitialFailedTimes) + ", maxRetryTimes: " + std::to_string(maxRetryTimes));
        interstitialLoaded = false;
        if (OnLoadFailed(interstitialFailedTimes)) interstitial->LoadAd(CreateAdRequest());
        SafeCallback(AdEvent::interstitial_failed);
    };
    interstitial->OnAdOpening = [this] {
        Utils::Log("AdSdk Admob interstitial OnAdOpening");
        SafeCallback(AdEvent::interstitial_opened);
    };
    interstitial->OnAdClosed = [this] {
        Utils::Log("AdSdk Admob interstitial OnAdClosed");
        // The shown ad is used up, so the flag drops and the next one is loaded into the same
        // object, whose handlers stay attached.
        interstitialLoaded = false;
        interstitial->LoadAd(CreateAdRequest());
        SafeCallback(AdEvent::interstitial_closed);
        // Sent after the close event of its own kind; this general one is what
        // InterstitalController listens for.
        SafeCallback(AdEvent::ad_closed);
    };
    interstitial->LoadAd(CreateAdRequest());
}

void AdAdmob::RequestVideo() {
    // Without a video id the pointer stays null, so IsVideoLoaded answers false and
    // ShowRewardedVideo does nothing.
    if (idVideo.empty()) return;
    auto* net = network();
    if (!net) return;
    rewardBasedVideo = &net->GetRewardBasedVideoAd();
    rewardBasedVideo->OnAdLoaded = [this] {
        Utils::Log("AdSdk Admob rewardvideo OnAdLoaded");
        rewardVideoFailedTimes = 0;
        SafeCallback(AdEvent::rewardvideo_loaded);
    };
    rewardBasedVideo->OnAdFailedToLoad = [this](const std::string& message) {
        Utils::Log("AdSdk Admob rewardvideo OnAdFailedToLoad error: " + message + ", rewardVideoFailedTimes: " +
                   std::to_string(rewardVideoFailedTimes) + ", maxRetryTimes: " + std::to_string(maxRetryTimes));
        if (OnLoadFailed(rewardVideoFailedTimes)) rewardBasedVideo->LoadAd(CreateAdRequest(), idVideo);
        SafeCallback(AdEvent::rewardvideo_failed);
    };
    rewardBasedVideo->OnAdOpening = [this] {
        // Cleared at each opening so that a reward noted in an earlier showing cannot count for
        // this one.
        getReward = false;
        SafeCallback(AdEvent::rewardvideo_opened);
        Utils::Log("AdSdk Admob rewardvideo OnAdOpening");
    };
    rewardBasedVideo->OnAdRewarded = [this] {
        Utils::Log("AdSdk Admob rewardvideo OnAdRewarded");
        // Only noted here; the finished event waits for the close, when the ad no longer covers
        // the game.
        getReward = true;
    };
    rewardBasedVideo->OnAdClosed = [this] {
        Utils::Log("AdSdk Admob rewardvideo OnAdClosed");
        // A video closed before its reward skips the finished event and sends just
        // rewardvideo_closed and ad_closed. With a reward, finished comes first, so a listener can
        // grant it before it hears of the close.
        if (getReward) {
            SafeCallback(AdEvent::rewardvideo_finished);
            getReward = false;
        }
        SafeCallback(AdEvent::rewardvideo_closed);
        SafeCallback(AdEvent::ad_closed);
    };
    rewardBasedVideo->LoadAd(CreateAdRequest(), idVideo);
}

// Asks the ad object itself rather than the interstitialLoaded flag, and is false before the first
// request.
bool AdAdmob::IsInterstitalLoaded() { return interstitial && interstitial->IsLoaded(); }

bool AdAdmob::IsVideoLoaded() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdAdmob::ShowBanner() {
    if (IsBannerLoaded() && bannerView) bannerView->Show();
}

void AdAdmob::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdAdmob::ShowInterstitial() {
    if (!IsInterstitalLoaded()) return;
    // Sent after the loaded test and before Show, so listeners hear of it ahead of the opening and
    // a refused call sends nothing.
    SafeCallback(AdEvent::ad_will_open);
    interstitial->Show();
}

void AdAdmob::ShowRewardedVideo() {
    if (!IsVideoLoaded()) return;
    SafeCallback(AdEvent::ad_will_open);
    rewardBasedVideo->Show();
}

void AdAdmob::LoadBannerAgain() {
    // Reuses the view and handlers made by RequestBanner, and does nothing before that call or
    // while a load is out. The failure count is not reset here: once retries have run out, a
    // failure of this load is not retried.
    if (bannerRequesting || !bannerView) return;
    bannerRequesting = true;
    bannerView->LoadAd(CreateAdRequest());
}

}  // namespace VelmorSDK
