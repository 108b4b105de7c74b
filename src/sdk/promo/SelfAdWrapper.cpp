// SelfAdWrapper.cpp: the "own" adapter.
#include "sdk/promo/SelfAdWrapper.h"

#include "sdk/ads/AdConfig.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/UIDialog.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/promo/SelfAdInterstitial.h"

namespace VelmorSDK {

// Fits the self-ad catalogue into the ad-provider interface. Init subscribes to the dialog's close
// message and passes three addresses to the SelfAd singleton. ShowInterstitial then asks the
// catalogue for a unit and gives it to a dialog that is created under canvasGo when none exists.
// The close message drops the dialog pointer and reports ad_closed.
SelfAdWrapper::SelfAdWrapper() = default;

SelfAdWrapper::~SelfAdWrapper() {
    // The listener captures this, so it must not outlive the wrapper; onClosed_ is still empty
    // when Init never ran.
    if (onClosed_) Messenger::RemoveListener(SelfAdInterstitial::SELFAD_CLOSED, onClosed_);
}

void SelfAdWrapper::ChangeParent(engine::GameObject* parent) {
    goParent = parent;
    // Only dialogs created later use the new parent; an existing one is not moved here.
    canvasGo = parent;
}

void SelfAdWrapper::Init(engine::GameObject* canvas, AdConfig* conf, bool consent, EventCallback callback) {
    onClosed_ = [this] {
        // The dialog is gone once it announces its close.
        uiInterstitial = nullptr;
        SafeCallback(AdEvent::ad_closed);
    };
    Messenger::AddListener(SelfAdInterstitial::SELFAD_CLOSED, onClosed_);
    std::string confUrl, iconUrl, picUrl;
    if (conf) {
        AdBase::Init(canvas, conf, consent, callback);
        // Other keys are ignored, and a key that is absent leaves its address empty.
        for (const auto& [key, value] : conf->GetOwnOpts()) {
            if (key == "conf")
                confUrl = value;
            else if (key == "icon_url")
                iconUrl = value;
            else if (key == "pic_url")
                picUrl = value;
        }
    }
    canvasGo = canvas;
    Utils::Log("AdSdk selfad wrapper Init confUrl: " + confUrl);
    Utils::Log("AdSdk selfad wrapper Init iconUrl: " + iconUrl);
    Utils::Log("AdSdk selfad wrapper Init picUrl: " + picUrl);
    selfAd = SelfAd::Instance();
    if (selfAd) selfAd->Init(confUrl, iconUrl, picUrl);
}

void SelfAdWrapper::ShowInterstitial() {
    Utils::Log("SelfAdWrapper ShowInterstitial");
    ShowInterstitial(selfAd ? selfAd->GetAvaiableAd("interstitial", false) : std::nullopt);
}

bool SelfAdWrapper::IsInterstitalLoaded() { return selfAd && selfAd->IsShowAd(); }

void SelfAdWrapper::ShowInterstitial(const std::optional<SelfAdUnit>& unit) {
    if (!uiInterstitial) {
        uiInterstitial = UIDialog::TryCreate<SelfAdInterstitial>(canvasGo, "UIAdsWindow");
        // Made hidden: it shows itself once it has a picture.
        if (uiInterstitial) uiInterstitial->gameObject()->SetActive(false);
    }
    if (!unit || !uiInterstitial) {
        // Nothing to show (no unit can be drawn, or no dialog to show it in): the show is over
        // at once, so whoever waits for this ad (the loading-ads screen) stops waiting.
        Utils::Log(std::string("SelfAdWrapper ShowInterstitial: nothing shown, ") +
                   (unit ? "the dialog cannot be made" : "no ad unit available"));
        SafeCallback(AdEvent::ad_closed);
        return;
    }
    uiInterstitial->SetAd(unit);
    SafeCallback(AdEvent::ad_will_open);
    uiInterstitial->ShowAdInterstitial();
}

}  // namespace VelmorSDK
