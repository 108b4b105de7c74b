// UILoadingAds.cpp: the spinner of the loading-ads screen.
#include "game/ads/UILoadingAds.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"

// Turns the loading screen's spinner by elapsed time, at a layout-set speed that keeps its default
// when the layout omits it.
void UILoadingAds::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.object("spinner", spinner);
    degreesPerSecond = reader.getFloat("degreesPerSecond", degreesPerSecond);
}

void UILoadingAds::Update() {
    if (!spinner) return;
    // The remainder keeps its sign: at -240 degrees per second, 0.5 s from 0 gives -120.
    spinner->localRotationZ =
        std::fmod(spinner->localRotationZ + degreesPerSecond * static_cast<float>(scene().deltaTime()), 360.0f);
    scene().markDirty();
}
