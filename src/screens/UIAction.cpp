// UIAction.cpp: playing one queued step and telling when it has finished.
#include "screens/UIAction.h"

#include <charconv>
#include <stdexcept>

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "screens/UIDialog.h"
#include "screens/UIStatusController.h"

namespace {

// The game clock of the running scene, as every step of the queue reads it.
float gameTime() {
    // With no current scene the clock reads 0, so a wait of positive length that was also started
    // at 0 does not run out.
    engine::Scene* scene = engine::Scene::current();
    return scene ? static_cast<float>(scene->time()) : 0.0f;
}

// Indexed by the value of ActionType, so the order must follow the enum. A new type also needs the
// bound of 6 raised in the two functions below.
constexpr const char* kTypeNames[] = {"DIALOG_OPEN",   "DIALOG_CLOSE",  "ANIMATOR_PLAY",
                                      "ANIMATOR_STOP", "STATUS_CHANGE", "WAIT_FOR_SECONDS"};

}  // namespace

const char* UIAction::ActionTypeName(ActionType at) {
    int i = static_cast<int>(at);
    return i >= 0 && i < 6 ? kTypeNames[i] : "";
}

bool UIAction::ParseActionType(const std::string& text, ActionType& out) {
    for (int i = 0; i < 6; ++i) {
        // Both spellings must match exactly: "4" and "STATUS_CHANGE" give the same type, while
        // "04" or lower case fails and leaves out untouched.
        if (text == kTypeNames[i] || text == std::to_string(i)) {
            out = static_cast<ActionType>(i);
            return true;
        }
    }
    return false;
}

std::string UIAction::FormatInt(int value) { return std::to_string(value); }

std::string UIAction::FormatFloat(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end of the text comes from res.ptr.
    return std::string(buf, res.ptr);
}

int UIAction::ParseInt(const std::string& text) {
    int v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number: "12a", " 3" and the empty string all give -1.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return -1;
    return v;
}

float UIAction::ParseFloat(const std::string& text) {
    float v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // A value too large for a float, such as "1e99", is an error as well and gives 0.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return 0.0f;
    return v;
}

void UIAction::SetActionObject(UIDialog* obj, ActionType at) {
    dialog = obj;
    type = at;
}

void UIAction::SetActionObject(engine::Animator* obj, ActionType at, const std::string& c) {
    animator = obj;
    type = at;
    arg = c;
}

void UIAction::SetActionObject(UIStatusController* obj, ActionType at, int st) {
    stController = obj;
    type = at;
    // The status is kept as text, and both Play and CheckComplete turn it back with ParseInt.
    arg = FormatInt(st);
}

void UIAction::SetActionObject(ActionType at, float duration) {
    if (at != ActionType::WAIT_FOR_SECONDS) return;
    type = at;
    arg = FormatFloat(duration);
}

// Starts the step and returns without waiting for it; CheckComplete tells later whether it has
// ended. A missing target leaves the step idle before the exception goes out.
void UIAction::Play(bool anim) {
    switch (type) {
        case ActionType::DIALOG_OPEN:
        case ActionType::DIALOG_CLOSE:
            if (!dialog) {
                ChangeStatus(ActionStatus::ACTION_IDLE);
                throw std::invalid_argument("dialog cannot be null");
            }
            ChangeStatus(ActionStatus::ACTION_PLAYING);
            if (type == ActionType::DIALOG_OPEN)
                dialog->Show(anim);
            else
                dialog->Close(anim);
            break;
        case ActionType::ANIMATOR_PLAY:
            if (!animator) {
                ChangeStatus(ActionStatus::ACTION_IDLE);
                throw std::invalid_argument("animator cannot be null");
            }
            ChangeStatus(ActionStatus::ACTION_PLAYING);
            // An earlier ANIMATOR_STOP leaves the animator disabled, so it is enabled before it
            // plays.
            animator->setEnabled(true);
            animator->Play(arg);
            break;
        case ActionType::ANIMATOR_STOP:
            // Stopping takes no time, so the step is idle from the start and CheckComplete reports
            // it done at once.
            ChangeStatus(ActionStatus::ACTION_IDLE);
            if (!animator) throw std::invalid_argument("animator cannot be null");
            animator->setEnabled(false);
            break;
        case ActionType::STATUS_CHANGE:
            if (!stController) {
                ChangeStatus(ActionStatus::ACTION_IDLE);
                throw std::invalid_argument("stController cannot be null");
            }
            ChangeStatus(ActionStatus::ACTION_PLAYING);
            stController->SetStatus(ParseInt(arg));
            break;
        case ActionType::WAIT_FOR_SECONDS:
            // The wait counts from here and not from when the step was queued: 1.5 seconds started
            // at 10.0 ends at 11.5.
            startTime = gameTime();
            ChangeStatus(ActionStatus::ACTION_PLAYING);
            break;
    }
}

bool UIAction::CheckComplete() {
    bool done = false;
    switch (type) {
        case ActionType::DIALOG_OPEN:
        case ActionType::DIALOG_CLOSE: done = dialog && dialog->state() == UIDialog::ReadyState::IDLE; break;
        case ActionType::ANIMATOR_PLAY:
            // Leaving the named state also counts as finished, because the animator may have moved
            // on to another state between two polls.
            done = animator && (!animator->IsName(arg) || animator->normalizedTime() >= 1.0f);
            break;
        case ActionType::ANIMATOR_STOP: done = true; break;
        case ActionType::STATUS_CHANGE: done = stController && stController->currentStatus == ParseInt(arg); break;
        case ActionType::WAIT_FOR_SECONDS: done = gameTime() - startTime >= ParseFloat(arg); break;
    }
    // An unfinished step keeps its status, so this can be polled repeatedly.
    if (done) ChangeStatus(ActionStatus::ACTION_IDLE);
    return done;
}
