// UIActionManagerTest.cpp: the action queue's run machine, its log lines, the completion
// callback, the missing-target errors, and the buttons and lists that feed the queue.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingDialog.h"
#include "ScreensFixture.h"
#include "engine/Animator.h"
#include "engine/Layout.h"
#include "engine/ui/Widgets.h"
#include "screens/UIActionManager.h"
#include "screens/UIActionQueue.h"
#include "screens/UIActiveButton.h"
#include "screens/UIStatusController.h"

namespace {

using AT = UIAction::ActionType;
using Events = std::vector<std::string>;

// Drives the singleton action manager through queues of dialog, wait, animator and status steps,
// and checks the order of effects through two logs. Dialogs write their hooks to events, while the
// manager's own lines land in the inherited logged. Tests build targets with plain() or load(),
// start a queue directly or through a button, status cell or action list, then step frames until
// it goes idle. Dialogs made by plain() finish inside the call, whereas those from the animated
// prefab need frames, so both timings are covered.
class UIActionManagerTest : public ScreensFixture {
protected:
    // The base constructor has already reset the singletons, so this reference binds to the
    // instance the test will use. Clearing logged keeps setup lines out of the log comparisons.
    UIActionManagerTest() : manager(*UIActionManager::Instance()) { logged.clear(); }

    // Builds a dialog on a bare object with no animator, so its show and close complete at once.
    // The active flag is set before the dialog component is added.
    RecordingDialog* plain(const std::string& name, bool active) {
        auto* obj = scene->CreateObject(name);
        obj->SetActive(active);
        auto* d = obj->AddComponent<RecordingDialog>();
        d->events = &events;
        return d;
    }
    // Layout data cannot carry the pointer to events, so it is attached here after loading. A
    // dialog without it would run its hooks silently.
    std::vector<engine::GameObject*> load(const std::string& text) {
        auto objs = engine::LayoutLoader::LoadFromText(*scene, text, "test.json", nullptr);
        for (auto* o : objs)
            if (auto* d = o->GetComponent<RecordingDialog>()) d->events = &events;
        return objs;
    }
    // The name must exist in the scene, as the lookup result is used without a null check;
    // inactive objects are found too.
    template <class T>
    T* component(const std::string& name) {
        return scene->FindIncludingInactive(name)->GetComponent<T>();
    }
    // The cap of 600 frames turns a queue that never finishes into a test failure instead of a
    // hang. The assertion returns from this helper only, so the calling test carries on after a
    // failure.
    void runUntilIdle() {
        for (int i = 0; i < 600 && manager.IsQueueRunning(); ++i) frame();
        ASSERT_FALSE(manager.IsQueueRunning());
    }
    // Keeps just the lines that start with one of the manager's two prefixes; rfind with position
    // 0 matches at the start of the text and nowhere else.
    Events queueLog() const {
        Events out;
        for (auto& l : logged)
            if (l.rfind("Queue item:", 0) == 0 || l.rfind("UIActionManager:", 0) == 0) out.push_back(l);
        return out;
    }

    UIActionManager& manager;
    Events events;
};

// A starts active and is the one to close; L, B and C start inactive. The prefab animates them, so
// a press on Go spreads over many frames.
constexpr const char* kDialogs = R"({"objects": [
  {"prefab": "Prefabs/DialogAnim", "name": "A", "components": [{"type": "RecordingDialog"}]},
  {"prefab": "Prefabs/DialogAnim", "name": "L", "active": false, "components": [{"type": "RecordingDialog"}]},
  {"prefab": "Prefabs/DialogAnim", "name": "B", "active": false, "components": [{"type": "RecordingDialog"}]},
  {"prefab": "Prefabs/DialogAnim", "name": "C", "active": false, "components": [{"type": "RecordingDialog"}]},
  {"name": "Go", "components": [{"type": "UIActiveButton", "from": ["A"], "loading": "L", "to": ["B", "C"]}]}
]})";

