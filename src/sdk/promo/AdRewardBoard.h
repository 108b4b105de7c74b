// AdRewardBoard.h: the persistent list of promoted apps with their install state (not
// installed, installed and reward due, rewarded), built from the catalogue once it has
// loaded, with icons kept current as their pictures arrive. Stored under "AdRewardSave" in
// the SDK's save-object store at every change; states only move forward and entries are
// never removed. No screen of this game shows the board; the listing and reward operations
// are its interface for one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/Callback.h"
#include "sdk/core/Singleton.h"
#include "sdk/promo/AdRewardSave.h"

namespace VelmorSDK {

class SelfAdIconData;

class AdRewardBoard : public Singleton<AdRewardBoard> {
public:
    static constexpr const char* kSaveKey = "AdRewardSave";

    // None while nothing was stored yet or the stored text was unreadable.
    std::optional<std::vector<AdRewardSave>> adRewardSave;
    bool inited() const { return inited_; }

    void InitAds();
    engine::Routine AsyncInitAds();
    void RefreshAllState();
    std::vector<AdRewardSave> GetAdRewardList() const;
    void OpenMarket(const std::string& appId, const std::string& link);
    void SetRewardGot(const std::string& appId);
    void Save();
    void OnAdIconDownload(SelfAdIconData* icon);

    void Awake() override;
    void OnDestroy() override;

private:
    void promoteInstalled();

    bool inited_ = false;
    Callback<SelfAdIconData*> onIcon_;
};

}  // namespace VelmorSDK
