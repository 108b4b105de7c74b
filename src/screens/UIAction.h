// UIAction.h: one step of the UI-action queue: open or close a dialog, play or stop an
// animation, switch a status controller, or wait some seconds of game time.
//
// Play raises std::invalid_argument ("dialog cannot be null", "animator cannot be null",
// "stController cannot be null") when the step's target is missing; such a step never
// counts as complete. Numbers in `arg` are written and read back in one format: integers in
// decimal, seconds as the shortest text that reads back to the same float.
#pragma once

#include <string>

#include "engine/Ref.h"

namespace engine {
class Animator;
}
class UIDialog;
class UIStatusController;

class UIAction {
public:
    enum class ActionType : int {
        DIALOG_OPEN = 0,
        DIALOG_CLOSE = 1,
        ANIMATOR_PLAY = 2,
        ANIMATOR_STOP = 3,
        STATUS_CHANGE = 4,
        WAIT_FOR_SECONDS = 5,
    };
    enum class ActionStatus : int { ACTION_IDLE = 0, ACTION_PLAYING = 1 };

    static const char* ActionTypeName(ActionType at);
    // By name ("DIALOG_OPEN") or number text ("0"); false for anything else.
    static bool ParseActionType(const std::string& text, ActionType& out);
    static std::string FormatInt(int value);
    static std::string FormatFloat(float value);
    // Unreadable text reads as -1 (no status) and as a wait of 0 seconds.
    static int ParseInt(const std::string& text);
    static float ParseFloat(const std::string& text);

    ActionType type = ActionType::DIALOG_OPEN;
    ActionStatus status = ActionStatus::ACTION_IDLE;
    // Targets read as null once destroyed: a step whose target went away while it waited
    // never completes instead of reading freed memory.
    engine::Ref<UIDialog> dialog;
    engine::Ref<engine::Animator> animator;
    engine::Ref<UIStatusController> stController;
    std::string arg;
    float startTime = 0;

    void SetActionObject(UIDialog* obj, ActionType at);
    void SetActionObject(engine::Animator* obj, ActionType at, const std::string& c);
    void SetActionObject(UIStatusController* obj, ActionType at, int st);
    // Only WAIT_FOR_SECONDS takes a duration; any other type changes nothing.
    void SetActionObject(ActionType at, float duration);
    void ChangeStatus(ActionStatus st) { status = st; }
    void Play(bool anim);
    bool CheckComplete();
};
