// AdU3d.cpp: initialising the third network, showing placements and reading the result.
#include "sdk/ads/AdU3d.h"

#include "engine/Services.h"
#include "platform/Host.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

// Connects ad mediation to Unity Ads. The network service is looked up at each use, and a missing
// one counts as unsupported during initialisation and as not loaded afterwards. Both show methods
// check readiness, raise ad_will_open and pass the network a callback that ends in
// HandleShowResult, which turns the result into adapter events.
platform::unityads::Advertisement* AdU3d::network() const {
    return services() ? services()->find<platform::unityads::Advertisement>() : nullptr;
}

void AdU3d::OnInit() {
    auto* net = network();
    if (!net || !net->isSupported()) {
        Utils::Log("AdSdk UnityAds cannot be initialized: the platform is not supported");
    } else if (net->isInitialized()) {
        Utils::Log("AdSdk UnityAds is already initialized");
    } else {
        net->Initialize(appKey, false);
    }
    // Reached from all three branches, so the base initialisation runs even when the network is
    // missing.
    AdBase::OnInit();
}

bool AdU3d::IsInterstitalLoaded() {
    auto* net = network();
    return net && net->IsReady(idInterstitail);
}

bool AdU3d::IsVideoLoaded() {
    auto* net = network();
    return net && net->IsReady(idVideo);
}

void AdU3d::ShowInterstitial() {
    // A true result also means network() was not null, which the unchecked call below relies on.
    if (!IsInterstitalLoaded()) return;
    SafeCallback(AdEvent::ad_will_open);
    network()->Show(idInterstitail, [this](platform::unityads::ShowResult r) { HandleShowResult(r); });
}

void AdU3d::ShowRewardedVideo() {
    if (!IsVideoLoaded()) return;
    platform::Host* host = services() ? services()->find<platform::Host>() : nullptr;
    // Must be read before muting, because the callback restores this value.
    float volume = host ? host->masterVolume() : 1.0f;
    if (mute && host) host->setMasterVolume(0);
    SafeCallback(AdEvent::ad_will_open);
    network()->Show(idVideo, [this, host, volume](platform::unityads::ShowResult r) {
        // Restored for every result, before its events are raised.
        if (host) host->setMasterVolume(volume);
        HandleShowResult(r);
    });
}

void AdU3d::HandleShowResult(platform::unityads::ShowResult result) {
    switch (result) {
        case platform::unityads::ShowResult::Failed:
            Utils::Log("AdSdk UnityAds video failed to show");
            SafeCallback(AdEvent::ad_closed);
            SafeCallback(AdEvent::rewardvideo_failed);
            break;
        case platform::unityads::ShowResult::Skipped:
            Utils::Log("AdSdk UnityAds video was skipped");
            SafeCallback(AdEvent::ad_closed);
            break;
        case platform::unityads::ShowResult::Finished:
            Utils::Log("AdSdk UnityAds video completed, the user can be rewarded");
            // The reward is reported before ad_closed, whereas a failure raises ad_closed first.
            SafeCallback(AdEvent::rewardvideo_finished);
            SafeCallback(AdEvent::ad_closed);
            break;
    }
}

}  // namespace VelmorSDK