// The suffix is the object's own active flag at the time of the hook: a dialog is still off in
// BeforeShow and already off in AfterClose. No entry carries a state in brackets, so the
// after-hooks must have run in IDLE.
const Events kButtonOrder = {"click",           "A.BeforeClose(on)", "A.AfterClose(off)", "L.BeforeShow(off)",
                             "L.AfterShow(on)", "L.BeforeClose(on)", "L.AfterClose(off)", "B.BeforeShow(off)",
                             "B.AfterShow(on)", "C.BeforeShow(off)", "C.AfterShow(on)"};

TEST_F(UIActionManagerTest, ButtonQueuesCloseOpenLoadingAndOpensEachWaitingForThePrevious) {
    load(kDialogs);
    auto* button = component<UIActiveButton>("Go");
    // The listener's entry comes first in the expected order, which proves that click listeners
    // run before the queue starts closing A.
    button->onClick().AddListener([this] { events.push_back("click"); });
    frame();

    button->OnPointerClick();
    // Only A's close has started; L waits until A has settled in IDLE.
    EXPECT_EQ(events, (Events{"click", "A.BeforeClose(on)"}));
    EXPECT_EQ(manager.state(), UIActionManager::ReadyState::ACTION_PLAYING);
    runUntilIdle();
    EXPECT_EQ(events, kButtonOrder);
    EXPECT_TRUE(manager.queue().empty());
    for (const char* name : {"B", "C"}) EXPECT_TRUE(scene->FindIncludingInactive(name)->activeSelf()) << name;
    for (const char* name : {"A", "L"}) EXPECT_FALSE(scene->FindIncludingInactive(name)->activeSelf()) << name;
}

// No frame is stepped here: with dialogs that finish at once, a single press must carry the queue
// from A's close to C's open before Press() returns. The expected order is the same as for the
// animated run.
TEST_F(UIActionManagerTest, InstantStepsChainThroughTheWholeQueueInsideThePress) {
    auto* obj = scene->CreateObject("Go");
    auto* button = obj->AddComponent<UIActiveButton>();
    button->from = {plain("A", true)};
    button->loading = plain("L", false);
    button->to = {plain("B", false), plain("C", false)};
    button->onClick().AddListener([this] { events.push_back("click"); });

    button->Press();
    EXPECT_EQ(events, kButtonOrder);
    EXPECT_FALSE(manager.IsQueueRunning());
    EXPECT_TRUE(manager.queue().empty());
}

// The two guards are tried one at a time: first a click with interactable off, then, with
// interactable restored, a press on the disabled component. Either one must leave the queue empty,
// not merely unrun.
TEST_F(UIActionManagerTest, ButtonIgnoresClicksWhenNotInteractableOrDisabled) {
    auto* button = scene->CreateObject("Go")->AddComponent<UIActiveButton>();
    button->to = {plain("B", false)};
    button->interactable = false;
    button->OnPointerClick();
    button->interactable = true;
    button->setEnabled(false);
    button->Press();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(manager.queue().empty());
}

TEST_F(UIActionManagerTest, LogsTheItemTypeAndEveryStateRequested) {
    // Each requested state writes two lines, the item's type and then the state. One item gives
    // six pairs: START, PLAYING, COMPLETE and IDLE for the step, then QUEUE_FINISHED and IDLE for
    // the queue.
    manager.AppendQueue(plain("B", false), AT::DIALOG_OPEN, true).RunQueue();
    EXPECT_EQ(queueLog(),
              (Events{"Queue item:DIALOG_OPEN", "UIActionManager:ACTION_START", "Queue item:DIALOG_OPEN",
                      "UIActionManager:ACTION_PLAYING", "Queue item:DIALOG_OPEN", "UIActionManager:ACTION_COMPLETE",
                      "Queue item:DIALOG_OPEN", "UIActionManager:IDLE", "Queue item:DIALOG_OPEN",
                      "UIActionManager:QUEUE_FINISHED", "Queue item:DIALOG_OPEN", "UIActionManager:IDLE"}));
    // Without a callback the last item stays recorded.
    ASSERT_TRUE(manager.currentQueueItem());
    EXPECT_EQ(manager.currentQueueItem()->action->type, AT::DIALOG_OPEN);
}

