// SandboxAdNetworks.h: the three ad networks simulated for this machine. Loads are real
// traffic to the maker's backend (AdCreativeClient); what is shown goes on the AdStage.
// Behaviour kept from the networks: an AdMob banner view reloads with each LoadAd and is
// hidden until shown; Audience Network ads must be registered with a host object and count
// a rewarded video as used when its impression is logged; the third network needs
// initialising, then loads its game's placements on its own (the list from the backend,
// retrying a failure after a pause), answers IsReady without any traffic, and reports one
// result per show.
#pragma once

#include <memory>
#include <string>

#include "platform/AdNetworks.h"
#include "backends/sandbox/AdCreativeClient.h"
#include "backends/sandbox/AdStage.h"

namespace platform {
class Clock;
}

namespace platform::sandbox {

struct SandboxOptions {
    // Seconds a rewarded video plays before its reward is due; interstitial videos of the
    // third network play for `interstitialVideoSeconds` and may be skipped before that.
    double rewardedSeconds = 5;
    double interstitialVideoSeconds = 3;
    // Pause before the third network asks again for a placement that failed.
    double unityRetrySeconds = 30;
    // The third network only runs on the phone.
    bool unitySupported = true;
};

struct Env;

class SandboxAdNetworks {
public:
    SandboxAdNetworks(AdCreativeClient& client, AdStage& stage, const Clock* clock, SandboxOptions options = {});
    ~SandboxAdNetworks();

    admob::MobileAds& admob() { return *admob_; }
    audience::AudienceNetwork& audience() { return *audience_; }
    unityads::Advertisement& unity() { return *unity_; }

private:
    std::unique_ptr<Env> env_;
    std::unique_ptr<admob::MobileAds> admob_;
    std::unique_ptr<audience::AudienceNetwork> audience_;
    std::unique_ptr<unityads::Advertisement> unity_;
};

}  // namespace platform::sandbox
