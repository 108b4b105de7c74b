// SelfAdQuitDialog.h: the quit prompt with a promoted app: its picture (a tap opens the
// store link), exit (sends the application to the background) and two ways to stay (close
// and more). Shown once the picture has loaded; hidden, never destroyed, when closed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/UIDialog.h"
#include "sdk/promo/SelfAdData.h"

namespace engine {
class RawImage;
class Button;
class GameObject;
}  // namespace engine

namespace VelmorSDK {

class SelfAdQuitDialog : public UIDialog {
public:
    engine::RawImage* uiAdImage = nullptr;
    engine::Button* uiCloseBtn = nullptr;
    engine::Button* uiMoreBtn = nullptr;
    std::vector<std::string> appTagName;
    std::optional<SelfAdUnit> adUnit;
    engine::Button* uiExitBtn = nullptr;
    engine::GameObject* uiChild = nullptr;
    engine::Button* uiAdButton = nullptr;  // the picture's tap target, bound to OnAdClick

    void SetAd(const std::optional<SelfAdUnit>& unit);
    void ShowQuitDialog();
    void OnExitBtn();
    void onCancelBtn();
    void OnAdClick();
    engine::Routine DoSetTexture();
    void OnSetTextureFinish();

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnDestroy() override;

private:
    // See SelfAdInterstitial: the picture routine's owner outlives a hidden dialog.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace VelmorSDK
