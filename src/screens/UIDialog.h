// UIDialog.h: the base of every game screen and popup: a ten-state show/close machine with
// optional "Open"/"Close" animations and four hooks that screens override.
//
// Hook order is fixed: Show runs BeforeShow (the object may still be hidden), activates the
// object, plays "Open", returns to IDLE and only then runs AfterShow; Close runs BeforeClose,
// plays "Close", deactivates the object, returns to IDLE, then AfterClose. Without an
// animation player (or with playAnim false) the whole sequence happens inside Show/Close;
// with one it finishes in LateUpdate of the frame in which the animation reaches its end.
// A player that cannot run (its object inactive in the hierarchy) counts as none, so closing
// a hidden animated dialog still completes.
//
// Layout settings: "anim": name of an object carrying the Animator; when left out, an Animator
// on the dialog's own object is used (the shared template "Prefabs/DialogAnim" gives one).
// A derived screen that overrides LateUpdate or Awake calls the base's.
#pragma once

#include <string>
#include <vector>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Component.h"

class UIDialog : public engine::Component {
public:
    enum class ReadyState : int {
        IDLE = 0,
        READY = 1,
        OPEN_ANIM_START = 2,
        OPEN_ANIM_PLAYING = 3,
        OPEN_ANIM_COMPLETE = 4,
        WILL_CLOSE = 5,
        CLOSE_ANIM_START = 6,
        CLOSE_ANIM_PLAYING = 7,
        CLOSE_ANIM_COMPLETE = 8,
        HIDDEN = 9,
    };
    static const char* ReadyStateName(ReadyState st);

    static inline const std::string OPEN_ANIM_NAME = "Open";
    static inline const std::string CLOSE_ANIM_NAME = "Close";

    engine::Animator* anim = nullptr;
    bool isPlayAnim = true;

    UIDialog();

    void Show(bool playAnim = true);
    void Close(bool playAnim = true);
    ReadyState state() const { return state_; }
    void ChangeReadyState(ReadyState st, bool isUpdate);
    void UpdateState();
    void PlayOpenAnimation();
    void PlayCloseAnimation();
    // Open and not moving: active, with no show or close under way. Buttons act only then.
    bool settledOpen() const;
    // Shown and its opening not over yet.
    bool opening() const;
    // A tap that came while the dialog opened: carried out once it is open and settled (the
    // last one kept wins), forgotten when it closes first.
    void KeepUntilOpen(std::function<void()> fn) { kept_ = std::move(fn); }

    void Awake() override;
    void LateUpdate() override;
    void Deserialize(engine::LayoutReader& reader) override;

    // Names of the active game dialogs (and SDK dialogs) in the current scene, for snapshots.
    static std::vector<std::string> ActiveDialogNames();
    // The "screens" snapshot member: for every active game dialog, its machine state and
    // what it shows (describe).
    static nlohmann::json DescribeActiveScreens();

protected:
    virtual void BeforeShow() {}
    virtual void AfterShow() {}
    virtual void BeforeClose() {}
    virtual void AfterClose() {}
    // Adds what the screen shows (texts, which buttons are on show) to its snapshot entry.
    virtual void describe(nlohmann::json& /*out*/) const {}

private:
    // Enters st: sets it and steps at once unless it is the state already.
    void enter(ReadyState st);
    bool canAnimate() const;
    void settleOpenPose();

    ReadyState state_ = ReadyState::IDLE;
    std::function<void()> kept_;
};
