// BackKeyQuit.cpp: Escape on the home screen opens the quit prompt.
#include "screens/BackKeyQuit.h"
#include "screens/KeyboardNavigation.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/core/UIDialog.h"

void BackKeyQuit::Deserialize(engine::LayoutReader& reader) {
    Component::Deserialize(reader);
    reader.object("home", home);
}

void BackKeyQuit::Update() {
    auto* input = services().find<engine::Input>();
    if (!input || !input->GetKeyDown(engine::Key::Escape)) return;
    if (home && !home->activeInHierarchy()) return;
    // Home must be the screen on top: the tutorial, the menu or a popup over it keeps the key.
    if (home && KeyboardNavigation::TopScreen(scene()) != home) return;
    // Read before this frame's dialogs act on the same key press: a prompt that is showing
    // now (or a self ad closing on this press) keeps the key to itself.
    for (auto* d : scene().FindObjectsOfType<VelmorSDK::UIDialog>())
        if (d->GetDialogActiveSelf()) return;
    if (auto* ads = VelmorSDK::AdSdk::Instance()) ads->ShowQuit();
}
