// SelfAdInterstitial.cpp: the full-screen self ad's buttons, back key and closing.
#include "sdk/promo/SelfAdInterstitial.h"

#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

// Takes the full-screen self ad from hidden to destroyed. SetAd stores the unit first, then
// ShowAdInterstitial switches the parts off and starts the inherited picture routine, which ends
// in OnSetTextureFinish and brings the dialog up. The close button and the Escape key both go
// through Close, and AfterClose announces the end and destroys the object.
void SelfAdInterstitial::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.component("uiAdImage", uiAdImage);
    reader.component("uiAdTag", uiAdTag);
    reader.component("uiCloseBtn", uiCloseBtn);
    reader.component("uiAdButton", uiAdButton);
}

void SelfAdInterstitial::Awake() {
    appTagName = {"ad_tip_hot", "ad_tip_new", "ad_tip_free"};
    if (uiCloseBtn) uiCloseBtn->AddListener([this] { Close(); });
    if (uiAdButton) uiAdButton->AddListener([this] { OnAdClick(); });
}

void SelfAdInterstitial::Update() {
    auto* host = services().find<platform::Host>();
    if (!host || host->platform() != platform::PlatformKind::Android) return;
    // The phone's back key is Escape on this machine.
    auto* input = services().find<engine::Input>();
    // The WILL_CLOSE test keeps a further Escape press from calling Close again while a close is
    // already under way.
    if (input && input->GetKeyDown(engine::Key::Escape) && state != ReadyState::WILL_CLOSE) Close();
}

void SelfAdInterstitial::SetAd(const std::optional<SelfAdUnit>& unit) {
    Utils::Log("SetAd adUnit = " + (unit ? unit->assetName : std::string()));
    adUnit = unit;
}

void SelfAdInterstitial::ShowAdInterstitial() {
    if (uiAdImage) uiAdImage->gameObject()->SetActive(false);
    if (uiAdTag) uiAdTag->gameObject()->SetActive(false);
    if (uiCloseBtn) uiCloseBtn->gameObject()->SetActive(false);
    ShowOncePictureIsIn();
}

void SelfAdInterstitial::LogPictureResult(const std::string& error) { platform::Log::info(error); }

// DoSetTexture also gets here when the picture could not be read or no unit was set; only a dialog
// destroyed during the wait is left out.
void SelfAdInterstitial::OnSetTextureFinish() {
    if (uiAdImage) uiAdImage->gameObject()->SetActive(true);
    if (uiCloseBtn) uiCloseBtn->gameObject()->SetActive(true);
    scene().markDirty();
    Show();
}

void SelfAdInterstitial::AfterClose() {
    // SelfAdWrapper clears its dialog pointer on this message, so its next show builds a new
    // dialog instead of using the destroyed one.
    Messenger::Broadcast(SELFAD_CLOSED);
    scene().Destroy(gameObject());
}

}  // namespace VelmorSDK