TEST_F(UIActionManagerTest, CompletionCallbackRunsOnceAndItemsItAppendsAreDropped) {
    auto* b = plain("B", false);
    auto* c = plain("C", false);
    int calls = 0;
    // The callback appends and runs C while the finished queue is still being wound up. The reset
    // that follows the callback throws that item away, so C never opens and calls stays at 1.
    manager.OnQueueComplete([&] {
        ++calls;
        manager.AppendQueue(c, AT::DIALOG_OPEN, true).RunQueue();
    });
    manager.AppendQueue(b, AT::DIALOG_OPEN, true).RunQueue();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(events, (Events{"B.BeforeShow(off)", "B.AfterShow(on)"}));
    EXPECT_TRUE(manager.queue().empty());
    // With a callback set, the reset also forgets the last item, unlike a run without one.
    EXPECT_FALSE(manager.currentQueueItem());
    EXPECT_FALSE(manager.IsQueueRunning());

    // The reset also cleared the callback.
    manager.AppendQueue(b, AT::DIALOG_CLOSE, true).RunQueue();
    EXPECT_EQ(calls, 1);
}

TEST_F(UIActionManagerTest, WaitHoldsTheQueueForItsSecondsOfGameTime) {
    auto* b = plain("B", false);
    frame();
    manager.AppendQueue(AT::DIALOG_OPEN, 0.5f);  // not a wait: appends nothing
    EXPECT_TRUE(manager.queue().empty());
    UIAction notAWait;
    notAWait.SetActionObject(b, AT::DIALOG_CLOSE);
    // The overload taking seconds accepts waits only. Given another type it changes nothing, so
    // the earlier DIALOG_CLOSE and its empty arg survive.
    notAWait.SetActionObject(AT::STATUS_CHANGE, 2.0f);
    EXPECT_EQ(notAWait.type, AT::DIALOG_CLOSE);
    EXPECT_EQ(notAWait.arg, "");

    manager.AppendQueue(AT::WAIT_FOR_SECONDS, 0.5f).AppendQueue(b, AT::DIALOG_OPEN, true).RunQueue();
    // The seconds are stored as text in the same arg field that other step types use.
    EXPECT_EQ(manager.queue().front().action->arg, "0.5");
    double start = clock.time();
    // B's first hook marks the end of the wait. The 2-second limit stops the loop if the queue
    // stalls.
    while (events.empty()) {
        frame();
        ASSERT_LT(clock.time() - start, 2.0);
    }
    // The wait may not end early, apart from rounding, and may overrun by at most one and a half
    // frames of 1/60 s: with 0.5 s the upper bound is 0.525 s.
    EXPECT_GE(clock.time() - start, 0.5 - 1e-6);
    EXPECT_LT(clock.time() - start, 0.5 + 1.5 / 60);
}

TEST_F(UIActionManagerTest, RunQueueWhileRunningDoesNotRestartAndLaterItemsFollow) {
    auto* b = plain("B", false);
    auto* c = plain("C", false);
    frame();
    manager.AppendQueue(AT::WAIT_FOR_SECONDS, 0.1f).AppendQueue(b, AT::DIALOG_OPEN, true).RunQueue();
    frame();
    // The playing step stays at the front until it completes, so comparing its pointer before and
    // after the second RunQueue() shows that it was not replaced. The size of 3 is the wait, B and
    // C.
    auto head = manager.queue().front().action;
    manager.AppendQueue(c, AT::DIALOG_OPEN, true).RunQueue();
    EXPECT_EQ(manager.queue().front().action, head);
    EXPECT_EQ(manager.queue().size(), 3u);
    runUntilIdle();
    EXPECT_EQ(events, (Events{"B.BeforeShow(off)", "B.AfterShow(on)", "C.BeforeShow(off)", "C.AfterShow(on)"}));
}

