// AdSdk.h: the process-wide ad mediation controller. It starts once the watch check has
// passed, waits for the remote ad configuration, announces one adapter per enabled provider
// (the game creates them), and then serves the game: the best loaded banner stays on screen,
// interstitials are paced and drawn by weight, rewarded videos report completion, a long
// pause shows an ad on resume. Every refused interstitial or video request ends in
// MESSAGE_ADSDK_CANCEL_EVENT so a waiting screen can always close.
//
// Adapter events reach the bus one frame after the adapter raised them, on the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "platform/Clock.h"
#include "sdk/ads/AdBase.h"
#include "sdk/ads/AdConfig.h"
#include "sdk/core/Callback.h"
#include "sdk/core/Singleton.h"

namespace engine {
class GameObject;
}
namespace platform {
class Host;
}

namespace VelmorSDK {

class SelfAdIconData;
class SelfAdQuitDialog;
class UIQuitWindow;

class AdSdk : public Singleton<AdSdk> {
public:
    static inline const std::string MESSAGE_ADSDK_INIT = "MESSAGE_ADSDK_INIT";
    static inline const std::string MESSAGE_ADSDK_EVENT = "MESSAGE_ADSDK_EVENT";
    static inline const std::string MESSAGE_ADSDK_CANCEL_EVENT = "MESSAGE_ADSDK_CANCEL_EVENT";
    static inline const std::string MESSAGE_REWARDED_VIDEO_COMPLETE = "MESSAGE_REWARDED_VIDEO_COMPLETE";
    // Save key of the last resume / menu video time.
    static inline const std::string LAST_DT_KEY = "lastDT";

    // Host side (the phone's player class, activity, application context and resources);
    // all the one host on the phone platform, empty elsewhere.
    platform::Host* playerClass = nullptr;
    platform::Host* activity = nullptr;
    platform::Host* context = nullptr;
    platform::Host* resources = nullptr;

    std::vector<std::unique_ptr<AdBase>> adList;
    AdBase* currentBanner = nullptr;
    int PopVideoTimes = 0;
    engine::GameObject* canvasGo = nullptr;
    std::unique_ptr<AdConfig> adConfig;
    bool showSelfAd = false;
    bool isAdInited = false;
    bool showBanner = true;
    int switchMenu = 1;
    int adAfterRate = 0;
    std::string email;
    int redirectType = 0;
    platform::DateTime pauseDT;
    platform::DateTime lastDT;
    // The quit prompts, made on the first back key and reused (a closed one is only hidden).
    engine::Ref<SelfAdQuitDialog> uiQuitDialog;
    engine::Ref<UIQuitWindow> uiQuitWindow;
    bool uiMoreDialogShow = false;
    bool mute = false;
    Callback<> rewardedVideoFinishCallback;

    // Start-up and adapters.
    void InitAds(engine::GameObject* canvas);
    void SetAdList(std::unique_ptr<AdBase> adapter);
    void OnAdEvent(AdBase* adapter, AdBase::AdEvent event);
    // The event entry as a callback (what AdInitObject.OnAdEvent and adapters get).
    const AdBase::EventCallback& AdEventEntry();
    bool IsAdConfInited() const;
    bool IsShowProvider(const std::string& name) const;
    std::string GetOnlineParam(const std::string& key);

    // Banner.
    void ShowBanner();
    void HideBanner();
    void DoShowBanner();
    void DoHideBanner();

    // Interstitial.
    bool CanShowInterstitial(int times);
    void ShowSmartInterstitial(int times);
    void ShowInterstitial();

    // Rewarded video.
    bool IsVideoReady();
    bool canWatchVideo();
    void ShowRewardedVideo(Callback<> completion = nullptr);
    void ShowSwitchMenuVideo();

    // Application life, muting, diagnostics.
    void OnPause();
    void OnResume();
    void SetMute() { mute = true; }
    void DebugFunction();

    // Hand-offs to cross-promotion and the rating prompt.
    void ShowSelfAd(const SelfAdIconData& iconData, bool portrait);
    bool IsShowSelfAd();
    bool IsShowRewardBoard();
    void ShowQuit();
    bool IsShowingQuitDialog() const;
    bool IsShowingMoreDialog() const { return uiMoreDialogShow; }
    void SetUIMoreState(bool shown) { uiMoreDialogShow = shown; }
    void ShowRate();
    bool GetAdAfterRated() const { return adAfterRate == 1; }

    // Remote switches and the host side.
    int GetRatePopTimes();
    bool IsForceRedirect();
    int GetRedirectType();
    std::string GetRedirectUrl();
    bool IsSkipAd();
    float GetAdLoadingDuration();
    bool GetVideoSwitch() const { return switchMenu == 1; }
    std::string GetContactEmail() const { return email; }
    bool IsFilterIp();
    std::string GetCheckUrl();
    std::vector<int> GetNotificationContent();
    std::string GetFbShareUrl();
    OptionList GetRemoteConfig(const std::string& key);
    void InitWidgets(engine::GameObject* canvas);
    void SentToBack();

    // The weighted choice over loaded adapters: video (true) or interstitial (false).
    // r is drawn from the scene's random source; nullptr when nothing can be chosen.
    AdBase* ChooseWeighted(bool video);
    // The rate gate: closed while adAfterRate is 1 and the user has not rated.
    bool RateGateOpen();

private:
    engine::Routine ConfigurationWait();
    engine::Routine AnnounceAdapters();
    engine::Routine DeliverEvent(AdBase* adapter, AdBase::AdEvent event);
    engine::Routine DelayedShow(AdBase* adapter);
    bool badState() const;
    void logBadState() const;
    void cancel();
    double minutesSince(const platform::DateTime& then) const;
    double localSeconds() const;
    platform::DateTime now() const;
    void storeLastDT();

    AdBase::EventCallback eventEntry_;
    double pausedAt_ = 0;  // local time of pauseDT, in seconds with fraction
};

}  // namespace VelmorSDK
