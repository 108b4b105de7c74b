// SelfAdInterstitial.cpp: the full-screen self ad's picture routine, buttons and back key.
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
#include "sdk/promo/PictureLoader.h"
#include "sdk/promo/SelfAd.h"

namespace VelmorSDK {

std::string PictureAddress(const std::string& texture) {
    if (texture.find("file:///") != std::string::npos) return texture;
    return "file:///" + texture;
}

void RunPictureRoutine(engine::Routine routine) {
    if (SelfAd* host = SelfAd::Instance()) host->StartCoroutine(std::move(routine));
}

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
    // Hidden until the picture is in; the routine runs on an always-active host meanwhile.
    gameObject()->SetActive(false);
    RunPictureRoutine(DoSetTexture());
}

engine::Routine SelfAdInterstitial::DoSetTexture() {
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
        platform::Log::info(result.error);
        if (result.error.empty() && result.image && uiAdImage) uiAdImage->SetTexture(result.image);
    }
    OnSetTextureFinish();
}

void SelfAdInterstitial::OnSetTextureFinish() {
    if (uiAdImage) uiAdImage->gameObject()->SetActive(true);
    if (uiCloseBtn) uiCloseBtn->gameObject()->SetActive(true);
    scene().markDirty();
    Show();
}

void SelfAdInterstitial::OnAdClick() {
    if (!adUnit) return;
    if (auto* host = services().find<platform::Host>()) host->openUrl(adUnit->url);
}

void SelfAdInterstitial::AfterClose() {
    Messenger::Broadcast(SELFAD_CLOSED);
    scene().Destroy(gameObject());
}

void SelfAdInterstitial::OnDestroy() { *alive_ = false; }

}  // namespace VelmorSDK