// Items are matched by the identity of the shared action, not by its contents. The same action is
// queued twice: removing an unrelated one leaves 3 items, and removing this one leaves 2, with its
// second entry still in front.
TEST_F(UIActionManagerTest, RemoveQueueTakesOutTheFirstItemOfThatAction) {
    auto action = std::make_shared<UIAction>();
    action->SetActionObject(plain("B", false), AT::DIALOG_OPEN);
    manager.AppendQueue(action, true).AppendQueue(action, true).AppendQueue(AT::WAIT_FOR_SECONDS, 1.0f);
    manager.RemoveQueue(std::make_shared<UIAction>());
    EXPECT_EQ(manager.queue().size(), 3u);
    manager.RemoveQueue(action);
    ASSERT_EQ(manager.queue().size(), 2u);
    EXPECT_EQ(manager.queue()[0].action, action);
    EXPECT_EQ(manager.queue()[1].action->type, AT::WAIT_FOR_SECONDS);
}

TEST_F(UIActionManagerTest, StepsWithoutTargetRaiseTheirErrorAndNeverComplete) {
    struct Case {
        AT type;
        const char* text;
        // Stopping an animator that is missing counts as complete, while the other listed types
        // keep reporting incomplete without their target.
        bool completes;
    };
    for (const Case& c :
         {Case{AT::DIALOG_OPEN, "dialog cannot be null", false}, Case{AT::DIALOG_CLOSE, "dialog cannot be null", false},
          Case{AT::ANIMATOR_PLAY, "animator cannot be null", false},
          Case{AT::ANIMATOR_STOP, "animator cannot be null", true},
          Case{AT::STATUS_CHANGE, "stController cannot be null", false}}) {
        UIAction action;
        action.type = c.type;
        // Starting from ACTION_PLAYING makes the later ACTION_IDLE check meaningful: it shows that
        // Play() put the status back before the exception left it.
        action.status = UIAction::ActionStatus::ACTION_PLAYING;
        try {
            action.Play(true);
            ADD_FAILURE() << UIAction::ActionTypeName(c.type) << " did not throw";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        EXPECT_EQ(action.status, UIAction::ActionStatus::ACTION_IDLE);
        EXPECT_EQ(action.CheckComplete(), c.completes) << UIAction::ActionTypeName(c.type);
    }
}

TEST_F(UIActionManagerTest, ManagerLogsAFailedStepDropsItAndGoesOn) {
    // The null dialog makes the first step throw. The manager catches it, logs the exception's
    // text as a line of its own and moves on to B, so RunQueue() must not throw.
    manager.AppendQueue(nullptr, AT::DIALOG_OPEN, true).AppendQueue(plain("B", false), AT::DIALOG_OPEN, true);
    EXPECT_NO_THROW(manager.RunQueue());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "dialog cannot be null"), logged.end());
    EXPECT_EQ(events, (Events{"B.BeforeShow(off)", "B.AfterShow(on)"}));
    EXPECT_FALSE(manager.IsQueueRunning());
}

TEST_F(UIActionManagerTest, AnimatorStepsPlayToTheEndAndStop) {
    auto* obj = scene->CreateObject("Spinner");
    auto* animator = obj->AddComponent<engine::Animator>();
    animator->states["Spin"] = engine::AnimationClip{};  // 0.25 s
    frame();
    // The play step is under way as soon as RunQueue() returns, but the stop step has to wait for
    // the clip's end. A normalized time of at least 1 together with a disabled animator shows that
    // both ran in that order.
    manager.AppendQueue(animator, AT::ANIMATOR_PLAY, "Spin").AppendQueue(animator, AT::ANIMATOR_STOP, "").RunQueue();
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->currentStateName(), "Spin");
    EXPECT_TRUE(manager.IsQueueRunning());
    runUntilIdle();
    EXPECT_GE(animator->normalizedTime(), 1.0f);
    EXPECT_FALSE(animator->enabled());
}

