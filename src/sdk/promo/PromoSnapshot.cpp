// PromoSnapshot.cpp: the snapshot members of cross-promotion and the rating prompt: "selfAd"
// (the catalogue with its loaded flags), "rewardBoard" (entries and states) and "rate" (the
// stored record). They read what exists and never create a service.
#include "sdk/promo/PromoSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "platform/PreferenceStore.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/rate/RateController.h"

namespace VelmorSDK {
namespace {

// Builds JSON views of the promotion and rating objects for the snapshot registry. Registration
// stores three callbacks; each looks its object up in the scene when it is run, so it reports what
// exists at that moment. Without the object it falls back to default values, or for the rating to
// the stored record.
template <class T>
T* existing(engine::Scene& scene) {
    auto all = scene.FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

nlohmann::json selfAdMember(engine::Scene& scene) {
    // These three members are present even without a SelfAd, so a reader can rely on the lists;
    // confUrl appears only with one.
    nlohmann::json out = {{"inited", false}, {"icons", nlohmann::json::array()}, {"units", nlohmann::json::array()}};
    auto* selfAd = existing<SelfAd>(scene);
    if (!selfAd) return out;
    out["inited"] = selfAd->inited();
    out["confUrl"] = selfAd->mConfUrl();
    for (const auto& icon : selfAd->selfAdIconList)
        out["icons"].push_back({{"icon", icon->icon},
                                {"id", icon->id},
                                {"priority", icon->priority},
                                {"iconUrl", icon->iconUrl},
                                {"isLoaded", icon->isLoaded()}});
    for (const auto& unit : selfAd->selfAdUnitList) {
        nlohmann::json pictures = nlohmann::json::array();
        for (const auto& a : unit->assetsPortrait)
            pictures.push_back({{"assetName", a->assetName},
                                {"priority", a->priority},
                                {"assetUrl", a->assetUrl},
                                {"isLoaded", a->isLoaded()}});
        // A unit's isLoaded can be false while a picture's is true, because an installed package
        // rules the unit out.
        out["units"].push_back({{"id", unit->id},
                                {"title", unit->title},
                                {"priority", unit->priority},
                                {"url", unit->url},
                                {"isLoaded", unit->IsLoaded()},
                                {"portrait", pictures}});
    }
    return out;
}

nlohmann::json rewardBoardMember(engine::Scene& scene) {
    // A null entries means no board, or a board with no stored list, as opposed to an empty list.
    nlohmann::json out = {{"inited", false}, {"entries", nullptr}};
    auto* board = existing<AdRewardBoard>(scene);
    if (!board) return out;
    out["inited"] = board->inited();
    // The outer nlohmann::json sorts object keys by name, so the member order of the stored
    // entries is not kept here.
    if (board->adRewardSave) out["entries"] = nlohmann::ordered_json(*board->adRewardSave);
    return out;
}

}  // namespace

// The callbacks keep a reference to the scene and a pointer to the services, so both must outlive
// their use by the registry.
void registerPromoSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene) {
    snapshot.add("selfAd", [&scene] { return selfAdMember(scene); });
    snapshot.add("rewardBoard", [&scene] { return rewardBoardMember(scene); });
    snapshot.add("rate", [services = &services, &scene] {
        auto* prefs = services->find<platform::PreferenceStore>();
        auto stored = prefs ? GameSaveData::LoadFrom<RateController::RateCtrlSaveDate>(*prefs, RateController::kSaveKey)
                            : std::nullopt;
        // Later sources win: default values, then the stored record, then the live controller's
        // data, which may differ from what was last stored.
        auto record = stored.value_or(RateController::RateCtrlSaveDate{});
        if (auto* rc = existing<RateController>(scene)) record = rc->saveData;
        return nlohmann::json{{"askedRateTime", record.askedRateTime}, {"isRated", record.isRated}};
    });
}

}  // namespace VelmorSDK
