// SelfAdInterstitial.h: the full-screen self ad: the promoted app's picture (a tap opens its
// store link), a close button, and the back key. It shows only once its picture has been
// loaded from the device, and destroys itself when closed, announcing "SELFAD_CLOSED".
#pragma once

#include <optional>

#include "sdk/promo/SelfAdPictureDialog.h"

namespace engine {
class Image;
}  // namespace engine

namespace VelmorSDK {

class SelfAdInterstitial : public SelfAdPictureDialog {
public:
    static constexpr const char* SELFAD_CLOSED = "SELFAD_CLOSED";

    engine::Image* uiAdTag = nullptr;

    void SetAd(const std::optional<SelfAdUnit>& unit);
    void ShowAdInterstitial();
    void OnSetTextureFinish() override;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Update() override;

protected:
    void BeforeShow() override {}
    void AfterClose() override;
    void LogPictureResult(const std::string& error) override;
};

}  // namespace VelmorSDK
