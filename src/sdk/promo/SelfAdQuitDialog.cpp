// SelfAdQuitDialog.cpp: the quit prompt with a promoted app.
#include "sdk/promo/SelfAdQuitDialog.h"

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/PictureLoader.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/promo/SelfAdInterstitial.h"
#include "sdk/promo/UIQuitWindow.h"

namespace VelmorSDK {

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
    adUnit = unit;
}

void SelfAdQuitDialog::ShowQuitDialog() {
    if (uiChild) uiChild->SetActive(false);
    // Hidden until the picture is in; the routine runs on an always-active host meanwhile.
    gameObject()->SetActive(false);
    RunPictureRoutine(DoSetTexture());
}

engine::Routine SelfAdQuitDialog::DoSetTexture() {
    if (adUnit) {
        PictureLoader loader(PictureAddress(adUnit->texture));
        std::shared_ptr<bool> alive = alive_;
        // The picture always lands in a later frame, however fast the reader thread was,
        // so the dialog appears at the same point of the frame loop on every machine.
        do {
            co_await engine::NextFrame{};
            if (!*alive) co_return;
        } while (!loader.isDone());
        const auto& result = loader.result();
        Utils::Log(result.error);
        if (result.error.empty() && result.image && uiAdImage) uiAdImage->SetTexture(result.image);
    }
    OnSetTextureFinish();
}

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

void SelfAdQuitDialog::OnAdClick() {
    if (!adUnit) return;
    if (auto* host = services().find<platform::Host>()) host->openUrl(adUnit->url);
}

void SelfAdQuitDialog::OnDestroy() { *alive_ = false; }

}  // namespace VelmorSDK
