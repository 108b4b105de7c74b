// ScreenButtons.cpp: the click sound and the settled-screen button binding.
#include "screens/ScreenButtons.h"

#include "audio/AudioSourcePool.h"
#include "engine/ui/Widgets.h"
#include "screens/ads/InterstitalController.h"
#include "screens/UIDialog.h"
#include "sdk/ads/AdSdk.h"

namespace screens {

// Gives the screens one place to reach the sound pool, the ads and guarded buttons; when a
// singleton is absent the call does nothing, and IsVideoReady says false.
void PlayClick() {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("ui_click.mp3");
}

void BindButton(engine::Button* button, UIDialog* owner, std::function<void()> fn) {
    if (!button) return;
    button->AddListener([owner, fn = std::move(fn)] {
        if (owner && !owner->settledOpen()) {
            // A tap while the screen opens is the player's first move there: it is kept for
            // the moment the screen settles. One while it closes does nothing.
            if (owner->opening()) owner->KeepUntilOpen(fn);
            return;
        }
        fn();
    });
}

void AskForBanner() {
    if (auto* sdk = VelmorSDK::AdSdk::Instance()) sdk->ShowBanner();
}

void ShowInterstitial() {
    if (auto* controller = InterstitalController::Instance()) controller->ShowInterstitial();
}

bool IsVideoReady() {
    auto* sdk = VelmorSDK::AdSdk::Instance();
    return sdk && sdk->IsVideoReady();
}

void ShowRewardedVideo(std::function<void()> watched) {
    if (auto* sdk = VelmorSDK::AdSdk::Instance()) sdk->ShowRewardedVideo(Callback<>(std::move(watched)));
}

}  // namespace screens
