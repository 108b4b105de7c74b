// SelfAdPictureDialog.h: what the two self-ad dialogs (the full-screen ad and the quit prompt)
// share: the promoted app's picture, whose tap opens the store link, the unit on show, and
// the routine that loads the picture from the device before the dialog appears.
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
}  // namespace engine

namespace VelmorSDK {

class SelfAdPictureDialog : public UIDialog {
public:
    engine::RawImage* uiAdImage = nullptr;
    engine::Button* uiCloseBtn = nullptr;
    std::vector<std::string> appTagName;
    std::optional<SelfAdUnit> adUnit;
    engine::Button* uiAdButton = nullptr;  // the picture's tap target, bound to OnAdClick

    void OnAdClick();
    engine::Routine DoSetTexture();
    // Runs once the picture is in (or could not be read): shows the dialog.
    virtual void OnSetTextureFinish() = 0;

    void OnDestroy() override;

protected:
    // Hides the dialog and starts the picture routine on an object that stays active.
    void ShowOncePictureIsIn();
    // Where the loader's error text (empty when the picture came) is logged.
    virtual void LogPictureResult(const std::string& error) = 0;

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
