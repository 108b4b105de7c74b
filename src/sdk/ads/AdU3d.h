// AdU3d.h: the adapter over the third video network ("u3d"). The network loads its
// placements on its own once initialised, so there are no requests and no banner; every
// show ends in the shared result handler (a finished interstitial also reports
// rewardvideo_finished).
#pragma once

#include <string>

#include "platform/AdNetworks.h"
#include "sdk/ads/AdBase.h"

namespace VelmorSDK {

class AdU3d : public AdBase {
public:
    bool mute = false;

    std::string ToString() const override { return "u3d"; }
    void OnInit() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;
    bool IsBannerLoaded() override { return false; }
    bool IsInterstitalLoaded() override;
    bool IsVideoLoaded() override;
    void SetMute() override { mute = true; }

    void HandleShowResult(platform::unityads::ShowResult result);

private:
    platform::unityads::Advertisement* network() const;
};

}  // namespace VelmorSDK
