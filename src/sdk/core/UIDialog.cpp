// UIDialog.cpp: the SDK dialog's state machine.
#include "sdk/core/UIDialog.h"


namespace VelmorSDK {

void UIDialog::placeUnder(engine::GameObject& instance) {
    instance.localPosition = {0, 0, 0};
    instance.localScale = {1, 1, 1};
    instance.rect.sizeDelta = {0, 0};
}

void UIDialog::Show() {
    if (state == ReadyState::READY) return;
    state = ReadyState::READY;
    UpdateState();
}

void UIDialog::Close() {
    if (state == ReadyState::WILL_CLOSE) return;
    state = ReadyState::WILL_CLOSE;
    UpdateState();
}

void UIDialog::ChangeReadyState(ReadyState newState, bool update) {
    if (newState == state) return;
    state = newState;
    if (update) UpdateState();
}

void UIDialog::UpdateState() {
    switch (state) {
        case ReadyState::READY:
            if (beforeShowCallback) beforeShowCallback();
            BeforeShow();
            gameObject()->SetActive(true);
            state = ReadyState::IDLE;
            AfterShow();
            if (afterShowCallback) afterShowCallback();
            break;
        case ReadyState::WILL_CLOSE:
            if (beforeCloseCallback) beforeCloseCallback();
            BeforeClose();
            if (state != ReadyState::HIDDEN) {
                state = ReadyState::HIDDEN;
                UpdateState();
            }
            AfterClose();
            if (afterCloseCallback) afterCloseCallback();
            break;
        case ReadyState::HIDDEN:
            gameObject()->SetActive(false);
            state = ReadyState::IDLE;
            break;
        case ReadyState::IDLE:
            break;
    }
}

bool UIDialog::GetDialogActiveSelf() const { return gameObject()->activeSelf(); }

void UIDialog::Update() {
    if (state != ReadyState::IDLE) UpdateState();
}

}  // namespace VelmorSDK

