// SelfAdInterstitial.h: the full-screen self ad: the promoted app's picture (a tap opens its
// store link), a close button, and the back key. It shows only once its picture has been
// loaded from the device, and destroys itself when closed, announcing "SELFAD_CLOSED".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/UIDialog.h"
#include "sdk/promo/SelfAdData.h"

namespace engine {
class RawImage;
class Image;
class Button;
}  // namespace engine

namespace VelmorSDK {

class PictureLoader;

class SelfAdInterstitial : public UIDialog {
public:
    static constexpr const char* SELFAD_CLOSED = "SELFAD_CLOSED";

    engine::RawImage* uiAdImage = nullptr;
    engine::Image* uiAdTag = nullptr;
    engine::Button* uiCloseBtn = nullptr;
    std::vector<std::string> appTagName;
    std::optional<SelfAdUnit> adUnit;
    engine::Button* uiAdButton = nullptr;  // the picture's tap target, bound to OnAdClick

    void SetAd(const std::optional<SelfAdUnit>& unit);
    void ShowAdInterstitial();
    void OnAdClick();
    engine::Routine DoSetTexture();
    void OnSetTextureFinish();

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

protected:
    void BeforeShow() override {}
    void AfterClose() override;

private:
    // The picture routine runs on an object that stays active while this dialog is hidden;
    // it checks this flag after every wait, since the dialog may be destroyed meanwhile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Runs a dialog's picture routine on the catalogue's object, which is always active.
void RunPictureRoutine(engine::Routine routine);

// "file:///" + the unit's picture path, unless the text already holds "file:///".
std::string PictureAddress(const std::string& texture);

}  // namespace VelmorSDK
