// UIDialog.cpp: the SDK dialog's state machine.
#include "sdk/core/UIDialog.h"

#include <vector>

#include "engine/Ref.h"
#include "platform/Clock.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {
namespace {

// Runs a dialog's show and close requests through UpdateState, which acts on the pending state and
// brings it back to IDLE. Show, Close and ChangeReadyState with update call it at once. Otherwise
// the state waits: an active dialog's own Update picks it up, and a hidden dialog is queued on
// PendingDialogStepper. The stepper compares frame counts from the scene's platform::Clock, so it
// needs that service for a queued request to fall due.
int64_t frameNow(engine::Scene& scene) {
    auto* clock = scene.services().find<platform::Clock>();
    return clock ? clock->frameCount() : 0;
}

// Carries out the pending states of dialogs whose own per-frame step does not run (their
// object is hidden), one frame after they were set, as an active dialog's Update would.
class PendingDialogStepper : public engine::Component {
public:
    struct Pending {
        engine::Ref<UIDialog> dialog;
        int64_t frame;
    };
    std::vector<Pending> pending;

    // The holder object is found by name, inactive ones included, so later requests share its
    // queue. It is kept across scene loads so that waiting requests are not lost with a scene.
    static void Add(UIDialog& dialog) {
        engine::Scene& scene = dialog.scene();
        engine::GameObject* holder = scene.FindIncludingInactive(kName);
        PendingDialogStepper* stepper = holder ? holder->GetComponent<PendingDialogStepper>() : nullptr;
        if (!stepper) {
            holder = scene.CreateObject(kName);
            scene.DontDestroyOnLoad(holder);
            stepper = holder->AddComponent<PendingDialogStepper>();
        }
        stepper->pending.push_back({&dialog, frameNow(scene)});
    }

    void Update() override {
        int64_t now = frameNow(scene());
        // Due entries are moved out before any of them runs, because UpdateState calls callbacks
        // that may reach Add and grow pending during the walk.
        std::vector<Pending> due;
        std::erase_if(pending, [&](const Pending& p) {
            // A request queued in frame 10 stays put while now is 10 and runs when now is 11.
            if (p.frame >= now) return false;
            due.push_back(p);
            return true;
        });
        for (auto& p : due) {
            UIDialog* d = p.dialog;
            // A dialog that has become active steps itself, and IDLE means the request was already
            // carried out; both are skipped so that nothing runs twice.
            if (d && !d->isActiveAndEnabled() && d->state != UIDialog::ReadyState::IDLE) d->UpdateState();
        }
    }

    static constexpr const char* kName = "(VelmorSDK) PendingDialogs";
};

}  // namespace

void UIDialog::placeUnder(engine::GameObject& instance) {
    instance.localPosition = {0, 0, 0};
    instance.localScale = {1, 1, 1};
    instance.rect.sizeDelta = {0, 0};
}

void UIDialog::logCreateFailure(const std::string& name, const std::string& why) {
    Utils::LogError("dialog Prefabs/" + name + " cannot be made: " + why);
}

void UIDialog::Show() {
    // Only a READY still being carried out or waiting is ignored, which also stops a before-show
    // callback from recursing through Show. A visible dialog rests in IDLE, so showing it again
    // repeats the whole sequence.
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
    if (update)
        UpdateState();
    else if (!isActiveAndEnabled() && gameObject())
        PendingDialogStepper::Add(*this);
}

void UIDialog::UpdateState() {
    if (gameObject()) scene().noteActivity();  // the next state is often entered from a later frame
    switch (state) {
        case ReadyState::READY:
            if (beforeShowCallback) beforeShowCallback();
            BeforeShow();
            gameObject()->SetActive(true);
            // Set before AfterShow and its callback, so that a Close or a new state requested
            // there is not overwritten.
            state = ReadyState::IDLE;
            AfterShow();
            if (afterShowCallback) afterShowCallback();
            break;
        case ReadyState::WILL_CLOSE:
            if (beforeCloseCallback) beforeCloseCallback();
            BeforeClose();
            // If BeforeClose has set HIDDEN itself without an update, the hiding is left to a
            // later step, while AfterClose still runs now.
            if (state != ReadyState::HIDDEN) {
                state = ReadyState::HIDDEN;
                // The nested call takes the HIDDEN branch, so the object is off and the state is
                // IDLE before AfterClose runs.
                UpdateState();
            }
            AfterClose();
            if (afterCloseCallback) afterCloseCallback();
            break;
        case ReadyState::HIDDEN:
            gameObject()->SetActive(false);
            state = ReadyState::IDLE;
            break;
        case ReadyState::IDLE: break;
    }
}

bool UIDialog::GetDialogActiveSelf() const { return gameObject()->activeSelf(); }

void UIDialog::Update() {
    if (state != ReadyState::IDLE) {
        scene().markDirty();  // an opening or closing dialog steps on every frame
        UpdateState();
    }
}

}  // namespace VelmorSDK
