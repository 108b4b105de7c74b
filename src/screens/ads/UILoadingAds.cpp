// UILoadingAds.cpp: the spinner of the loading-ads screen.
#include "screens/ads/UILoadingAds.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/core/Messenger.h"

void UILoadingAds::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.object("spinner", spinner);
    degreesPerSecond = reader.getFloat("degreesPerSecond", degreesPerSecond);
}

void UILoadingAds::OnEnable() { (void)StartCoroutine(deadline()); }

engine::Routine UILoadingAds::deadline() {
    // Stops with the screen: a showing that ends in time never gets here. The frame after
    // the interval lets the routine's own 5 s timer, started in the same frame, go first.
    co_await engine::WaitSeconds{kLongestSeconds};
    co_await engine::NextFrame{};
    platform::Log::info("UILoadingAds: no ad closed or cancelled in time; giving up the wait");
    VelmorSDK::Messenger::Broadcast(VelmorSDK::AdSdk::MESSAGE_ADSDK_CANCEL_EVENT);
    if (gameObject()->activeSelf()) Close(false);
}

void UILoadingAds::Update() {
    if (!spinner) return;
    spinner->localRotationZ =
        std::fmod(spinner->localRotationZ + degreesPerSecond * static_cast<float>(scene().deltaTime()), 360.0f);
    scene().markDirty();
}