// Cell's status 0 has a transition and its status 1 has none. To carries three empty
// configurations so that the transition's target status, 2, is a valid index there.
constexpr const char* kStatusLayout = R"({"objects": [
  {"name": "Lock", "active": false}, {"name": "Open", "active": false}, {"name": "Count", "components": [{"type": "Text"}]},
  {"name": "From", "components": [{"type": "RecordingDialog"}]},
  {"name": "To", "active": false, "components": [{"type": "RecordingDialog"},
      {"type": "UIStatusController", "statusConfigs": [{}, {}, {}]}]},
  {"name": "Cell", "components": [{"type": "UIStatusController", "uiIndex": "Count", "statusConfigs": [
      {"objShow": ["Lock"], "objHide": ["Open"], "from": "From", "to": "To", "status": 2},
      {"objShow": ["Open"], "objHide": ["Lock"]}]}]}
]})";

TEST_F(UIActionManagerTest, SetStatusShowsAndHidesItsObjectsAndIgnoresIndexesOutOfRange) {
    load(kStatusLayout);
    auto* cell = component<UIStatusController>("Cell");
    auto* lock = scene->FindIncludingInactive("Lock");
    auto* open = scene->FindIncludingInactive("Open");
    cell->SetStatus(1);
    EXPECT_EQ(cell->currentStatus, 1);
    EXPECT_TRUE(open->activeSelf());
    EXPECT_FALSE(lock->activeSelf());
    // With two configurations the valid indexes are 0 and 1, so 2 is the first one past the end. A
    // rejected index must leave both the stored status and the shown objects as they were.
    for (int bad : {2, -1}) {
        cell->SetStatus(bad);
        EXPECT_EQ(cell->currentStatus, 1);
        EXPECT_TRUE(open->activeSelf());
        EXPECT_FALSE(lock->activeSelf());
    }
    cell->SetIndexText(17);
    EXPECT_EQ(component<engine::Text>("Count")->text, "17");
}

TEST_F(UIActionManagerTest, StatusClickClosesFromOpensToAndSetsItsController) {
    load(kStatusLayout);
    auto* cell = component<UIStatusController>("Cell");
    cell->OnPointerClick();
    EXPECT_EQ(events,
              (Events{"From.BeforeClose(on)", "From.AfterClose(off)", "To.BeforeShow(off)", "To.AfterShow(on)"}));
    // The value comes from the status field of Cell's configuration, applied to the controller
    // that sits on the same object as the To dialog.
    EXPECT_EQ(component<UIStatusController>("To")->currentStatus, 2);

    // Status 1 has no transition, yet its click still runs the (empty) queue to its end; an
    // index past the configurations makes a click do nothing at all.
    events.clear();
    int finished = 0;
    manager.OnQueueComplete([&] { ++finished; });
    // Assigned directly because SetStatus() would refuse an index this large.
    cell->currentStatus = 5;
    cell->OnPointerClick();
    EXPECT_EQ(finished, 0);
    cell->SetStatus(1);
    cell->OnPointerClick();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(events.empty());
}

// The list mixes ways of writing a step: types by name or by number, and arg as text for both
// seconds and status. The status step targets B's controller, which ends at 1.
TEST_F(UIActionManagerTest, ActionListQueuesItsConfiguredSteps) {
    load(R"({"objects": [
      {"name": "B", "active": false, "components": [{"type": "RecordingDialog"},
          {"type": "UIStatusController", "statusConfigs": [{}, {}]}]},
      {"name": "Script", "components": [{"type": "UIActionQueue", "actions": [
          {"type": "DIALOG_OPEN", "dialog": "B"}, {"type": "WAIT_FOR_SECONDS", "arg": "0.25"},
          {"type": 4, "stController": "B", "arg": "1"}, {"type": "DIALOG_CLOSE", "dialog": "B"}]}]}
    ]})");
    frame();
    component<UIActionQueue>("Script")->Play();
    // B has no animation, so its opening finishes inside Play() and the queue is then held by the
    // wait; the close appears only after frames have passed.
    EXPECT_EQ(events, (Events{"B.BeforeShow(off)", "B.AfterShow(on)"}));
    runUntilIdle();
    EXPECT_EQ(events, (Events{"B.BeforeShow(off)", "B.AfterShow(on)", "B.BeforeClose(on)", "B.AfterClose(off)"}));
    EXPECT_EQ(component<UIStatusController>("B")->currentStatus, 1);
}

