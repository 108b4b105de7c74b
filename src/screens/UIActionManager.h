// UIActionManager.h: the process-wide queue of UI actions, each step waiting for the one
// before it. Steps that finish at once chain through the queue inside RunQueue; the first
// step that needs time is polled in LateUpdate. When the queue runs empty the completion
// callback (if any) is called once and the queue is reset, dropping anything the callback
// appended.
//
// A step whose target is missing raises std::invalid_argument from UIAction::Play; the
// manager logs its text as an error, drops that step and goes on with the next one, so one
// bad layout entry cannot leave the queue stuck (and every later click ignored).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "screens/UIAction.h"
#include "sdk/core/Callback.h"
#include "sdk/core/Singleton.h"

class UIActionManager : public Singleton<UIActionManager> {
public:
    enum class ReadyState : int {
        ACTION_START = 0,
        ACTION_PLAYING = 1,
        ACTION_COMPLETE = 2,
        QUEUE_FINISHED = 3,
        IDLE = 4
    };
    static const char* ReadyStateName(ReadyState st);

    struct QueueItem {
        std::shared_ptr<UIAction> action;
        bool playAnim = true;
    };

    using ActionType = UIAction::ActionType;

    UIActionManager& AppendQueue(UIDialog* dialog, ActionType at, bool anim);
    UIActionManager& AppendQueue(std::shared_ptr<UIAction> action, bool anim);
    UIActionManager& AppendQueue(engine::Animator* animator, ActionType at, const std::string& statusName);
    UIActionManager& AppendQueue(UIStatusController* stController, ActionType at, int st);
    // Only WAIT_FOR_SECONDS appends (a wait of st seconds); any other type appends nothing.
    UIActionManager& AppendQueue(ActionType at, float st);
    UIActionManager& RunQueue();
    void PlayNextAction();
    void PlayAction();
    void CheckActionStatus();
    void ChangeReadyState(ReadyState st, bool isUpdate);
    void UpdateState();
    void RemoveQueue(const std::shared_ptr<UIAction>& action);
    bool IsQueueRunning() const { return state_ != ReadyState::IDLE; }
    void OnQueueComplete(Callback<> cb) { onQueueComplete = std::move(cb); }
    void ResetQueue();
    void Init() {}

    ReadyState state() const { return state_; }
    const std::deque<QueueItem>& queue() const { return queue_; }
    const std::optional<QueueItem>& currentQueueItem() const { return current_; }

    void Awake() override;
    void LateUpdate() override;

private:
    std::deque<QueueItem> queue_;
    Callback<> onQueueComplete;
    std::optional<QueueItem> current_;
    ReadyState state_ = ReadyState::IDLE;
};
