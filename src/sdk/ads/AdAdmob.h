// AdAdmob.h: the adapter over Google AdMob ("admob"). Banners are hidden as soon as they
// load (the controller decides when one is seen); the rewarded video is the network's one
// shared object and is not requested again after a close.
#pragma once

#include <memory>
#include <string>

#include "platform/AdNetworks.h"
#include "sdk/ads/AdBase.h"

namespace VelmorSDK {

class AdAdmob : public AdBase {
public:
    std::unique_ptr<platform::admob::BannerView> bannerView;
    std::unique_ptr<platform::admob::InterstitialAd> interstitial;
    platform::admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool getReward = false;
    std::string testDeviceId;

    ~AdAdmob() override;

    std::string ToString() const override { return "admob"; }
    void RequestBanner() override;
    void RequestInterstitial() override;
    void RequestVideo() override;
    void AddTestDevice(const std::string& deviceId) override { testDeviceId = deviceId; }
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;
    bool IsBannerLoaded() override { return bannerLoaded; }
    bool IsInterstitalLoaded() override;
    bool IsVideoLoaded() override;
    void LoadBannerAgain() override;

    // The request every load carries: "npa" = "1" without consent, the test device if set.
    platform::admob::AdRequest CreateAdRequest() const;

private:
    platform::admob::MobileAds* network() const;
};

}  // namespace VelmorSDK
