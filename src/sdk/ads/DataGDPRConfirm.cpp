// DataGDPRConfirm.cpp: loading and saving the consent record.
#include "sdk/ads/DataGDPRConfirm.h"

namespace VelmorSDK {

void DataGDPRConfirm::Awake() {
    auto* store = GameSaveData::Instance();
    // Without a store the record keeps its in-memory defaults, both flags true, and nothing is
    // written.
    if (!store) return;
    gdprConfirm = store->Load<GDPRConfirm>(GDPRConfirmName).value_or(GDPRConfirm{});
    Save();
}

void DataGDPRConfirm::SetGDPRFirstShow(bool show) {
    gdprConfirm.firstShow = show;
    Save();
}

void DataGDPRConfirm::SetGDPRAgreeState(bool agree) {
    gdprConfirm.agree = agree;
    Save();
}

void DataGDPRConfirm::Save() {
    // With no store this does nothing, so a setter's change lives only in memory.
    if (auto* store = GameSaveData::Instance()) store->Save(GDPRConfirmName, gdprConfirm);
}

}  // namespace VelmorSDK
