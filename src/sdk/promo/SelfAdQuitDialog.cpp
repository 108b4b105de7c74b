// SelfAdQuitDialog.cpp: the quit prompt with a promoted app.
#include "sdk/promo/SelfAdQuitDialog.h"

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/UIQuitWindow.h"

namespace VelmorSDK {

// Runs the quit prompt that carries a promoted app. SetAd has to come before ShowQuitDialog, which
// switches uiChild off and starts the inherited picture routine; OnSetTextureFinish later switches
// uiChild on and shows the dialog. The close and more buttons both just close the prompt, while
// exit also sends the application to the background.
void SelfAdQuitDialog::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.component("uiAdImage", uiAdImage);
    reader.component("uiCloseBtn", uiCloseBtn);
    reader.component("uiMoreBtn", uiMoreBtn);
    reader.component("uiExitBtn", uiExitBtn);
    reader.object("uiChild", uiChild);
    reader.component("uiAdButton", uiAdButton);
}

void SelfAdQuitDialog::Awake() {
    if (uiCloseBtn) uiCloseBtn->AddListener([this] { onCancelBtn(); });
    if (uiExitBtn) uiExitBtn->AddListener([this] { OnExitBtn(); });
    if (uiMoreBtn) uiMoreBtn->AddListener([this] { onCancelBtn(); });
    if (uiAdButton) uiAdButton->AddListener([this] { OnAdClick(); });
}

void SelfAdQuitDialog::SetAd(const std::optional<SelfAdUnit>& unit) {
    platform::Log::info("SetAd adUnit = " + (unit ? unit->assetName : std::string()));
    // An empty unit is stored too: DoSetTexture then skips loading and OnAdClick does nothing.
    adUnit = unit;
}

void SelfAdQuitDialog::ShowQuitDialog() {
    if (uiChild) uiChild->SetActive(false);
    ShowOncePictureIsIn();
}

void SelfAdQuitDialog::LogPictureResult(const std::string& error) { Utils::Log(error); }

// A failed picture load ends here as well, so the user still gets the prompt.
void SelfAdQuitDialog::OnSetTextureFinish() {
    if (uiChild) uiChild->SetActive(true);
    scene().markDirty();
    Show();
}

void SelfAdQuitDialog::onCancelBtn() { Close(); }

void SelfAdQuitDialog::OnExitBtn() {
    Close();
    SendApplicationToBack();
}

}  // namespace VelmorSDK
