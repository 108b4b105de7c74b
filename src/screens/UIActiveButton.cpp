// UIActiveButton.cpp: the press sequence of a dialog-switching button.
#include "screens/UIActiveButton.h"

#include "engine/Layout.h"
#include "screens/UIActionManager.h"
#include "screens/UIDialog.h"

// Runs a press in two stages: the listeners first, at once, then the dialog changes through
// UIActionManager's queue. Listeners therefore still run when there is no manager. OnPointerClick
// respects interactable, but a direct call to Press does not; both need the component active and
// enabled.
void UIActiveButton::ButtonClickedEvent::Invoke() const {
    // Copied first: a listener may change the list it is called from.
    auto listeners = listeners_;
    // Calling an empty std::function would throw, so empty ones are skipped.
    for (auto& fn : listeners)
        if (fn) fn();
}

void UIActiveButton::OnPointerClick() {
    if (interactable) Press();
}

void UIActiveButton::Press() {
    if (!isActiveAndEnabled()) return;
    ClickEvent.Invoke();
    UIActionManager* manager = UIActionManager::Instance();
    if (!manager) return;
    using AT = UIAction::ActionType;
    // The from, loading and to steps must be appended in this order before RunQueue.
    for (UIDialog* d : from) manager->AppendQueue(d, AT::DIALOG_CLOSE, true);
    if (loading) {
        manager->AppendQueue(loading, AT::DIALOG_OPEN, true);
        manager->AppendQueue(loading, AT::DIALOG_CLOSE, true);
    }
    for (UIDialog* d : to) manager->AppendQueue(d, AT::DIALOG_OPEN, true);
    manager->RunQueue();
}

void UIActiveButton::Deserialize(engine::LayoutReader& reader) {
    engine::Component::Deserialize(reader);
    interactable = reader.getBool("interactable", true);
    reader.components<UIDialog>("from", from);
    reader.components<UIDialog>("to", to);
    reader.component<UIDialog>("loading", loading);
}
