// AdNetworks.h: the three outside ad-network SDKs as the adapters see them: exactly the
// operations and events each adapter relies on, in each network's own shape.
//   admob::MobileAds          Google AdMob: requests with extras and test devices, banner
//                             views at the top or bottom, interstitials, one shared
//                             rewarded-video object
//   audience::AudienceNetwork Facebook Audience Network: ad views, interstitials and rewarded
//                             videos registered with a host object that carries their callbacks
//   unityads::Advertisement   the third video network: supported / initialised / initialise,
//                             placement ready, show with a failed / skipped / finished result
// Events are plain std::function members the adapter sets; they arrive on the main loop.
// AdDisplay tells what the networks have on screen and acts on a full-screen ad (scripts).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace admob {

struct AdRequest {
    std::map<std::string, std::string> extras;
    std::vector<std::string> testDevices;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddExtra(const std::string& key, const std::string& value) {
        request_.extras[key] = value;
        return *this;
    }
    AdRequestBuilder& AddTestDevice(const std::string& id) {
        request_.testDevices.push_back(id);
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

enum class AdPosition { Top, Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
};

class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdRewarded;
    std::function<void()> OnAdClosed;
};

class MobileAds {
public:
    virtual ~MobileAds() = default;
    virtual void Initialize(std::function<void()> completion) = 0;
    // The network's standard banner size.
    virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // The single shared rewarded-video object of the process.
    virtual RewardBasedVideoAd& GetRewardBasedVideoAd() = 0;
};

}  // namespace admob

namespace audience {

// The object a network ad is registered with: the network delivers that ad's callbacks
// through it, and refuses to load an ad that has none.
using HostObject = const void*;

enum class AdPosition { Top, Bottom };
constexpr int kBannerHeight50 = 50;

class AdView {
public:
    virtual ~AdView() = default;
    virtual void Register(HostObject host) = 0;
    virtual void LoadAd() = 0;
    virtual void Show(AdPosition position) = 0;
    virtual void Dispose() = 0;
    std::function<void()> AdViewDidLoad;
    std::function<void(const std::string& error)> AdViewDidFailWithError;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Register(HostObject host) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    std::function<void()> InterstitialAdDidLoad;
    std::function<void(const std::string& error)> InterstitialAdDidFailWithError;
    std::function<void()> InterstitialAdDidClick;
    std::function<void()> InterstitialAdDidClose;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void Register(HostObject host) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    std::function<void()> RewardedVideoAdDidLoad;
    std::function<void(const std::string& error)> RewardedVideoAdDidFailWithError;
    std::function<void()> RewardedVideoAdWillLogImpression;
    std::function<void()> RewardedVideoAdDidClick;
    std::function<void()> RewardedVideoAdComplete;
    std::function<void()> RewardedVideoAdDidClose;
};

class AudienceNetwork {
public:
    virtual ~AudienceNetwork() = default;
    virtual std::unique_ptr<AdView> CreateAdView(const std::string& placementId, int height) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string& placementId) = 0;
    virtual std::unique_ptr<RewardedVideoAd> CreateRewardedVideoAd(const std::string& placementId) = 0;
    virtual void AddTestDevice(const std::string& deviceId) = 0;
};

}  // namespace audience

namespace unityads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class Advertisement {
public:
    virtual ~Advertisement() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) = 0;
};

}  // namespace unityads

// What the simulated networks have on screen, and the two things a person does with a
// full-screen ad.
class AdDisplay {
public:
    struct Shown {
        std::string network;  // "admob", "fb", "u3d"
        std::string kind;     // "banner", "interstitial", "rewarded"
        std::string placement;
        std::string edge;        // banners: "top" | "bottom"
        double secondsLeft = 0;  // full-screen: playing time left before the ad counts as watched
        bool hasPicture = false;
    };
    virtual ~AdDisplay() = default;
    virtual std::vector<Shown> banners() const = 0;
    virtual std::optional<Shown> fullScreen() const = 0;
    // Closes the full-screen ad now (early for a video that is still playing); false when none.
    virtual bool CloseFullScreen() = 0;
    // Plays the full-screen ad to its end, then closes it; false when none.
    virtual bool WatchFullScreenToEnd() = 0;
};

}  // namespace platform
