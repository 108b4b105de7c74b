// UIDialog.cpp: the dialog state machine, its animation reads and the "dialogs" snapshot.
#include "screens/UIDialog.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "sdk/core/UIDialog.h"

// Runs a dialog's opening and closing as a chain of states in which a handler does its work and
// enters the next one. Without a playable clip, a whole Show or Close therefore finishes inside
// the one call. With a clip the chain pauses in a PLAYING state, and LateUpdate steps it until the
// clip ends. Subclasses join in through the Before and After hooks, and a callback held in kept_
// runs once after opening or is dropped when a close begins.
const char* UIDialog::ReadyStateName(ReadyState st) {
    switch (st) {
        case ReadyState::IDLE: return "IDLE";
        case ReadyState::READY: return "READY";
        case ReadyState::OPEN_ANIM_START: return "OPEN_ANIM_START";
        case ReadyState::OPEN_ANIM_PLAYING: return "OPEN_ANIM_PLAYING";
        case ReadyState::OPEN_ANIM_COMPLETE: return "OPEN_ANIM_COMPLETE";
        case ReadyState::WILL_CLOSE: return "WILL_CLOSE";
        case ReadyState::CLOSE_ANIM_START: return "CLOSE_ANIM_START";
        case ReadyState::CLOSE_ANIM_PLAYING: return "CLOSE_ANIM_PLAYING";
        case ReadyState::CLOSE_ANIM_COMPLETE: return "CLOSE_ANIM_COMPLETE";
        case ReadyState::HIDDEN: return "HIDDEN";
    }
    return "";
}

UIDialog::UIDialog() { isPlayAnim = true; }

void UIDialog::Show(bool playAnim) {
    if (anim) anim->setEnabled(false);
    isPlayAnim = playAnim;
    // Stops only a Show made while READY is being handled, such as from BeforeShow. During a close
    // or a running open clip, Show starts the opening afresh.
    if (state_ == ReadyState::READY) return;
    state_ = ReadyState::READY;
    UpdateState();
}

void UIDialog::Close(bool playAnim) {
    if (anim) anim->setEnabled(false);
    isPlayAnim = playAnim;
    if (state_ == ReadyState::WILL_CLOSE) return;
    state_ = ReadyState::WILL_CLOSE;
    UpdateState();
}

void UIDialog::ChangeReadyState(ReadyState st, bool isUpdate) {
    if (st == state_) return;
    state_ = st;
    if (isUpdate) UpdateState();
}

void UIDialog::enter(ReadyState st) { ChangeReadyState(st, true); }

void UIDialog::UpdateState() {
    if (gameObject()) scene().noteActivity();  // the next state is often entered from a later frame
    switch (state_) {
        case ReadyState::IDLE: break;
        case ReadyState::READY:
            BeforeShow();
            enter(ReadyState::OPEN_ANIM_START);
            break;
        case ReadyState::OPEN_ANIM_START:
            gameObject()->SetActive(true);
            // Assigned directly because enter would run the PLAYING handler at once, before the
            // clip has started, and that handler would take the opening as complete.
            state_ = ReadyState::OPEN_ANIM_PLAYING;
            PlayOpenAnimation();
            break;
        case ReadyState::OPEN_ANIM_PLAYING:
            // Waits only while the open clip itself is playing. If the animator is on another
            // state, the dialog moves on instead of waiting for an end that may not come.
            if (anim && anim->IsName(OPEN_ANIM_NAME) && anim->normalizedTime() < 1.0f) break;
            enter(ReadyState::OPEN_ANIM_COMPLETE);
            break;
        case ReadyState::OPEN_ANIM_COMPLETE:
            // IDLE comes before the hook, so AfterShow sees a settled dialog and may call Close
            // without its new state being overwritten here.
            enter(ReadyState::IDLE);
            AfterShow();
            if (kept_) {
                auto fn = std::move(kept_);
                // Emptied before the call, so that the callback can store a new one without losing
                // it on return.
                kept_ = nullptr;
                // An open dialog under an inactive parent does not count as settled; its callback
                // is then dropped without running.
                if (settledOpen()) fn();
            }
            break;
        case ReadyState::WILL_CLOSE:
            kept_ = nullptr;
            BeforeClose();
            enter(ReadyState::CLOSE_ANIM_START);
            break;
        case ReadyState::CLOSE_ANIM_START:
            state_ = ReadyState::CLOSE_ANIM_PLAYING;
            PlayCloseAnimation();
            break;
        case ReadyState::CLOSE_ANIM_PLAYING:
            if (anim && anim->IsName(CLOSE_ANIM_NAME) && anim->normalizedTime() < 1.0f) break;
            enter(ReadyState::CLOSE_ANIM_COMPLETE);
            break;
        case ReadyState::CLOSE_ANIM_COMPLETE:
            // This call hides the object and reaches IDLE before it returns, so a Show made from
            // AfterClose stays visible. Calling the hook first would let the hiding undo it.
            enter(ReadyState::HIDDEN);
            AfterClose();
            break;
        case ReadyState::HIDDEN:
            gameObject()->SetActive(false);
            enter(ReadyState::IDLE);
            break;
    }
}

