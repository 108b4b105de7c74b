// AdRewardBoard.cpp: building, storing and updating the reward board.
#include "sdk/promo/AdRewardBoard.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/SelfAd.h"

namespace VelmorSDK {

// Keeps a stored list of advertised apps, each with its install or reward state. Awake loads the
// list, AsyncInitAds merges in the units SelfAd offers over several fixed ticks, and a Messenger
// event updates icons as they arrive. Install states come from the package list in Utils and are
// only as fresh as its last refill, which RefreshAllState does first. GetAdRewardList stays empty
// until a merge has finished.
AdRewardSave::AdRewardSave(const SelfAdUnitData& unit, const SelfAdIconData* iconData, const std::string& selfId)
    : appId(unit.id), title(unit.title), desc(unit.desc), reward(unit.reward) {
    state = Utils::IsPackageInstalled(appId) ? APP_STATE_INSTALLED : APP_STATE_NOT_INTALL;
    version = "1.0";
    url = unit.url + "&utm_source=" + selfId + "&utm_campaign=more";
    icon = iconData ? iconData->iconUrl : std::string();
}

void AdRewardBoard::Awake() {
    // A missing store is treated like an empty save: adRewardSave stays unset and the first
    // AsyncInitAds creates the list.
    GameSaveData* store = GameSaveData::Instance();
    std::string text = store ? store->GetData(kSaveKey) : std::string();
    if (!text.empty()) {
        nlohmann::ordered_json parsed = platform::parseJson<nlohmann::ordered_json>(text);
        try {
            // Thrown so that text that is not JSON and JSON of the wrong shape end in the same
            // handler, which logs the reason and goes on without a list.
            if (parsed.is_discarded()) throw std::invalid_argument("not JSON");
            adRewardSave = parsed.get<std::vector<AdRewardSave>>();
        } catch (const std::exception& e) {
            platform::Log::info(std::string("AdRewardBoard load data exp: ") + e.what());
            adRewardSave.reset();
        }
    }
    if (adRewardSave) {
        promoteInstalled();
        Save();
    }
    // Kept in a member because OnDestroy must pass the same listener to RemoveListener; it
    // captures this and must not stay registered after the board is gone.
    onIcon_ = [this](SelfAdIconData* icon) { OnAdIconDownload(icon); };
    Messenger::AddListener(SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED, onIcon_);
}

void AdRewardBoard::OnDestroy() {
    Messenger::RemoveListener(SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED, onIcon_);
    Singleton<AdRewardBoard>::OnDestroy();
}

// Moves entries one way only, from not installed to installed; installed and rewarded ones are
// left alone, even if the app is later removed. Callers make sure that adRewardSave is set.
void AdRewardBoard::promoteInstalled() {
    for (auto& entry : *adRewardSave)
        if (entry.state == AdRewardSave::APP_STATE_NOT_INTALL)
            entry.state = Utils::IsPackageInstalled(entry.appId) ? AdRewardSave::APP_STATE_INSTALLED
                                                                 : AdRewardSave::APP_STATE_NOT_INTALL;
}

void AdRewardBoard::InitAds() {
    SelfAd* selfAd = SelfAd::Instance();
    if (selfAd && selfAd->inited()) (void)StartCoroutine(AsyncInitAds());
}

engine::Routine AdRewardBoard::AsyncInitAds() {
    // Decides how units are merged. A new list takes them in SelfAd's order, while an existing one
    // gets unknown units at the front: saved A, B with units C, D becomes D, C, A, B.
    bool wasEmpty = false;
    if (!adRewardSave) {
        adRewardSave.emplace();
        wasEmpty = true;
    }
    SelfAd* selfAd = SelfAd::Instance();
    if (!selfAd) co_return;
    const auto* host = services().find<platform::Host>();
    const std::string selfId = host ? host->applicationIdentifier() : std::string();
    std::vector<SelfAdUnitData*> all = selfAd->GetAvailableInstallAds();
    platform::Log::info("InitAds allAds: " + std::to_string(all.size()));
    for (SelfAdUnitData* unit : all) {
        // Copied, like the icon path and the fresh entry, so that the merge after the tick does
        // not read the unit again.
        std::string id = unit->id;
        SelfAdIconData* icon = selfAd->GetRandomIcon(id, false);
        // Taken before the tick: the icon list may be refilled meanwhile.
        std::string iconPath = icon ? icon->iconUrl : std::string();
        AdRewardSave fresh(*unit, icon, selfId);
        // Spreads the work out: two fixed ticks pass for each unit, so ten units take twenty.
        co_await engine::FixedTick{};
        if (wasEmpty) {
            adRewardSave->push_back(std::move(fresh));
        } else {
            // Searched after the tick because other methods may change the list meanwhile. A known
            // app gets only its icon renewed, so its saved state, and with it a reward already
            // given, survives.
            auto it = std::find_if(adRewardSave->begin(), adRewardSave->end(),
                                   [&](const AdRewardSave& e) { return e.appId == id; });
            if (it == adRewardSave->end())
                adRewardSave->insert(adRewardSave->begin(), std::move(fresh));
            else
                it->icon = iconPath;
        }
        co_await engine::FixedTick{};
    }
    Save();
    // From here on GetAdRewardList returns entries; an earlier exit for want of SelfAd leaves it
    // closed.
    inited_ = true;
}

void AdRewardBoard::RefreshAllState() {
    // Must come before promoteInstalled, which would otherwise judge by the old package list. The
    // refill happens even when there is no board list yet.
    Utils::GetAllPackages();
    if (!adRewardSave) return;
    promoteInstalled();
    Save();
}

std::vector<AdRewardSave> AdRewardBoard::GetAdRewardList() const {
    std::vector<AdRewardSave> out;
    SelfAd* selfAd = SelfAd::Instance();
    if (!inited_ || !selfAd || !selfAd->inited() || !adRewardSave) return out;
    // Rewarded apps are left out. The entries are copies, so a caller's changes do not reach the
    // saved list.
    for (const auto& e : *adRewardSave)
        if (e.state == AdRewardSave::APP_STATE_NOT_INTALL || e.state == AdRewardSave::APP_STATE_INSTALLED)
            out.push_back(e);
    return out;
}

void AdRewardBoard::OpenMarket(const std::string& /*appId*/, const std::string& link) {
    if (auto* host = services().find<platform::Host>()) host->openUrl(link);
}

void AdRewardBoard::SetRewardGot(const std::string& appId) {
    if (adRewardSave)
        for (auto& e : *adRewardSave)
            if (e.appId == appId) {
                // This state hides the app from GetAdRewardList, and promoteInstalled never
                // changes it back.
                e.state = AdRewardSave::APP_STATE_REWARED;
                break;
            }
    Save();
}

void AdRewardBoard::Save() {
    if (!adRewardSave) return;
    if (GameSaveData* store = GameSaveData::Instance()) store->Save(kSaveKey, *adRewardSave);
}

void AdRewardBoard::OnAdIconDownload(SelfAdIconData* icon) {
    if (!adRewardSave || !icon) return;
    for (auto& e : *adRewardSave)
        if (e.appId == icon->id) {
            // Stored at once, but only when an entry matches; an icon for an app that is not on
            // the board writes nothing.
            e.icon = icon->iconUrl;
            Save();
            return;
        }
}

}  // namespace VelmorSDK
