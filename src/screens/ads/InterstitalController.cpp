// InterstitalController.cpp: the interstitial routine, its side timers and the listeners
// that end its wait.
#include "screens/ads/InterstitalController.h"

#include "screens/UIManage.h"
#include "platform/Log.h"
#include "screens/UIDialog.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/core/Messenger.h"

using VelmorSDK::AdBase;
using VelmorSDK::AdSdk;
using VelmorSDK::Messenger;

// Runs each interstitial attempt as a coroutine that waits on isWaitingForAd, which the listeners
// registered here clear when an ad closes or a cancel message arrives. Once released, the routine
// counts the attempt and either broadcasts a cancel or has AdSdk show the ad. Init must come
// before ShowInterstitial, because without its listeners only an app resume ends the wait. The
// isInited test keeps a repeated call from registering them twice.
void InterstitalController::Init() {
    if (isInited) return;
    isWaitingForAd = true;
    isInited = true;
    isFinished = false;
    onAdEvent_ = [this](AdBase*, AdBase::AdEvent event) {
        if (event == AdBase::AdEvent::ad_closed) adHandled();
    };
    onCancel_ = [this] {
        ++cancelMessagesHeard;
        adHandled();
    };
    Messenger::AddListener(AdSdk::MESSAGE_ADSDK_EVENT, onAdEvent_);
    Messenger::AddListener(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, onCancel_);
}

void InterstitalController::OnDestroy() {
    // An empty callback means Init never ran, so there is no listener to remove.
    if (onAdEvent_) Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_EVENT, onAdEvent_);
    if (onCancel_) Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, onCancel_);
    Singleton<InterstitalController>::OnDestroy();
}

void InterstitalController::adHandled() {
    closeLoading();
    isWaitingForAd = false;
    isFinished = true;
}

// A resume releases the wait but, unlike adHandled, leaves the loading screen and isFinished as
// they are.
void InterstitalController::OnApplicationPause(bool paused) {
    if (!paused) isWaitingForAd = false;
}

void InterstitalController::showLoading() {
    if (UIManage::selfInstance && UIManage::selfInstance->uiLoadingAds)
        UIManage::selfInstance->uiLoadingAds->Show(false);
}

void InterstitalController::closeLoading() {
    if (UIManage::selfInstance && UIManage::selfInstance->uiLoadingAds)
        UIManage::selfInstance->uiLoadingAds->Close(false);
}

void InterstitalController::ShowInterstitial() { (void)StartCoroutine(interstitialRoutine()); }

// The action is taken by value so that the coroutine keeps its own copy; the caller's lambda may
// be gone by the time the wait ends.
engine::Routine InterstitalController::DoWaitFor(double seconds, std::function<void()> action) {
    co_await engine::WaitSeconds{seconds};
    if (action) action();
}

engine::Routine InterstitalController::interstitialRoutine() {
    isFinished = false;
    isWaitingForAd = true;
    showLoading();
    (void)StartCoroutine(DoWaitFor(kCancelAfterSeconds, [] { Messenger::Broadcast(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT); }));
    // The flag is polled, so its change is noticed with a delay of up to about 0.1 s: a message at
    // 0.25 s is seen at roughly the 0.3 s check.
    while (isWaitingForAd) {
        platform::Log::info(std::string("isWaitingForAd ") + (isWaitingForAd ? "True" : "False"));
        co_await engine::WaitSeconds{0.1};
    }
    AdSdk* sdk = AdSdk::Instance();
    double duration = sdk ? sdk->GetAdLoadingDuration() : 1.0;
    // Counted before the pacing test, so refused attempts count too and the first attempt asks
    // with 1.
    times += 1;
    if (!sdk || !sdk->CanShowInterstitial(times)) {
        // This message also comes back to onCancel_, which closes the loading screen through
        // adHandled and raises cancelMessagesHeard.
        Messenger::Broadcast(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT);
        co_await engine::NextFrame{};
    } else {
        if (duration > 0) showLoading();
        // The show may run after a delay, when a later attempt could have raised times; the copy
        // keeps attempt 3 asking with 3.
        int attempt = times;
        auto show = [attempt] {
            if (auto* s = AdSdk::Instance()) s->ShowSmartInterstitial(attempt);
        };
        // No loading time: the show is attempted at once rather than a frame later.
        if (duration > 0)
            (void)StartCoroutine(DoWaitFor(duration, show));
        else
            show();
        do {
            co_await engine::NextFrame{};
        } while (isWaitingForAd);
    }
    isFinished = true;
}
