// UIDialogTest.cpp: hook order and timing of the dialog machine, with and without animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingDialog.h"
#include "ScreensFixture.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Layout.h"
#include "engine/SnapshotRegistry.h"
#include "engine/ui/Widgets.h"

namespace {

using State = UIDialog::ReadyState;
using Events = std::vector<std::string>;

// Drives dialogs in the fixture's scene and compares the hook log with exact sequences. An entry
// such as "A.BeforeShow(off)" holds the object's name, the hook, and whether the object was active
// when the hook ran, so one comparison covers both the order of hooks and the moment the object is
// switched on or off.
class UIDialogTest : public ScreensFixture {
protected:
    // The active flag is set before the component is added, so with false the dialog is attached
    // to an object that is already inactive. The log is linked last, so nothing that happens
    // during attachment reaches it.
    RecordingDialog* plain(const std::string& name, bool active) {
        auto* obj = scene->CreateObject(name);
        obj->SetActive(active);
        auto* d = obj->AddComponent<RecordingDialog>();
        d->events = &events;
        return d;
    }
    // A dialog built on the shared open/close animation template, as screen layouts do.
    RecordingDialog* animated(const std::string& name, bool active) {
        // The name is pasted into the JSON without escaping, so it must hold no quotes or
        // backslashes. For ("Pop", false) the text gets "name": "Pop" and "active": false.
        std::string text = R"({"prefab": "Prefabs/DialogAnim", "name": ")" + name + R"(", "active": )" +
                           (active ? "true" : "false") + R"(, "components": [{"type": "RecordingDialog"}]})";
        auto objs = engine::LayoutLoader::LoadFromText(*scene, text, "test.json", nullptr);
        auto* d = objs.front()->GetComponent<RecordingDialog>();
        d->events = &events;
        return d;
    }
    // Works on dialogs from animated(), whose template carries a CanvasGroup. plain() adds none,
    // and the pointer is used without a check.
    float alphaOf(UIDialog* d) { return d->gameObject()->GetComponent<engine::CanvasGroup>()->alpha; }

