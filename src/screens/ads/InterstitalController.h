// InterstitalController.h: the game's routine that tries to show an interstitial when the
// player leaves a board. Every attempt shows the loading-ads screen until the first ad close
// or cancel message (at the latest its own 5 s timer's), counts the attempt and asks the
// controller's pacing test; a passing attempt shows the screen again for the configured
// loading time and then asks for the paced interstitial.
#pragma once

#include <functional>

#include "sdk/ads/AdBase.h"
#include "sdk/core/Callback.h"
#include "sdk/core/Singleton.h"

class InterstitalController : public Singleton<InterstitalController> {
public:
    int times = 0;
    bool isWaitingForAd = false;
    bool isInited = false;
    static inline bool isFinished = false;

    // Cancel messages heard since Init (for the state snapshot).
    int cancelMessagesHeard = 0;

    static constexpr double kCancelAfterSeconds = 5;

    void Init();
    // Starts one attempt and returns at once.
    void ShowInterstitial();

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // A routine that waits the given seconds, then runs the action when there is one.
    engine::Routine DoWaitFor(double seconds, std::function<void()> action);

private:
    engine::Routine interstitialRoutine();
    void adHandled();
    void showLoading();
    void closeLoading();

    Callback<VelmorSDK::AdBase*, VelmorSDK::AdBase::AdEvent> onAdEvent_;
    Callback<> onCancel_;
};
