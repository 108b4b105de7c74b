// UIActionManager.cpp: the run machine of the UI-action queue.
#include "screens/UIActionManager.h"

#include <stdexcept>

#include "platform/Log.h"

// Runs queued UI steps one after another as a small state machine. RunQueue copies the front step
// into current_ and starts it, LateUpdate polls it until it is complete, and the step is then
// popped and the next one started. When the queue is empty the completion callback runs and
// everything is reset. Changing state normally acts on the new state at once, so several
// transitions can happen inside a single call.
const char* UIActionManager::ReadyStateName(ReadyState st) {
    switch (st) {
        case ReadyState::ACTION_START: return "ACTION_START";
        case ReadyState::ACTION_PLAYING: return "ACTION_PLAYING";
        case ReadyState::ACTION_COMPLETE: return "ACTION_COMPLETE";
        case ReadyState::QUEUE_FINISHED: return "QUEUE_FINISHED";
        case ReadyState::IDLE: return "IDLE";
    }
    return "";
}

UIActionManager& UIActionManager::AppendQueue(UIDialog* dialog, ActionType at, bool anim) {
    auto action = std::make_shared<UIAction>();
    action->SetActionObject(dialog, at);
    return AppendQueue(std::move(action), anim);
}

UIActionManager& UIActionManager::AppendQueue(std::shared_ptr<UIAction> action, bool anim) {
    queue_.push_back(QueueItem{std::move(action), anim});
    return *this;
}

UIActionManager& UIActionManager::AppendQueue(engine::Animator* animator, ActionType at,
                                              const std::string& statusName) {
    auto action = std::make_shared<UIAction>();
    action->SetActionObject(animator, at, statusName);
    return AppendQueue(std::move(action), true);
}

UIActionManager& UIActionManager::AppendQueue(UIStatusController* stController, ActionType at, int st) {
    auto action = std::make_shared<UIAction>();
    action->SetActionObject(stController, at, st);
    return AppendQueue(std::move(action), true);
}

UIActionManager& UIActionManager::AppendQueue(ActionType at, float st) {
    // Any other type is ignored without queueing a step, and the call chain goes on.
    if (at != ActionType::WAIT_FOR_SECONDS) return *this;
    auto action = std::make_shared<UIAction>();
    action->SetActionObject(at, st);
    return AppendQueue(std::move(action), true);
}

UIActionManager& UIActionManager::RunQueue() {
    // A call during a run changes nothing; steps appended meanwhile are reached when their turn
    // comes.
    if (state_ != ReadyState::IDLE) return *this;
    if (!queue_.empty()) {
        // A copy: the step stays at the front of the queue while it plays, which keeps LateUpdate
        // polling even for the last one.
        current_ = queue_.front();
        ChangeReadyState(ReadyState::ACTION_START, true);
    } else {
        // Running an empty queue still counts as finishing, so the callback is called.
        ChangeReadyState(ReadyState::QUEUE_FINISHED, true);
    }
    return *this;
}

void UIActionManager::PlayNextAction() {
    // Drops the step that has just completed before RunQueue looks at the front again.
    if (!queue_.empty()) queue_.pop_front();
    RunQueue();
}

void UIActionManager::PlayAction() {
    if (!current_) {
        ChangeReadyState(ReadyState::ACTION_COMPLETE, true);
        return;
    }
    try {
        current_->action->Play(current_->playAnim);
    } catch (const std::invalid_argument& e) {
        platform::Log::error(e.what());
        // A step without its target is logged and skipped, so the steps behind it still run.
        ChangeReadyState(ReadyState::ACTION_COMPLETE, true);
        return;
    }
    ChangeReadyState(ReadyState::ACTION_PLAYING, true);
}

void UIActionManager::CheckActionStatus() {
    // Also reached straight after Play, so a step that is complete at once hands over in the same
    // frame.
    if (!current_ || current_->action->CheckComplete()) ChangeReadyState(ReadyState::ACTION_COMPLETE, true);
}

void UIActionManager::ChangeReadyState(ReadyState st, bool isUpdate) {
    if (current_) platform::Log::info(std::string("Queue item:") + UIAction::ActionTypeName(current_->action->type));
    platform::Log::info(std::string("UIActionManager:") + ReadyStateName(st));
    // Entering the current state again is logged but has no other effect.
    if (st == state_) return;
    state_ = st;
    // A manager not attached to an object has no scene to notify.
    if (gameObject()) scene().noteActivity();  // the queue's next step is polled in a later frame
    if (isUpdate) UpdateState();
}

void UIActionManager::UpdateState() {
    switch (state_) {
        case ReadyState::ACTION_START: PlayAction(); break;
        case ReadyState::ACTION_PLAYING: CheckActionStatus(); break;
        case ReadyState::ACTION_COMPLETE:
            // RunQueue refuses to start unless the state is IDLE, so this must come before
            // PlayNextAction. With two steps queued, the first completion pops one and starts the
            // second; the next completion leaves the queue empty and leads to QUEUE_FINISHED.
            ChangeReadyState(ReadyState::IDLE, true);
            PlayNextAction();
            break;
        case ReadyState::QUEUE_FINISHED:
            if (onQueueComplete) {
                // Copied first: the callback may replace itself.
                Callback<> cb = onQueueComplete;
                cb();
                ResetQueue();
            } else {
                ChangeReadyState(ReadyState::IDLE, true);
            }
            break;
        case ReadyState::IDLE: break;
    }
}

void UIActionManager::RemoveQueue(const std::shared_ptr<UIAction>& action) {
    // Compares pointers, not contents, and removes only the first match; erasing invalidates the
    // iterator, hence the immediate return.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->action == action) {
            queue_.erase(it);
            return;
        }
    }
}

void UIActionManager::ResetQueue() {
    queue_.clear();
    onQueueComplete = nullptr;
    current_.reset();
    ChangeReadyState(ReadyState::IDLE, true);
}

void UIActionManager::Awake() { ResetQueue(); }

void UIActionManager::LateUpdate() {
    // Steps appended but not yet run leave the state at IDLE, where UpdateState does nothing.
    if (!queue_.empty() && current_) {
        scene().markDirty();  // queued steps run on the next frames
        UpdateState();
    }
}
