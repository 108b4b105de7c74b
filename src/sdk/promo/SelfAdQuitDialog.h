// SelfAdQuitDialog.h: the quit prompt with a promoted app: its picture (a tap opens the
// store link), exit (sends the application to the background) and two ways to stay (close
// and more). Shown once the picture has loaded; hidden, never destroyed, when closed.
#pragma once

#include <optional>

#include "sdk/promo/SelfAdPictureDialog.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace VelmorSDK {

class SelfAdQuitDialog : public SelfAdPictureDialog {
public:
    engine::Button* uiMoreBtn = nullptr;
    engine::Button* uiExitBtn = nullptr;
    engine::GameObject* uiChild = nullptr;

    void SetAd(const std::optional<SelfAdUnit>& unit);
    void ShowQuitDialog();
    void OnExitBtn();
    void onCancelBtn();
    void OnSetTextureFinish() override;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;

protected:
    void LogPictureResult(const std::string& error) override;
};

}  // namespace VelmorSDK
