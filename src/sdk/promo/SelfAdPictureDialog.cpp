// SelfAdPictureDialog.cpp: the self-ad dialogs' picture routine and store link.
#include "sdk/promo/SelfAdPictureDialog.h"

#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/Host.h"
#include "sdk/promo/PictureLoader.h"
#include "sdk/promo/SelfAd.h"

namespace VelmorSDK {

std::string PictureAddress(const std::string& texture) {
    if (texture.find("file:///") != std::string::npos) return texture;
    return "file:///" + texture;
}

void RunPictureRoutine(engine::Routine routine) {
    if (SelfAd* host = SelfAd::Instance()) (void)host->StartCoroutine(std::move(routine));
}

void SelfAdPictureDialog::ShowOncePictureIsIn() {
    // Hidden until the picture is in; the routine runs on an always-active host meanwhile.
    gameObject()->SetActive(false);
    RunPictureRoutine(DoSetTexture());
}

engine::Routine SelfAdPictureDialog::DoSetTexture() {
    if (adUnit) {
        PictureLoader loader(PictureAddress(adUnit->texture), PictureLoader::DrawnSize(uiAdImage));
        std::shared_ptr<bool> alive = alive_;
        // The picture always lands in a later frame, however fast the reader thread was,
        // so the dialog appears at the same point of the frame loop on every machine.
        do {
            co_await engine::NextFrame{};
            if (!*alive) co_return;
        } while (!loader.isDone());
        const auto& result = loader.result();
        LogPictureResult(result.error);
        if (result.error.empty() && result.image && uiAdImage) uiAdImage->SetTexture(result.image);
    }
    OnSetTextureFinish();
}

void SelfAdPictureDialog::OnAdClick() {
    if (!adUnit) return;
    if (auto* host = services().find<platform::Host>()) host->openUrl(adUnit->url);
}

void SelfAdPictureDialog::OnDestroy() { *alive_ = false; }

}  // namespace VelmorSDK
