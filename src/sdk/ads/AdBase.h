// AdBase.h: the abstract ad-provider adapter. One adapter wraps one ad network (or the maker's
// own cross-promotion) so the mediation controller can load, query and show banners,
// interstitials and rewarded videos of any network alike; every outcome comes back as an
// AdEvent through SafeCallback.
//
// Contract for derived adapters:
// - IsBannerLoaded / IsInterstitalLoaded / IsVideoLoaded answer at once, without side effects.
// - Show operations do nothing when the ad is not loaded; no operation throws.
// - A video that earns its reward raises rewardvideo_finished before the closing events.
// - Load failures go through OnLoadFailed (the shared retry rule).
#pragma once

#include <string>

#include "sdk/core/Callback.h"

namespace engine {
class GameObject;
class Services;
}  // namespace engine

namespace VelmorSDK {

class AdConfig;

class AdBase {
public:
    enum class AdEvent : int {
        banner_loaded = 0,
        banner_failed = 1,
        interstitial_loaded = 2,
        interstitial_failed = 3,
        interstitial_opened = 4,
        interstitial_closed = 5,
        rewardvideo_loaded = 6,
        rewardvideo_failed = 7,
        rewardvideo_opened = 8,
        rewardvideo_finished = 9,
        rewardvideo_closed = 10,
        interstitial_request = 11,
        rewardvideo_request = 12,
        banner_request = 13,
        ad_will_open = 14,
        ad_closed = 15,
    };
    using EventCallback = Callback<AdBase*, AdEvent>;

    AdBase() = default;
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;
    virtual ~AdBase() = default;

    EventCallback eventCallback;
    int priorityBanner = 0;
    int priorityInterstitial = 0;
    int priorityVideo = 0;
    engine::GameObject* goParent = nullptr;
    std::string appKey;
    std::string idBanner;
    std::string idInterstitail;
    std::string idVideo;
    AdConfig* adConf = nullptr;
    bool bannerLoaded = false;
    bool interstitialLoaded = false;
    int bannerFailedTimes = 0;
    int interstitialFailedTimes = 0;
    int rewardVideoFailedTimes = 0;
    static constexpr int maxRetryTimes = 3;
    bool gdprAgreeState = true;
    bool bannerRequesting = false;

    // The provider name ("admob", "fb", "u3d", "own"); "adbase" here.
    virtual std::string ToString() const;
    virtual void ChangeParent(engine::GameObject* parent);
    virtual void Init(engine::GameObject* parent, AdConfig* conf, bool gdprState, EventCallback callback);
    // The services of the configuration it was initialised with (its creator's), where an
    // adapter finds its network; null before Init or without one.
    const engine::Services* services() const;
    // Raises the request event and issues the request of every enabled kind with a priority.
    virtual void OnInit();
    virtual void RequestBanner() {}
    virtual void RequestInterstitial() {}
    virtual void RequestVideo() {}
    virtual void AddTestDevice(const std::string& /*deviceId*/) {}
    virtual void SplashScreen() {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void ShowInterstitial() {}
    virtual void ShowRewardedVideo() {}
    virtual bool IsBannerLoaded() { return false; }
    virtual bool IsInterstitalLoaded() { return false; }
    virtual bool IsVideoLoaded() { return false; }
    virtual void OnPause(bool /*paused*/) {}
    virtual void SetMute() {}
    virtual void LoadBannerAgain() {}

    // Reads the three priorities from "banner_opts", "full_opts" and "video_opts".
    void GetPriority(AdConfig* conf);
    // Hands the event to eventCallback when one is set.
    void SafeCallback(AdEvent event);

    static const char* EventName(AdEvent event);

protected:
    // The retry rule for one more load failure of a kind: true (reload at once) while the
    // count before this failure is below maxRetryTimes; the count goes up either way.
    static bool OnLoadFailed(int& failedTimes);
};

}  // namespace VelmorSDK
