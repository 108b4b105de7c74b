// AdFacebook.h: the adapter over Facebook Audience Network ("fb"). Its ads are registered
// with the host object (goParent), through which the network calls back. A hidden banner is
// thrown away and a fresh one loaded; a video counts as used once its impression is logged.
#pragma once

#include <memory>
#include <string>

#include "platform/AdNetworks.h"
#include "sdk/ads/AdBase.h"

namespace VelmorSDK {

class AdFacebook : public AdBase {
public:
    std::unique_ptr<platform::audience::AdView> bannerAd;
    std::unique_ptr<platform::audience::InterstitialAd> interstitialAd;
    std::unique_ptr<platform::audience::RewardedVideoAd> rewardedVideoAd;
    bool videoLoaded = false;

    std::string ToString() const override { return "fb"; }
    void RequestBanner() override;
    void RequestInterstitial() override;
    void RequestVideo() override;
    void AddTestDevice(const std::string& deviceId) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;
    bool IsBannerLoaded() override { return bannerLoaded; }
    bool IsInterstitalLoaded() override { return interstitialLoaded; }
    bool IsVideoLoaded() override { return videoLoaded; }
    void LoadBannerAgain() override;

private:
    platform::audience::AudienceNetwork* network() const;
    // A view disposed from inside its own callback is kept until the next request.
    std::unique_ptr<platform::audience::AdView> retiredBanner_;
};

}  // namespace VelmorSDK
