// SelfAd.cpp: loading the catalogue and the weighted choices over it.
#include "sdk/promo/SelfAd.h"

#include <stdexcept>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/AssetDownloader.h"

namespace VelmorSDK {

namespace {

// Loads the promotion catalogue and picks icons and units from it. Init fixes the three addresses
// and asks the downloader for the catalogue text; its arrival starts FetchConfig, which fills the
// icon list, then the unit list, spread over fixed ticks, and last sets inited_ and starts the
// reward board. Picture downloads may end later, so the random choices test the loaded flags at
// every call. They record running totals of the priorities and hand them to WeightedPick with the
// random service.
const char* boolText(bool b) { return b ? "True" : "False"; }

std::string assetHost(const engine::Services& services) {
    const platform::Settings* settings = services.find<platform::Settings>();
    return settings ? settings->getString("assetHost", "http://127.0.0.1:18080") : "http://127.0.0.1:18080";
}

}  // namespace

std::string SelfAd::conf_url() const { return assetHost(services()) + conf_path; }
std::string SelfAd::icon_url() const { return assetHost(services()) + icon_path; }
std::string SelfAd::pic_url() const { return assetHost(services()) + pic_path; }

void SelfAd::Awake() { inited_ = false; }

platform::Random* SelfAd::random() const { return services().find<platform::Random>(); }

void SelfAd::Init(const std::string& conf, const std::string& icon, const std::string& pic) {
    mConfUrl_ = conf.empty() ? conf_url() : conf;
    mIconUrl_ = icon.empty() ? icon_url() : icon;
    mPicUrl_ = pic.empty() ? pic_url() : pic;
    Utils::Log("SelfAd Init, this.mConfUrl: " + mConfUrl_);
    Utils::Log("SelfAd Init, this.mIconUrl: " + mIconUrl_);
    Utils::Log("SelfAd Init, this.mPicUrl: " + mPicUrl_);
    AssetDownloader* downloader = AssetDownloader::Instance();
    if (!downloader) return;
    // The shared cell holds the pointer to this object, and the destructor nulls it; a late
    // callback finds the cell gone or null and returns.
    std::weak_ptr<SelfAd*> weak = self_;
    downloader->DownloadContent(mConfUrl_, 0, 3, [weak](const std::string& content) {
        auto me = weak.lock();
        if (!me || !*me) return;
        Utils::Log("AdSdk selfad DownloadContent content: " + Utils::LogSafe(content));
        (void)(*me)->StartCoroutine((*me)->FetchConfig(content));
    });
}

// The text is taken by value because the routine runs on over many ticks, after the downloader's
// string may be gone.
engine::Routine SelfAd::FetchConfig(std::string content) {
    std::optional<JsonSelfAd> json = JsonSelfAd::Parse(content);
    if (!json) co_return;
    selfAdIconList.clear();
    for (const std::string& text : json->icon) {
        SelfAdEntryText parts;
        try {
            parts = SelfAdEntryText::Split(text);
        } catch (const std::invalid_argument& e) {
            // One bad entry ends the load: the icons read so far stay, but no units are added,
            // inited_ is not set and the board is not started.
            platform::Log::warning("self-ad catalogue stopped at icon '" + Utils::LogSafe(text) + "': " + e.what());
            co_return;
        }
        auto icon = std::make_shared<SelfAdIconData>(mIconUrl_, parts.fileName, parts.priority, parts.bundleId);
        // The icon needs its weak self before FetchPicture, whose download callback reaches it
        // only through that.
        icon->self = icon;
        icon->FetchPicture();
        selfAdIconList.push_back(std::move(icon));
        co_await engine::FixedTick{};
    }
    for (const JsonSelfAdJsonApp& entry : json->app) {
        std::shared_ptr<SelfAdUnitData> unit;
        try {
            unit = std::make_shared<SelfAdUnitData>(mPicUrl_, entry, &services());
        } catch (const std::invalid_argument& e) {
            platform::Log::warning("self-ad catalogue stopped at app '" + Utils::LogSafe(entry.id) + "': " + e.what());
            co_return;
        }
        selfAdUnitList.push_back(std::move(unit));
        co_await engine::FixedTick{};
    }
    // Only the exact text "true" turns ads on; "True" or "1" leaves them off. The board is started
    // either way.
    inited_ = json->show == "true";
    if (AdRewardBoard* board = AdRewardBoard::Instance()) board->InitAds();
}

// One loaded icon and one loaded unit are enough, and they need not belong together: an icon for
// one app and a unit for another give true.
bool SelfAd::IsShowAd() const {
    if (!inited_) return false;
    bool iconReady = false, adReady = false;
    for (const auto& icon : selfAdIconList) iconReady = iconReady || icon->isLoaded();
    for (const auto& unit : selfAdUnitList) adReady = adReady || unit->IsLoaded();
    Utils::Log(std::string("selfAd IsShowAd iconReady = ") + boolText(iconReady) + ", adReady = " + boolText(adReady));
    return iconReady && adReady;
}

SelfAdIconData* SelfAd::GetRandomIcon(const std::string& filter, bool needUnit) const {
    std::vector<std::pair<int64_t, SelfAdIconData*>> recorded;
    int64_t total = 0;
    for (const auto& icon : selfAdIconList) {
        if (!filter.empty() && filter != icon->id) continue;
        if (!icon->isLoaded()) continue;
        // An icon without an id passes even when a unit is needed, since GetAvaiableAd draws from
        // all loaded units for it.
        if (!icon->id.empty() && needUnit && !GetAdUnitByBundleId(icon->id, selfAdUnitList)) continue;
        // With priorities 5, 0 and 3 the recorded totals are 5, 5 and 8. The 64-bit sum keeps
        // large int priorities from overflowing.
        total += icon->priority;
        recorded.emplace_back(total, icon.get());
    }
    return WeightedPick(recorded, total, random());
}

SelfAdUnitData* SelfAd::GetAdUnitByBundleId(const std::string& id,
                                            const std::vector<std::shared_ptr<SelfAdUnitData>>& list) const {
    for (const auto& unit : list)
        if (unit->IsLoaded() && unit->id == id) return unit.get();
    return nullptr;
}

SelfAdUnitData* SelfAd::GetRandomAdUnit(const std::vector<std::shared_ptr<SelfAdUnitData>>& list) const {
    std::vector<std::pair<int64_t, SelfAdUnitData*>> recorded;
    int64_t total = 0;
    for (const auto& unit : list) {
        bool loaded = unit->IsLoaded();
        if (loaded) {
            total += unit->priority;
            recorded.emplace_back(total, unit.get());
        }
        Utils::Log(std::string("SelfAd GetRandomAdUnit SelfAdUnitData.IsLoaded() = ") + boolText(loaded) +
                   ", total = " + std::to_string(total));
    }
    return WeightedPick(recorded, total, random());
}

std::optional<SelfAdUnit> SelfAd::GetAvaiableAd(const SelfAdIconData& icon, bool /*portrait*/) const {
    // An icon that names an app gets that app's unit or nothing; there is no fallback to a random
    // one. The icon's file name then serves as the placement in the link.
    SelfAdUnitData* unit =
        icon.id.empty() ? GetRandomAdUnit(selfAdUnitList) : GetAdUnitByBundleId(icon.id, selfAdUnitList);
    if (!unit) return std::nullopt;
    return unit->GetAdAsset(icon.icon);
}

std::optional<SelfAdUnit> SelfAd::GetAvaiableAd(const std::string& placement, bool /*portrait*/) const {
    SelfAdUnitData* unit = GetRandomAdUnit(selfAdUnitList);
    if (!unit) return std::nullopt;
    return unit->GetAdAsset(placement);
}

// Units are listed whatever their loaded or installed state. The pointers are borrowed from
// selfAdUnitList and must not be used once it has let the units go.
std::vector<SelfAdUnitData*> SelfAd::GetAvailableInstallAds() const {
    std::vector<SelfAdUnitData*> out;
    for (const auto& unit : selfAdUnitList) out.push_back(unit.get());
    return out;
}

}  // namespace VelmorSDK
