// PromoSnapshot.h: the snapshot members of cross-promotion and the rating prompt: "selfAd"
// (the catalogue with its loaded flags), "rewardBoard" (entries and states) and "rate" (the
// record). They read what exists and never create a service.
#pragma once

namespace engine {
class Services;
class SnapshotRegistry;
}  // namespace engine

namespace VelmorSDK {

void registerPromoSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services);

}  // namespace VelmorSDK
