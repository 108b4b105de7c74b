// SelfAd.h: the cross-promotion catalogue: read once per run from the maker's asset host,
// its pictures cached on the device, and units drawn by weight for the ad controller, the
// self-ad dialogs and the reward board.
//
// The catalogue itself is never cached: a run without the asset host has no self ads, even
// when its pictures are on the device from an earlier run. Needs the platform::Random and
// platform::Host services of the current scene (the draw and the click-through link).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/Singleton.h"
#include "sdk/promo/SelfAdData.h"

namespace VelmorSDK {

class SelfAd : public Singleton<SelfAd> {
public:
    // The default addresses are the asset host (setting "assetHost") plus these paths.
    static constexpr const char* conf_path = "/remote_config/conf/normal.conf";
    static constexpr const char* icon_path = "/remote_config/icon/";
    static constexpr const char* pic_path = "/remote_config/pic/";
    std::string conf_url() const;
    std::string icon_url() const;
    std::string pic_url() const;

    std::vector<std::shared_ptr<SelfAdIconData>> selfAdIconList;
    std::vector<std::shared_ptr<SelfAdUnitData>> selfAdUnitList;

    bool inited() const { return inited_; }
    const std::string& mConfUrl() const { return mConfUrl_; }
    const std::string& mIconUrl() const { return mIconUrl_; }
    const std::string& mPicUrl() const { return mPicUrl_; }

    // Empty arguments take the defaults; asks the downloader for the catalogue (3 retries)
    // and reads it with FetchConfig when it arrives.
    void Init(const std::string& conf, const std::string& icon, const std::string& pic);
    // The load routine: one fixed tick after every icon and every app.
    engine::Routine FetchConfig(std::string content);

    bool IsShowAd() const;
    SelfAdIconData* GetRandomIcon(const std::string& filter, bool needUnit) const;
    SelfAdUnitData* GetAdUnitByBundleId(const std::string& id,
                                        const std::vector<std::shared_ptr<SelfAdUnitData>>& list) const;
    SelfAdUnitData* GetRandomAdUnit(const std::vector<std::shared_ptr<SelfAdUnitData>>& list) const;
    std::optional<SelfAdUnit> GetAvaiableAd(const std::string& placement, bool portrait) const;
    std::optional<SelfAdUnit> GetAvaiableAd(const SelfAdIconData& icon, bool portrait) const;
    std::vector<SelfAdUnitData*> GetAvailableInstallAds() const;

    ~SelfAd() override { *self_ = nullptr; }
    void Awake() override;

private:
    platform::Random* random() const;

    bool inited_ = false;
    std::string mConfUrl_, mIconUrl_, mPicUrl_;
    // Download callbacks that arrive after this component is gone must not touch it.
    std::shared_ptr<SelfAd*> self_ = std::make_shared<SelfAd*>(this);
};

}  // namespace VelmorSDK
