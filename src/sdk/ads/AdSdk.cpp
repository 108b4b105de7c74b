// AdSdk.cpp: start-up, event delivery, banner refresh, weighted choice, pacing, videos,
// pause and resume, remote switches and the hand-offs to cross-promotion and the rating prompt.
#include "sdk/ads/AdSdk.h"

#include <fmt/format.h>
#include <cstdio>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "sdk/ads/AdInitObject.h"
#include "sdk/ads/DataGDPRConfirm.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/core/GameSaveData.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/UIDialog.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/promo/SelfAdData.h"
#include "sdk/promo/SelfAdQuitDialog.h"
#include "sdk/promo/SelfAdWrapper.h"
#include "sdk/promo/UIQuitWindow.h"
#include "sdk/rate/RateController.h"

namespace VelmorSDK {

namespace {

// Mediates between the adapters in adList: it polls the remote configuration, announces one
// provider per frame and then picks an adapter for each show. Banners go to the highest priority
// among the loaded ones, interstitials and videos to a weighted random choice. Adapter events
// enter through one shared callback and are handled a frame later in DeliverEvent, which refreshes
// the banner and runs the video completion. Shows first pass shared gates such as badState and the
// configuration switches; refused interstitials and rewarded videos broadcast a cancel message.
const char* boolText(bool b) { return b ? "True" : "False"; }

std::string formatDateTime(const platform::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

bool parseDateTime(const std::string& text, platform::DateTime& out) {
    platform::DateTime t;
    char tail = 0;
    // Exactly six numbers must be read. Any character after the seconds fills tail, makes the
    // count 7 and so rejects the text. out is written only on success.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &tail) != 6)
        return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > platform::DateTime::daysInMonth(t.year, t.month) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    out = platform::DateTime::fromUnix(t.toUnix());
    return true;
}

// The value of the first pair with this key (the getters' rule); nothing when none.
std::optional<std::string> firstValue(const OptionList& opts, const std::string& key) {
    for (auto& [k, v] : opts)
        if (k == key) return v;
    return std::nullopt;
}

// %XY escapes decoded and "+" read as a space, as a form-encoded address is written; a
// malformed escape stays as written.
std::string urlUnescape(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // "a%20b+c" becomes "a b c", since 2 * 16 + 0 = 32 is the space character. "50%" and "%zz"
        // stay as written because two hex digits must follow the sign.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Start-up and adapters

void AdSdk::InitAds(engine::GameObject* canvas) {
    canvasGo = canvas;
    if (isAdInited) {
        platform::Log::info("AdSdk Already init ads!");
        for (auto& ad : adList) ad->ChangeParent(canvas);
        return;
    }
    isAdInited = true;
    pauseDT = lastDT = now();
    pausedAt_ = localSeconds();
    auto* host = services().find<platform::Host>();
    if (!host || host->platform() != platform::PlatformKind::Android) return;
    adConfig = std::make_unique<AdConfig>(services());
    (void)StartCoroutine(ConfigurationWait());
}

engine::Routine AdSdk::ConfigurationWait() {
    co_await engine::WaitSeconds{0.1};
    adConfig->Init();
    while (!adConfig->isInit) {
        co_await engine::WaitSeconds{0.1};
        adConfig->Init();
    }
    if (IsForceRedirect()) {
        std::string url = GetRedirectUrl();
        if (!url.empty())
            if (auto* host = services().find<platform::Host>()) host->openUrl(urlUnescape(url));
    }
    if (!IsSkipAd()) (void)StartCoroutine(AnnounceAdapters());
    for (auto& [key, value] : adConfig->GetAppOpts()) {
        if (key == "switch_menu")
            switchMenu = AdConfig::ReadInt(value).value_or(switchMenu);
        else if (key == "ad_after_rate")
            adAfterRate = AdConfig::ReadInt(value).value_or(adAfterRate);
        else if (key == "contact_email")
            email = value;
    }
}

engine::Routine AdSdk::AnnounceAdapters() {
    bool gdprConsent = true;
    if (auto* consent = DataGDPRConfirm::Instance()) gdprConsent = consent->GetGDPRAgreeState();
    std::vector<std::string> names = adConfig->providers;
    for (const std::string& name : names) {
        platform::Log::info("AdSdk InitAds ad = " + Utils::LogSafe(name));
        AdInitObject init;
        init.adName = name;
        init.adConfig = adConfig.get();
        init.gdprConsent = gdprConsent;
        init.canvasGo = canvasGo;
        init.OnAdEvent = AdEventEntry();
        Messenger::Broadcast<AdInitObject>(MESSAGE_ADSDK_INIT, init);
        if (name == "own") {
            showSelfAd = true;
            auto own = std::make_unique<SelfAdWrapper>();
            own->Init(canvasGo, adConfig.get(), gdprConsent, AdEventEntry());
            adList.push_back(std::move(own));
        }
        co_await engine::NextFrame{};
    }
}

// Takes ownership; adList keeps the adapter alive for the raw pointers in currentBanner and in
// pending events. The list order also matters, because it settles banner ties.
void AdSdk::SetAdList(std::unique_ptr<AdBase> adapter) {
    if (adapter) adList.push_back(std::move(adapter));
}

// Made on first use and shared by every adapter. It captures the controller, so adapters must not
// raise events after the controller is gone.
const AdBase::EventCallback& AdSdk::AdEventEntry() {
    if (!eventEntry_) eventEntry_ = [this](AdBase* adapter, AdBase::AdEvent event) { OnAdEvent(adapter, event); };
    return eventEntry_;
}

void AdSdk::OnAdEvent(AdBase* adapter, AdBase::AdEvent event) { (void)StartCoroutine(DeliverEvent(adapter, event)); }

engine::Routine AdSdk::DeliverEvent(AdBase* adapter, AdBase::AdEvent event) {
    // Leaves the network's own callback before acting, because refreshing the banner can hide and
    // dispose of the very view that raised the event.
    co_await engine::NextFrame{};
    Messenger::Broadcast<AdBase*, AdBase::AdEvent>(MESSAGE_ADSDK_EVENT, adapter, event);
    if (event == AdBase::AdEvent::banner_loaded || event == AdBase::AdEvent::interstitial_closed) {
        DoShowBanner();
    } else if (event == AdBase::AdEvent::rewardvideo_finished) {
        if (rewardedVideoFinishCallback) {
            // Taken out before the call, so the completion runs once and may itself start another
            // video and store a new completion without having it wiped afterwards.
            Callback<> action = std::move(rewardedVideoFinishCallback);
            rewardedVideoFinishCallback = nullptr;
            action();
        } else {
            Messenger::Broadcast(MESSAGE_REWARDED_VIDEO_COMPLETE);
        }
        DoShowBanner();
    }
}

bool AdSdk::IsAdConfInited() const { return adConfig && adConfig->isInit; }

bool AdSdk::IsShowProvider(const std::string& name) const {
    if (!IsAdConfInited()) return false;
    for (auto& p : adConfig->providers)
        if (p == name) return true;
    return false;
}

std::string AdSdk::GetOnlineParam(const std::string& key) {
    return IsAdConfInited() ? adConfig->GetValue(key) : std::string();
}

// ---------------------------------------------------------------------------------------
// Shared tests

bool AdSdk::badState() const {
    auto* dog = WatchDog::Instance();
    // A missing WatchDog counts as bad, so nothing is shown until one exists.
    return !dog || dog->isDog();
}

void AdSdk::logBadState() const { Utils::Log(std::string("WatchDog is bad state: ") + boolText(badState())); }

void AdSdk::cancel() { Messenger::Broadcast(MESSAGE_ADSDK_CANCEL_EVENT); }

bool AdSdk::RateGateOpen() {
    // Only the value 1 arms the gate; it then stays closed until RateController reports a rating,
    // or while there is no controller.
    if (adAfterRate != 1) return true;
    RateController* rate = RateController::Instance();
    return rate && rate->rated();
}

platform::DateTime AdSdk::now() const {
    auto* clock = services().find<platform::Clock>();
    return clock ? clock->localDateTime() : platform::DateTime{};
}

double AdSdk::localSeconds() const {
    auto* clock = services().find<platform::Clock>();
    return clock ? clock->utcNow() + clock->utcOffsetSeconds() : 0.0;
}

double AdSdk::minutesSince(const platform::DateTime& then) const {
    // Both sides are local time, so the zone offset cancels out. With UTC 1000, offset 3600 and a
    // stored local time of 4000, this is (4600 - 4000) / 60 = 10 minutes.
    return (localSeconds() - static_cast<double>(then.toUnix())) / 60.0;
}

void AdSdk::storeLastDT() {
    if (auto* store = GameSaveData::Instance()) store->Save(LAST_DT_KEY, formatDateTime(lastDT));
}

// ---------------------------------------------------------------------------------------
// Banner

void AdSdk::ShowBanner() {
    showBanner = true;
    DoShowBanner();
}

// Also withdraws the wish to show, unlike DoHideBanner alone, so later banner_loaded events do not
// bring the banner back.
void AdSdk::HideBanner() {
    showBanner = false;
    DoHideBanner();
}

void AdSdk::DoHideBanner() {
    if (currentBanner) currentBanner->HideBanner();
    currentBanner = nullptr;
}

void AdSdk::DoShowBanner() {
    if (badState()) {
        logBadState();
        return;
    }
    // showBanner here is the game's wish and adConfig->showBanner the remote switch; both are
    // needed.
    if (!IsAdConfInited() || !adConfig->showBanner || !RateGateOpen() || !showBanner) return;
    AdBase* best = nullptr;
    for (auto& ad : adList) {
        bool loaded = ad->IsBannerLoaded();
        if (loaded) {
            Utils::Log("AdSdk ad = " + ad->ToString() + ", IsBannerLoaded = " + boolText(loaded) +
                       ", priority = " + std::to_string(ad->priorityBanner));
            // The strict comparison gives ties to the earlier adapter: priorities 5, 8 and 8 pick
            // the second.
            if (!best || ad->priorityBanner > best->priorityBanner) best = ad.get();
        } else {
            Utils::Log("AdSdk ad = " + ad->ToString() + ", IsBannerLoaded = " + boolText(loaded) +
                       ", LoadBannerAgain!");
        }
    }
    // With nothing loaded, the current banner is left as it is.
    if (!best) return;
    Utils::Log("AdSdk Refresh banner!");
    // Adapters are compared by name. A change of provider hides the old banner first so that two
    // networks do not show at once; the same provider is just shown again.
    if (!currentBanner || currentBanner->ToString() != best->ToString()) {
        Utils::Log("AdSdk Hide Current banner!");
        if (currentBanner) currentBanner->HideBanner();
        currentBanner = nullptr;
    }
    currentBanner = best;
    best->ShowBanner();
}

// ---------------------------------------------------------------------------------------
// Weighted choice, interstitials

AdBase* AdSdk::ChooseWeighted(bool video) {
    std::vector<std::pair<int64_t, AdBase*>> cumulative;
    int64_t total = 0;
    for (auto& ad : adList) {
        bool loaded = video ? ad->IsVideoLoaded() : ad->IsInterstitalLoaded();
        int priority = video ? ad->priorityVideo : ad->priorityInterstitial;
        if (loaded) {
            total += priority;
            cumulative.emplace_back(total, ad.get());
        }
        if (video)
            platform::Log::info("AdSdk ad = " + ad->ToString() + ", IsVideoLoaded = " + boolText(loaded) +
                                ", priority = " + std::to_string(priority) + ", total = " + std::to_string(total));
        else
            Utils::Log("AdSdk ad = " + ad->ToString() + ", IsInterstitalLoaded = " + boolText(loaded) +
                       ", InterstitalPriority = " + std::to_string(priority) + ", total = " + std::to_string(total));
    }
    // The same draw as the catalogue's: a total past the int range still reaches every adapter.
    return WeightedPick(cumulative, total, services().find<platform::Random>());
}

bool AdSdk::CanShowInterstitial(int times) {
    if (badState()) {
        Utils::Log("AdSdk WatchDog is bad");
        logBadState();
        cancel();
        return false;
    }
    if (!IsAdConfInited() || !adConfig->showInterstitial) {
        Utils::Log("AdSdk IsAdConfInited false");
        cancel();
        return false;
    }
    auto* host = services().find<platform::Host>();
    bool inEditor = host && host->platform() == platform::PlatformKind::Editor;
    int interval = adConfig->showInterval;
    // Testing the interval first also avoids a division by zero. With an interval of 3, times 3
    // and 6 pass and 4 does not. The Editor is refused for any count.
    if (interval < 1 || times % interval != 0 || inEditor) {
        Utils::Log("AdSdk times not match");
        return false;
    }
    if (!RateGateOpen()) {
        Utils::Log("AdSdk RateController false");
        cancel();
        return false;
    }
    if (adList.empty()) {
        Utils::Log("AdSdk adList.Count is zero");
        cancel();
        return false;
    }
    return true;
}

void AdSdk::ShowSmartInterstitial(int times) {
    Utils::Log("AdSdk ShowSmartInterstitial");
    if (!CanShowInterstitial(times)) {
        cancel();
        return;
    }
    Utils::Log("AdSdk CanShowInterstitial");
    ShowInterstitial();
}

void AdSdk::ShowInterstitial() {
    if (badState()) {
        Utils::Log("AdSdk WatchDog is bad");
        logBadState();
        cancel();
        return;
    }
    if (!IsAdConfInited() || !adConfig->showInterstitial) {
        Utils::Log("AdSdk IsAdConfInited false");
        cancel();
        return;
    }
    if (!RateGateOpen()) {
        Utils::Log("AdSdk RateController false");
        cancel();
        return;
    }
    if (adList.empty()) {
        Utils::Log("AdSdk adList.Count is zero");
        cancel();
    }
    AdBase* chosen = ChooseWeighted(false);
    if (!chosen) {
        cancel();
        return;
    }
    Utils::Log("AdSdk ShowInterstitial");
    (void)StartCoroutine(DelayedShow(chosen));
}

engine::Routine AdSdk::DelayedShow(AdBase* adapter) {
    int maxDelay = adConfig ? adConfig->delay : 0;
    if (maxDelay >= 1) {
        auto* random = services().find<platform::Random>();
        float wait = random ? random->range(0.0f, static_cast<float>(maxDelay)) : 0.0f;
        co_await engine::WaitSeconds{wait};
    } else {
        co_await engine::NextFrame{};
    }
    // An ad that went away during the wait would show nothing and close nothing: whoever
    // waits for it is told at once instead.
    if (!adapter->IsInterstitalLoaded()) {
        Utils::Log("AdSdk ShowInterstitial: " + adapter->ToString() + " has no interstitial any more");
        cancel();
        co_return;
    }
    if (mute) adapter->SetMute();
    Messenger::Broadcast<AdBase*, AdBase::AdEvent>(MESSAGE_ADSDK_EVENT, adapter, AdBase::AdEvent::interstitial_opened);
    adapter->ShowInterstitial();
}

// ---------------------------------------------------------------------------------------
// Rewarded video

bool AdSdk::IsVideoReady() {
    for (auto& ad : adList)
        if (ad->IsVideoLoaded()) return true;
    return false;
}

// A query for the game's buttons: it applies the same gates as ShowRewardedVideo but sends no
// cancel message and has no effect on the count.
bool AdSdk::canWatchVideo() {
    if (badState()) {
        logBadState();
        return false;
    }
    if (!IsAdConfInited() || !adConfig->showRewardedVideo || PopVideoTimes > adConfig->showVideoTimes) return false;
    return IsVideoReady();
}

void AdSdk::ShowRewardedVideo(Callback<> completion) {
    if (badState()) {
        logBadState();
        cancel();
        return;
    }
    if (!IsAdConfInited() || !adConfig->showRewardedVideo || PopVideoTimes > adConfig->showVideoTimes) {
        cancel();
        return;
    }
    if (adList.empty()) cancel();
    AdBase* chosen = ChooseWeighted(true);
    if (!chosen) {
        cancel();
        return;
    }
    if (mute) chosen->SetMute();
    // Stored before the show so that it is in place when rewardvideo_finished arrives. It replaces
    // any completion still waiting; with an empty one, DeliverEvent broadcasts
    // MESSAGE_REWARDED_VIDEO_COMPLETE instead.
    rewardedVideoFinishCallback = std::move(completion);
    chosen->ShowRewardedVideo();
    PopVideoTimes += 1;
    Messenger::Broadcast<AdBase*, AdBase::AdEvent>(MESSAGE_ADSDK_EVENT, chosen, AdBase::AdEvent::rewardvideo_opened);
}

void AdSdk::ShowSwitchMenuVideo() {
    if (badState()) {
        logBadState();
        return;
    }
    if (!IsAdConfInited() || !adConfig->showRewardedVideo || !RateGateOpen()) return;
    if (auto* store = GameSaveData::Instance()) {
        // The saved time makes the interval hold across restarts of the game. Missing or
        // unreadable text leaves lastDT as set in InitAds.
        if (auto text = store->Load<std::string>(LAST_DT_KEY)) {
            platform::DateTime parsed;
            if (parseDateTime(*text, parsed)) lastDT = parsed;
        }
    }
    if (minutesSince(lastDT) > adConfig->menuVideoInterval && IsVideoReady()) {
        // The time is saved before the show, so the interval restarts even if the video is closed
        // early.
        lastDT = now();
        storeLastDT();
        ShowRewardedVideo(nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// Application life, diagnostics

void AdSdk::OnPause() {
    // The same instant is kept twice: pauseDT can be set from outside, while pausedAt_ keeps the
    // fraction of a second.
    pauseDT = now();
    pausedAt_ = localSeconds();
    // Not HideBanner, which would clear showBanner and keep OnResume from restoring the banner.
    DoHideBanner();
}

void AdSdk::OnResume() {
    DoShowBanner();
    if (!adConfig) return;
    // The pause time to the fraction of a second (pauseDT keeps whole seconds), unless
    // pauseDT was set from outside since.
    double minutes = pauseDT.toUnix() == static_cast<int64_t>(pausedAt_) ? (localSeconds() - pausedAt_) / 60.0
                                                                         : minutesSince(pauseDT);
    // Summed frame steps round: a pause of exactly the interval counts as reaching it.
    if (minutes + 1e-9 < adConfig->menuVideoInterval) return;
    Utils::Log("AdSdk OnResume ts.TotalMinutes: " + fmt::format("{}", minutes) + ", ready to play video!");
    // A video is preferred and restarts the menu interval as well; the interstitial is the
    // fallback and leaves lastDT alone.
    if (IsVideoReady()) {
        lastDT = now();
        storeLastDT();
        ShowRewardedVideo(nullptr);
    } else {
        ShowInterstitial();
    }
}

void AdSdk::DebugFunction() {
    for (auto& ad : adList)
        Utils::Log("AdSdk ad = " + ad->ToString() + ", IsInterstitalLoaded = " + boolText(ad->IsInterstitalLoaded()) +
                   ", IsVideoLoaded = " + boolText(ad->IsVideoLoaded()) +
                   ", IsBannerLoaded = " + boolText(ad->IsBannerLoaded()));
}

// ---------------------------------------------------------------------------------------
// Hand-offs to cross-promotion

void AdSdk::ShowSelfAd(const SelfAdIconData& iconData, bool portrait) {
    if (badState()) return;
    SelfAd* selfAd = SelfAd::Instance();
    if (!selfAd) return;
    auto unit = selfAd->GetAvaiableAd(iconData, portrait);
    if (!unit) return;
    for (auto& ad : adList)
        if (ad->ToString() == "own") {
            // The cast is unchecked, so the name "own" must belong to SelfAdWrapper alone.
            static_cast<SelfAdWrapper*>(ad.get())->ShowInterstitial(unit);
            return;
        }
}

bool AdSdk::IsShowSelfAd() {
    if (badState()) return false;
    SelfAd* selfAd = SelfAd::Instance();
    return IsAdConfInited() && selfAd && selfAd->IsShowAd() && IsShowProvider("own");
}

bool AdSdk::IsShowRewardBoard() {
    if (badState()) return false;
    SelfAd* selfAd = SelfAd::Instance();
    AdRewardBoard* board = AdRewardBoard::Instance();
    return selfAd && selfAd->inited() && IsShowProvider("own") && board && board->inited();
}

namespace {

// The prompt kept from an earlier back key, while it is still under the canvas; else a new one.
// A closed prompt is only hidden, so one of each kind serves the whole run.
template <class T>
T* keptOrNew(engine::Ref<T>& kept, engine::GameObject* canvas, const char* templateName) {
    if (T* dialog = kept) {
        if (dialog->gameObject()->parent() == canvas) return dialog;
        dialog->scene().Destroy(dialog->gameObject());
    }
    kept = UIDialog::TryCreate<T>(canvas, templateName);
    return kept;
}

}  // namespace

void AdSdk::ShowQuit() {
    if (!badState() && showSelfAd) {
        SelfAd* selfAd = SelfAd::Instance();
        auto unit = selfAd ? selfAd->GetAvaiableAd("quit", false) : std::nullopt;
        if (unit) {
            if (SelfAdQuitDialog* dialog = keptOrNew(uiQuitDialog, canvasGo, "UIAdQuit")) {
                dialog->SetAd(unit);
                dialog->ShowQuitDialog();
                return;
            }
        }
    }
    if (UIQuitWindow* window = keptOrNew(uiQuitWindow, canvasGo, "UIQuitWindow")) {
        window->Show();
        return;
    }
    // No prompt can be made (its error is logged): leave the way the back key does without one.
    Utils::LogError("AdSdk ShowQuit: no quit prompt, sending the game to the background");
    SentToBack();
}

bool AdSdk::IsShowingQuitDialog() const { return uiQuitDialog && uiQuitDialog->gameObject()->activeSelf(); }

void AdSdk::ShowRate() {
    if (auto* host = services().find<platform::Host>())
        host->openUrl("market://details?id=" + host->applicationIdentifier());
}

// ---------------------------------------------------------------------------------------
// Remote switches and the host side

int AdSdk::GetRatePopTimes() {
    if (!adConfig || badState()) return 0;
    std::optional<std::string> v = firstValue(adConfig->GetAppOpts(), "rate_pop");
    return v ? AdConfig::ReadInt(*v).value_or(0) : 0;
}

bool AdSdk::IsForceRedirect() {
    if (!adConfig) return false;
    std::optional<std::string> v = firstValue(adConfig->GetAppOpts(), "force_redirect");
    if (!v) return false;
    // Stored as a side effect, so redirectType keeps the last value read. An unreadable value
    // becomes 0, which means no redirect.
    redirectType = AdConfig::ReadInt(*v).value_or(0);
    return redirectType > 0;
}

int AdSdk::GetRedirectType() {
    if (!adConfig) return redirectType;
    std::optional<std::string> v = firstValue(adConfig->GetAppOpts(), "force_redirect");
    if (v) redirectType = AdConfig::ReadInt(*v).value_or(0);
    return redirectType;
}

std::string AdSdk::GetRedirectUrl() {
    if (!adConfig) return {};
    std::optional<std::string> v = firstValue(adConfig->GetAppOpts(), "redirect_url");
    return v ? *v : std::string();
}

bool AdSdk::IsSkipAd() {
    if (!adConfig) return false;
    std::optional<std::string> v = firstValue(adConfig->GetAppOpts(), "skip_ad");
    if (!v) return false;
    auto* host = services().find<platform::Host>();
    std::string version = host ? host->version() : std::string();
    Utils::Log("AdSdk Application.version = " + version + ", skip_ad version = " + *v);
    // An exact text comparison: "1.2" does not match "1.2.0". ConfigurationWait then announces no
    // adapters for that version.
    return *v == version;
}

float AdSdk::GetAdLoadingDuration() {
    if (!adConfig) return 1.0f;
    std::optional<std::string> v = firstValue(adConfig->GetAppOpts(), "ad_loading");
    if (!v) return 1.0f;
    // Whole numbers only: "2" gives 2.0, while "1.5" cannot be read and gives the default of 1.0.
    auto seconds = AdConfig::ReadInt(*v);
    if (!seconds) return 1.0f;
    Utils::Log("AdSdk ad_loading duration = " + std::to_string(*seconds));
    return static_cast<float>(*seconds);
}

bool AdSdk::IsFilterIp() {
    if (!adConfig) return true;
    std::optional<std::string> v = firstValue(adConfig->GetIpFilterOpts(), "exe");
    // The filter is on by default; a present "exe" with any value other than "1" turns it off.
    return v ? *v == "1" : true;
}

std::string AdSdk::GetCheckUrl() {
    if (!adConfig) return {};
    std::optional<std::string> v = firstValue(adConfig->GetIpFilterOpts(), "check");
    return v ? *v : std::string();
}

std::vector<int> AdSdk::GetNotificationContent() {
    std::vector<int> list{24, 72, 120, 360, 480, 600};
    if (!adConfig) return list;
    bool on = false;
    for (auto& [key, value] : adConfig->GetNotification()) {
        if (key == "exe") {
            on = value == "1";
        } else if (key == "timespan" && on) {
            list.clear();
            size_t start = 0;
            while (true) {
                size_t comma = value.find(',', start);
                std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                // A piece that is not a number is left out rather than failing the caller.
                if (auto n = AdConfig::ReadInt(piece)) list.push_back(*n);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }
    return list;
}

std::string AdSdk::GetFbShareUrl() {
    auto* settings = services().find<platform::Settings>();
    std::string url = settings ? settings->getString("shareUrl") : std::string();
    if (!adConfig) return url;
    for (auto& [key, value] : adConfig->GetFBShareOpts())
        if (key == "url") url = value;
    return url;
}

OptionList AdSdk::GetRemoteConfig(const std::string& key) { return AdConfig::ParserParams(GetOnlineParam(key)); }

void AdSdk::InitWidgets(engine::GameObject* canvas) {
    canvasGo = canvas;
    Utils::GetAllPackages();
    auto* host = services().find<platform::Host>();
    if (host && host->platform() == platform::PlatformKind::Android) {
        // All four point at the same Host, which this class does not own. On other platforms they
        // are not set here, and SentToBack does nothing while activity is null.
        playerClass = host;
        activity = host;
        context = host;
        resources = host;
    }
}

void AdSdk::SentToBack() {
    if (activity) {
        activity->moveTaskToBack();
        return;
    }
    // A desktop window has no background to go to: leaving the game ends it.
    auto* host = services().find<platform::Host>();
    if (host && host->platform() == platform::PlatformKind::Desktop) host->quitApplication();
}

}  // namespace VelmorSDK