// The cases are an unknown type name, seconds that are not a number, a status that is not a
// number, and a dialog name that matches no object. They fail while the layout loads, before
// anything could be queued.
TEST_F(UIActionManagerTest, ActionListRejectsBadEntries) {
    for (const char* action :
         {R"({"type": "JUMP"})", R"({"type": "WAIT_FOR_SECONDS", "arg": "soon"})",
          R"({"type": "STATUS_CHANGE", "arg": "x"})", R"({"type": "DIALOG_OPEN", "dialog": "Nobody"})"}) {
        std::string text = std::string(R"({"name": "Script", "components": [{"type": "UIActionQueue", "actions": [)") +
                           action + "]}]}";
        EXPECT_THROW(load(text), engine::LayoutError) << action;
    }
}

}  // namespace

namespace {

TEST_F(UIActionManagerTest, TargetsDestroyedWhileTheQueueWaitsReadAsMissingAndNeverComplete) {
    load(kDialogs);
    auto* spinner = scene->CreateObject("Spinner")->AddComponent<engine::Animator>();
    spinner->states["Spin"] = engine::AnimationClip{};
    auto* button = component<UIActiveButton>("Go");
    frame();
    struct Case {
        const char* destroyed;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"A", [&] { button->OnPointerClick(); }},  // A's animated close is under way
        {"Spinner", [&] { manager.AppendQueue(spinner, AT::ANIMATOR_PLAY, "Spin").RunQueue(); }},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left behind, since a step whose target has vanished does
        // not complete by itself.
        manager.ResetQueue();
        c.start();
        ASSERT_TRUE(manager.IsQueueRunning()) << c.destroyed;
        // Holding a shared pointer keeps the action readable after the manager has let go of it.
        std::shared_ptr<UIAction> waiting = manager.currentQueueItem()->action;
        scene->Destroy(scene->FindIncludingInactive(c.destroyed));
        for (int i = 0; i < 30; ++i) frame();
        // Both fields can be checked in either case: one lost its target and the other was never
        // set.
        EXPECT_EQ(waiting->dialog.get(), nullptr) << c.destroyed;
        EXPECT_EQ(waiting->animator.get(), nullptr) << c.destroyed;
        EXPECT_FALSE(waiting->CheckComplete()) << c.destroyed;
    }
    EXPECT_EQ(button->from[0].get(), nullptr) << "the button's own list sees the dialog gone";
}

TEST_F(UIActionManagerTest, StatusControllerSeesDestroyedObjectsAndDialogsAsMissing) {
    load(kStatusLayout);
    auto* cell = component<UIStatusController>("Cell");
    for (const char* name : {"Lock", "From", "Count"}) scene->Destroy(scene->FindIncludingInactive(name));
    frame();
    EXPECT_EQ(cell->statusConfigs[0].objShow[0].get(), nullptr);
    EXPECT_EQ(cell->statusConfigs[0].from.get(), nullptr);
    EXPECT_EQ(cell->uiIndex.get(), nullptr);
    // Status 0 would show Lock, and the next call would write to Count, both destroyed by now.
    // These calls have to skip the missing targets and still leave the click working.
    cell->SetStatus(0);
    cell->SetIndexText(3);
    cell->OnPointerClick();  // From is gone: only To opens
    EXPECT_EQ(events, (Events{"To.BeforeShow(off)", "To.AfterShow(on)"}));
}

}  // namespace
