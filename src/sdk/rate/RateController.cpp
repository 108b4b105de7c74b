// RateController.cpp: the prompt's schedule and the rated record.
#include "sdk/rate/RateController.h"

#include "platform/Host.h"
#include "platform/Log.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

// Schedules the rating prompt and keeps its record. Awake restores the record, or starts with zero
// asks and not rated; IsShowRate counts asks, while Rate and SetIsRated change the flag, and each
// of them saves at once. Once the flag is set, IsShowRate refuses without counting.
void RateController::Awake() {
    GameSaveData* store = GameSaveData::Instance();
    auto stored = store ? store->Load<RateCtrlSaveDate>(kSaveKey) : std::nullopt;
    saveData = stored.value_or(RateCtrlSaveDate{});
}

bool RateController::IsShowRate() {
    // AdSdk is looked up only if at least one of the two hooks is unset.
    AdSdk* ads = (isShowSelfAd && ratePopTimes) ? nullptr : AdSdk::Instance();
    bool selfAdOn = isShowSelfAd ? isShowSelfAd() : (ads && ads->IsShowSelfAd());
    if (!selfAdOn || saveData.isRated) {
        Utils::Log("RateController not allow to rate or already rated!");
        return false;
    }
    ++saveData.askedRateTime;
    Save();
    int n = ratePopTimes ? ratePopTimes() : (ads ? ads->GetRatePopTimes() : 0);
    // With n = 3, asks 3, 6 and 9 show the prompt. Testing n >= 1 first also prevents a modulo by
    // zero.
    bool show = n >= 1 && saveData.askedRateTime % n == 0;
    Utils::Log(std::string("RateController IsShowRate show = ") + (show ? "True" : "False") +
               ", saveData.askedRateTime = " + std::to_string(saveData.askedRateTime) +
               ", rate_pop: " + std::to_string(n));
    return show;
}

void RateController::Rate(int stars) {
    // Four stars open the store page and three do not, but both end up as rated.
    if (stars > 3) ShowRate();
    platform::Log::info("RateController Rate star = " + std::to_string(stars));
    saveData.isRated = true;
    Save();
}

void RateController::ShowRate() {
    if (auto* host = services().find<platform::Host>())
        host->openUrl("market://details?id=" + host->applicationIdentifier());
}

void RateController::SetIsRated(bool value) {
    saveData.isRated = value;
    Save();
}

void RateController::Save() {
    if (GameSaveData* store = GameSaveData::Instance()) store->Save(kSaveKey, saveData);
}

}  // namespace VelmorSDK
