// RateController.h: when the rating prompt may appear, how often it was asked, and the
// rated flag, kept for good under "RateCtrlSaveDate" in the SDK's save-object store (a
// dismissed prompt counts as rated). High ratings open the store page.
#pragma once

#include <functional>
#include <string>

#include "sdk/core/GameSaveData.h"
#include "sdk/core/Singleton.h"

namespace VelmorSDK {

class RateController : public Singleton<RateController> {
public:
    static constexpr const char* kSaveKey = "RateCtrlSaveDate";

    struct RateCtrlSaveDate {
        int askedRateTime = 0;
        bool isRated = false;
        GAMESAVE_FIELDS_INTRUSIVE(RateCtrlSaveDate, askedRateTime, isRated)
    };

    RateCtrlSaveDate saveData;
    bool rated() const { return saveData.isRated; }

    // Counts an ask while self ads can be shown and the user has not rated; true on every
    // "rate_pop"-th counted ask.
    bool IsShowRate();
    void Rate(int stars);
    static bool IsRatePass(int stars) { return stars > 3; }
    void ShowRate();
    void SetIsRated(bool value);
    void Save();

    // What the prompt asks of the ad controller. Both read the controller unless replaced
    // (tests replace them to pin the schedule down without a whole ad start-up).
    static inline std::function<bool()> isShowSelfAd;
    static inline std::function<int()> ratePopTimes;

    void Awake() override;
};

}  // namespace VelmorSDK
