// UIQuitWindow.cpp: the plain quit prompt.
#include "sdk/promo/UIQuitWindow.h"

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/Host.h"
#include "sdk/ads/AdSdk.h"

namespace VelmorSDK {

// Wires the plain quit prompt's two buttons and provides the step, shared with SelfAdQuitDialog,
// that asks AdSdk to send the application to the background; without an AdSdk instance that step
// does nothing, though the prompt is still closed.
void SendApplicationToBack() {
    if (AdSdk* ads = AdSdk::Instance()) ads->SentToBack();
}

void UIQuitWindow::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.component("exitButton", exitButton);
    reader.component("cancelButton", cancelButton);
}

void UIQuitWindow::Awake() {
    if (exitButton) exitButton->AddListener([this] { Exit(); });
    if (cancelButton) cancelButton->AddListener([this] { Close(); });
}

void UIQuitWindow::Exit() {
    Close();
    SendApplicationToBack();
}

}  // namespace VelmorSDK
