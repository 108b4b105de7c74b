// DataGDPRConfirm.h: the user's ad-personalisation consent, kept as one save object under
// "GDPRConfirm". A missing or unreadable record is replaced by the default (consent given,
// dialog not shown yet) and saved at once; every setter saves at once.
#pragma once

#include <string>

#include "sdk/core/GameSaveData.h"
#include "sdk/core/Singleton.h"

namespace VelmorSDK {

struct GDPRConfirm {
    bool firstShow = true;
    bool agree = true;
};
GAMESAVE_FIELDS(GDPRConfirm, firstShow, agree)

class DataGDPRConfirm : public Singleton<DataGDPRConfirm> {
public:
    static inline const std::string GDPRConfirmName = "GDPRConfirm";

    GDPRConfirm gdprConfirm;

    void Awake() override;

    bool GetGDPRFirstShow() const { return gdprConfirm.firstShow; }
    void SetGDPRFirstShow(bool show);
    bool GetGDPRAgreeState() const { return gdprConfirm.agree; }
    void SetGDPRAgreeState(bool agree);

private:
    void Save();
};

}  // namespace VelmorSDK