bool UIDialog::canAnimate() const {
    // An inactive player is never advanced: waiting on it would hang the dialog for good.
    return anim && isPlayAnim && anim->gameObject()->activeInHierarchy();
}

void UIDialog::PlayOpenAnimation() {
    if (canAnimate()) {
        anim->setEnabled(true);
        anim->Play(OPEN_ANIM_NAME);
        return;
    }
    settleOpenPose();
    enter(ReadyState::OPEN_ANIM_COMPLETE);
}

void UIDialog::PlayCloseAnimation() {
    if (canAnimate()) {
        anim->setEnabled(true);
        anim->Play(CLOSE_ANIM_NAME);
        return;
    }
    // No closing pose is set, since the object is hidden next; settleOpenPose or the open clip
    // restores its look on the following show.
    enter(ReadyState::CLOSE_ANIM_COMPLETE);
}

// A show without animation lands on the open clip's last pose, so a dialog last hidden by
// its fade-out does not come back transparent.
void UIDialog::settleOpenPose() {
    if (!anim) return;
    auto it = anim->states.find(OPEN_ANIM_NAME);
    if (it == anim->states.end()) return;
    anim->Play(OPEN_ANIM_NAME);
    // Advancing by the full duration moves the clip from its start to its end within this call,
    // with no frame in between.
    anim->Advance(it->second.duration);
}

void UIDialog::Awake() {
    auto* snapshots = services().find<engine::SnapshotRegistry>();
    if (snapshots) {
        // Both providers describe the whole scene and capture no dialog, so they stay valid after
        // the dialog that registered them is destroyed.
        snapshots->add("dialogs", [] { return nlohmann::json(ActiveDialogNames()); });
        snapshots->add("screens", [] { return DescribeActiveScreens(); });
    }
}

bool UIDialog::opening() const {
    return gameObject()->activeInHierarchy() &&
           (state_ == ReadyState::READY || state_ == ReadyState::OPEN_ANIM_START ||
            state_ == ReadyState::OPEN_ANIM_PLAYING || state_ == ReadyState::OPEN_ANIM_COMPLETE);
}

// IDLE is also the state of a hidden dialog, so the activity test is what tells open from closed.
bool UIDialog::settledOpen() const { return gameObject()->activeInHierarchy() && state_ == ReadyState::IDLE; }

nlohmann::json UIDialog::DescribeActiveScreens() {
    nlohmann::json out = nlohmann::json::object();
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return out;
    for (UIDialog* d : scene->FindObjectsOfType<UIDialog>()) {
        nlohmann::json entry = {{"state", ReadyStateName(d->state())}};
        d->describe(entry);
        // Keyed by object name: of two dialogs with the same name, the later one replaces the
        // earlier.
        out[d->gameObject()->name()] = std::move(entry);
    }
    return out;
}

void UIDialog::LateUpdate() {
    if (gameObject()->activeInHierarchy() && state_ != ReadyState::IDLE) {
        scene().markDirty();  // an opening or closing dialog steps on every frame
        UpdateState();
    }
}

void UIDialog::Deserialize(engine::LayoutReader& reader) {
    engine::Component::Deserialize(reader);
    if (reader.has("anim")) {
        reader.component<engine::Animator>("anim", anim);
        return;
    }
    // An explicit "anim" setting wins. Otherwise the lookup waits until the layout is built, when
    // the object's own Animator can be found whatever the order of its components.
    reader.later([this] {
        if (!anim) anim = gameObject()->GetComponent<engine::Animator>();
    });
}

std::vector<std::string> UIDialog::ActiveDialogNames() {
    std::vector<std::string> names;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return names;
    for (UIDialog* d : scene->FindObjectsOfType<UIDialog>()) names.push_back(d->gameObject()->name());
    // The sdk's dialog class is a separate type that the first search does not cover, so its names
    // are appended by a second one.
    for (VelmorSDK::UIDialog* d : scene->FindObjectsOfType<VelmorSDK::UIDialog>())
        names.push_back(d->gameObject()->name());
    return names;
}
