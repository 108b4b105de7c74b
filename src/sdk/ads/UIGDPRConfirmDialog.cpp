// UIGDPRConfirmDialog.cpp: the consent buttons and the record they write.
#include "sdk/ads/UIGDPRConfirmDialog.h"

#include "engine/Layout.h"
#include "engine/ui/Widgets.h"
#include "sdk/ads/DataGDPRConfirm.h"

namespace VelmorSDK {

void UIGDPRConfirmDialog::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.component("mDisagreeBtn", mDisagreeBtn);
    reader.component("mAgreeBtn", mAgreeBtn);
}

void UIGDPRConfirmDialog::Awake() {
    if (mDisagreeBtn) mDisagreeBtn->AddListener([this] { ClickDisagree(); });
    if (mAgreeBtn) mAgreeBtn->AddListener([this] { ClickAgree(); });
}

void UIGDPRConfirmDialog::AfterShow() {
    // Cleared on showing, not on answering, so a dialog left without a choice still counts as
    // shown and the agree flag keeps its earlier value.
    if (auto* consent = DataGDPRConfirm::Instance()) consent->SetGDPRFirstShow(false);
}

void UIGDPRConfirmDialog::ClickAgree() { answer(true); }

void UIGDPRConfirmDialog::ClickDisagree() { answer(false); }

void UIGDPRConfirmDialog::answer(bool agree) {
    if (auto* consent = DataGDPRConfirm::Instance()) consent->SetGDPRAgreeState(agree);
    // The answer is recorded before closing. A second tap while the dialog is already closing or
    // inactive still overwrites the record but does not call Close again.
    if (state != ReadyState::WILL_CLOSE && GetDialogActiveSelf()) Close();
}

// Destroys the object instead of keeping it hidden for reuse.
void UIGDPRConfirmDialog::AfterClose() { scene().Destroy(gameObject()); }

}  // namespace VelmorSDK
