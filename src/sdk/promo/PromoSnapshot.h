// PromoSnapshot.h: the snapshot members of cross-promotion and the rating prompt: "selfAd"
// (the catalogue with its loaded flags), "rewardBoard" (entries and states) and "rate" (the
// record). They read what exists in `scene` and never create a service.
#pragma once

namespace engine {
class Scene;
class Services;
class SnapshotRegistry;
}  // namespace engine

namespace VelmorSDK {

void registerPromoSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene);

}  // namespace VelmorSDK
