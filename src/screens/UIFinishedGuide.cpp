// UIFinishedGuide.cpp: the tutorial-finished popup.
#include "screens/UIFinishedGuide.h"

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

// Wires the popup's button to a Close of its own, which plays the click and deactivates the object
// directly, so BeforeClose, the "Close" animation and AfterClose are not run.
void UIFinishedGuide::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("closeButton", closeButton_);
}

void UIFinishedGuide::Awake() {
    UIDialog::Awake();
    if (closeButton_) closeButton_->AddListener([this] { Close(); });
}

void UIFinishedGuide::Close() {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("ui_click.mp3");
    gameObject()->SetActive(false);
}
