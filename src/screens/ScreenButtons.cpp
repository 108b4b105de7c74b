// ScreenButtons.cpp: the click sound and the settled-screen button binding.
#include "screens/ScreenButtons.h"

#include "audio/AudioSourcePool.h"
#include "engine/ui/Widgets.h"
#include "screens/UIDialog.h"

namespace screens {

void PlayClick() {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("ui_click.mp3");
}

void BindButton(engine::Button* button, UIDialog* owner, std::function<void()> fn) {
    if (!button) return;
    button->AddListener([owner, fn = std::move(fn)] {
        if (owner && !owner->settledOpen()) return;
        fn();
    });
}

void AskForBanner() {}

void ShowInterstitial() {}

bool IsVideoReady() { return false; }

void ShowRewardedVideo(std::function<void()> /*watched*/) {}

void OfferRating() {}

}  // namespace screens