    Events events;
};

TEST_F(UIDialogTest, WithoutAnimationShowAndCloseCompleteInsideTheCall) {
    auto* d = plain("A", false);
    d->Show(true);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_EQ(events, (Events{"A.BeforeShow(off)", "A.AfterShow(on)"}));

    events.clear();
    d->Close(true);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(events, (Events{"A.BeforeClose(on)", "A.AfterClose(off)"}));
}

TEST_F(UIDialogTest, SharedTemplateGivesTheDialogItsPlayer) {
    auto* d = animated("Pop", true);
    ASSERT_NE(d->anim, nullptr);
    EXPECT_EQ(d->anim->gameObject(), d->gameObject());
    EXPECT_TRUE(d->anim->states.count("Open"));
    EXPECT_TRUE(d->anim->states.count("Close"));
}

TEST_F(UIDialogTest, AfterShowRunsInTheFrameTheOpenAnimationEnds) {
    auto* d = animated("Pop", false);
    frame();
    d->Show(true);
    EXPECT_EQ(d->state(), State::OPEN_ANIM_PLAYING);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_EQ(events, (Events{"Pop.BeforeShow(off)"}));

    int frames = 0;
    // The time is read between frames. While it is below 1 the log must still hold one entry; once
    // a frame brings it to 1, the checks after the loop expect AfterShow to have run in that same
    // frame, with no extra frame().
    while (d->anim->normalizedTime() < 1.0f) {
        EXPECT_EQ(events.size(), 1u) << "AfterShow ran before the end of the animation";
        EXPECT_EQ(d->state(), State::OPEN_ANIM_PLAYING);
        frame();
        // Stops the test at the hundredth frame, so an animation that never ends fails instead of
        // hanging.
        ASSERT_LT(++frames, 100);
    }
    // The frame in which "Open" reached 1 has already run its late step.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_EQ(events, (Events{"Pop.BeforeShow(off)", "Pop.AfterShow(on)"}));
    EXPECT_FLOAT_EQ(alphaOf(d), 1.0f);
}

TEST_F(UIDialogTest, CloseAnimationHidesTheObjectBeforeAfterClose) {
    auto* d = animated("Pop", true);
    frame();
    d->Close(true);
    EXPECT_EQ(d->state(), State::CLOSE_ANIM_PLAYING);
    int frames = 0;
    while (d->anim->normalizedTime() < 1.0f) {
        // The object has to stay active while the animation plays. It is hidden just before
        // AfterClose, which is why that entry ends in "off".
        EXPECT_TRUE(d->gameObject()->activeSelf());
        EXPECT_EQ(events, (Events{"Pop.BeforeClose(on)"}));
        frame();
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(events, (Events{"Pop.BeforeClose(on)", "Pop.AfterClose(off)"}));
}

TEST_F(UIDialogTest, ShowWithoutAnimationOnAnAnimatedDialogIsInstantAndOpaque) {
    auto* d = animated("Pop", true);
    frame();
    d->Close(true);
    // Sixty frames are there to outlast the close animation; the assertion below ends the test if
    // they did not.
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_FALSE(d->gameObject()->activeSelf());
    events.clear();

    d->Show(false);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_EQ(events, (Events{"Pop.BeforeShow(off)", "Pop.AfterShow(on)"}));
    // No open animation runs after Show(false), so the call itself has to leave the dialog opaque.
    EXPECT_FLOAT_EQ(alphaOf(d), 1.0f);
    EXPECT_FALSE(d->anim->enabled());
}

TEST_F(UIDialogTest, ClosingAHiddenAnimatedDialogDoesNotWaitForAPlayerThatCannotRun) {
    auto* d = animated("Pop", false);
    // Animation is asked for, but the object is inactive. No frame() follows, so both hooks must
    // run inside the call.
    d->Close(true);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_EQ(events, (Events{"Pop.BeforeClose(off)", "Pop.AfterClose(off)"}));
}

// A hook that shows another dialog runs that dialog's whole sequence inside its own.
TEST_F(UIDialogTest, HooksMayShowOtherDialogs) {
    struct Opener : RecordingDialog {
        UIDialog* next = nullptr;
        void AfterClose() override {
            // The base hook logs first. With the two lines swapped, B's entries would come before
            // "A.AfterClose(off)".
            RecordingDialog::AfterClose();
            next->Show(true);
        }
    };
    auto* obj = scene->CreateObject("A");
    auto* a = obj->AddComponent<Opener>();
    a->events = &events;
    auto* b = plain("B", false);
    a->next = b;
    a->Close(true);
    EXPECT_EQ(events, (Events{"A.BeforeClose(on)", "A.AfterClose(off)", "B.BeforeShow(off)", "B.AfterShow(on)"}));
    EXPECT_EQ(a->state(), State::IDLE);
    EXPECT_EQ(b->state(), State::IDLE);
}

// Show from inside BeforeShow (state READY) and Close from inside BeforeClose (WILL_CLOSE)
// are ignored but for the new playAnim, which the running sequence then uses.
TEST_F(UIDialogTest, ShowOrCloseFromItsOwnBeforeHookOnlyReplacesPlayAnim) {
    // The flag stays true for the whole test, so a nested call that restarted the sequence would
    // enter the same hook again and recurse without end.
    struct Reentrant : RecordingDialog {
        bool again = false;
        void BeforeShow() override {
            RecordingDialog::BeforeShow();
            if (again) Show(false);
        }
        void BeforeClose() override {
            RecordingDialog::BeforeClose();
            if (again) Close(false);
        }
    };
    auto objs = engine::LayoutLoader::LoadFromText(
        *scene, R"({"prefab": "Prefabs/DialogAnim", "name": "Pop", "active": false})", "test.json", nullptr);
    auto* d = objs.front()->AddComponent<Reentrant>();
    d->events = &events;
    // The layout lists no dialog component, since this type is local to the test. The dialog is
    // therefore attached by hand and given its player here.
    d->anim = d->gameObject()->GetComponent<engine::Animator>();
    d->again = true;
    frame();

    d->Show(true);
    // Show(true) asks for animation and the nested Show(false) overrides it. No frame() follows,
    // so reaching IDLE here shows that the animation was skipped.
    EXPECT_FALSE(d->isPlayAnim);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_EQ(events, (Events{"Pop.BeforeShow(off)", "Pop.AfterShow(on)"}));

    events.clear();
    d->Close(true);
    EXPECT_FALSE(d->isPlayAnim);
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(events, (Events{"Pop.BeforeClose(on)", "Pop.AfterClose(off)"}));
}

TEST_F(UIDialogTest, RepeatedShowOrCloseRunsTheWholeSequenceAgain) {
    auto* d = plain("A", true);
    d->Show(true);
    d->Show(true);
    EXPECT_EQ(events, (Events{"A.BeforeShow(on)", "A.AfterShow(on)", "A.BeforeShow(on)", "A.AfterShow(on)"}));
    events.clear();
    d->Close(true);
    d->Close(true);
    // The second Close starts on an object that is already hidden, so both of its entries read
    // "off".
    EXPECT_EQ(events, (Events{"A.BeforeClose(on)", "A.AfterClose(off)", "A.BeforeClose(off)", "A.AfterClose(off)"}));
    EXPECT_EQ(d->state(), State::IDLE);
}

// A show started while the close animation runs takes over: the dialog ends up open.
TEST_F(UIDialogTest, ShowDuringTheCloseAnimationEndsOpen) {
    auto* d = animated("Pop", true);
    frame();
    d->Close(true);
    // One frame leaves the close animation under way, so the next call interrupts it.
    frame();
    d->Show(true);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(d->state(), State::IDLE);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(alphaOf(d), 1.0f);
    // The interrupted close must not deliver AfterClose, not even within the sixty frames.
    // BeforeShow reads "on" because the object had not been hidden yet.
    EXPECT_EQ(events, (Events{"Pop.BeforeClose(on)", "Pop.BeforeShow(on)", "Pop.AfterShow(on)"}));
}

TEST_F(UIDialogTest, SnapshotListsActiveDialogs) {
    engine::SnapshotRegistry snapshots;
    services.provide<engine::SnapshotRegistry>(&snapshots);
    plain("Shown", true);
    plain("Hidden", false);
    frame();
    EXPECT_EQ(snapshots.Build()["dialogs"], nlohmann::json::array({"Shown"}));
}

}  // namespace
