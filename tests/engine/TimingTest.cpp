// TimingTest.cpp: routines and tweens on virtual time (60 frames per second).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"

namespace {

using engine::Routine;
using enginetest::EngineFixture;

// Checks tweens, routines and the animator on a simulated clock, where one second is 60 frames and
// a duration therefore becomes an exact frame number. The tests build objects in the fixture's
// scene, start the work, advance with frames(n) and then compare values, recorded frame numbers or
// the count of live routines. Callbacks and routines write into locals of the test through
// references and pointers, so those locals have to outlive the frames that are run.
struct Timing : ::testing::Test, EngineFixture {};

class Owner : public engine::Component {};

// The delay takes 30 frames and the tween itself 60, so completion falls in frame 90.
TEST_F(Timing, ColourTweenWithDelayCompletesInThe90thFrame) {
    auto* obj = scene->CreateObject("Cell");
    auto* img = obj->AddComponent<engine::Image>();
    img->color = engine::Color::white();
    int completedAt = -1, frame = 0;
    engine::tween::ColorTo(img, engine::Color::black(), 1.0f).SetDelay(0.5f).OnComplete([&] { completedAt = frame; });
    // The callback captures frame by reference and so reads the number of the frame being run; the
    // loop stops as soon as it has fired, and the limit of 100 ends the test if it does not.
    for (frame = 1; frame <= 100 && completedAt < 0; ++frame) frames(1);
    EXPECT_EQ(completedAt, 90);
    EXPECT_EQ(img->color, engine::Color::black());
}

// Neither duration nor ease is passed here, so the values after 30 and 60 frames pin both
// defaults.
TEST_F(Timing, TweenDefaultsAreOneSecondOutExponential) {
    auto* obj = scene->CreateObject("A");
    bool done = false;
    engine::tween::LocalMoveTo(obj, {10, 0, 0}).OnComplete([&] { done = true; });
    frames(30);  // half way in time: out-exponential is nearly there
    EXPECT_NEAR(obj->localPosition.get().x, 10 * engine::evaluateEase(engine::Ease::OutExpo, 0.5f), 1e-3);
    EXPECT_FALSE(done);
    frames(30);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(obj->localPosition.get().x, 10);
}

// Four legs of 0.5 s take 30 frames each, and the leg handler also fires for the last one, in
// frame 120. The scale goes 1, 2, 1, 2, 1.
TEST_F(Timing, PingPongCallsTheLegHandlerAtEveryLeg) {
    auto* obj = scene->CreateObject("A");
    std::vector<int> legFrames;
    int frame = 0;
    bool complete = false;
    engine::tween::ScaleTo(obj, {2, 2, 2}, 0.5f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(4, engine::LoopType::Yoyo)
        .OnStepComplete([&] { legFrames.push_back(frame); })
        .OnComplete([&] { complete = true; });
    for (frame = 1; frame <= 130; ++frame) frames(1);
    EXPECT_EQ(legFrames, (std::vector<int>{30, 60, 90, 120}));
    EXPECT_TRUE(complete);
    EXPECT_FLOAT_EQ(obj->localScale.get().x, 1.0f);  // an even number of legs ends where it began
}

TEST_F(Timing, KillAllStopsEveryTweenOfAnObject) {
    auto* obj = scene->CreateObject("A");
    auto* other = scene->CreateObject("B");
    bool done = false;
    engine::tween::LocalMoveTo(obj, {5, 0, 0}, 1).OnComplete([&] { done = true; });
    (void)engine::tween::ScaleTo(obj, {3, 3, 3}, 1);
    (void)engine::tween::LocalMoveTo(other, {5, 0, 0}, 0.1f);
    // Three frames put both tweens of obj under way, while the 0.1 s tween of other still needs
    // about three more.
    frames(3);
    engine::tween::KillAll(obj);
    float x = obj->localPosition.get().x;
    // 70 frames exceed the full second, so a tween that survived the kill would have moved x and
    // set done by now.
    frames(70);
    EXPECT_FALSE(done);
    EXPECT_EQ(obj->localPosition.get().x, x);
    EXPECT_FLOAT_EQ(other->localPosition.get().x, 5);
}

TEST_F(Timing, EaseCurvesMeetTheirEnds) {
    using engine::Ease;
    // The usual exponential formula leaves 2^-10, about 0.00098, at its open end, which the
    // tolerance of 0.001 just admits.
    for (Ease e : {Ease::Linear, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Ease::InOutBack, Ease::OutBack,
                   Ease::OutBounce}) {
        EXPECT_NEAR(engine::evaluateEase(e, 0), 0, 1e-3) << static_cast<int>(e);
        EXPECT_NEAR(engine::evaluateEase(e, 1), 1, 1e-3) << static_cast<int>(e);
    }
    EXPECT_LT(engine::evaluateEase(Ease::InOutBack, 0.1f), 0);  // back eases overshoot
}

// The routine keeps only references to its arguments across each co_await, so the vector and the
// clock must live until it has finished.
Routine waitThenMark(std::vector<int>& marks, platform::SimClock& clock) {
    marks.push_back(static_cast<int>(clock.frameCount()));
    co_await engine::WaitSeconds{1.0};
    marks.push_back(static_cast<int>(clock.frameCount()));
    co_await engine::NextFrame{};
    marks.push_back(static_cast<int>(clock.frameCount()));
}

TEST_F(Timing, RoutineRunsAtOnceThenWaitsGameSeconds) {
    auto* owner = scene->CreateObject("O")->AddComponent<Owner>();
    std::vector<int> marks;
    (void)owner->StartCoroutine(waitThenMark(marks, clock));
    // StartCoroutine runs the body up to its first co_await before it returns, so the first mark
    // is there without a frame being run. The clock already stands at frame 1.
    EXPECT_EQ(marks, (std::vector<int>{1}));
    // One second from frame 1 ends in frame 61, and NextFrame adds one more; 61 further frames
    // just reach frame 62.
    frames(61);
    EXPECT_EQ(marks, (std::vector<int>{1, 61, 62}));
}

Routine child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await engine::NextFrame{};
    log.push_back("child end");
}

Routine parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    co_await child(log);
    log.push_back("parent after child");
    // The condition stays false, which parks the parent here; the last entry would show up in the
    // log only if the wait were skipped.
    co_await engine::WaitUntil{[] { return false; }};
    log.push_back("never");
}

// Reports the destruction of the routine's frame: as a local of the coroutine it is destroyed
// along with it, even when the body is suspended halfway.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

Routine guarded(bool* cleaned) {
    Guard g{cleaned};
    // The loop has no exit, so the guard's destructor can run only when the suspended routine is
    // destroyed from outside.
    for (;;) co_await engine::NextFrame{};
}

TEST_F(Timing, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    auto* owner = scene->CreateObject("O")->AddComponent<Owner>();
    std::vector<std::string> log;
    (void)owner->StartCoroutine(parent(log));
    // Awaiting a child starts it at once, within the same call, instead of a frame later.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

TEST_F(Timing, RoutineStopsWithItsOwnerAndRunsItsCleanup) {
    auto* obj = scene->CreateObject("O");
    auto* owner = obj->AddComponent<Owner>();
    bool cleanedByDisable = false, cleanedByDestroy = false;
    (void)owner->StartCoroutine(guarded(&cleanedByDisable));
    frames(2);
    obj->SetActive(false);
    // No frame runs between SetActive and this check: disabling the owner destroys its routines
    // immediately. Destroy below is given one frame before its effect is checked.
    EXPECT_TRUE(cleanedByDisable);

    obj->SetActive(true);
    (void)owner->StartCoroutine(guarded(&cleanedByDestroy));
    // Only the new routine counts; enabling the object again does not bring the stopped one back.
    EXPECT_EQ(scene->routines().count(), 1u);
    scene->Destroy(obj);
    frames(1);
    EXPECT_TRUE(cleanedByDestroy);
    EXPECT_EQ(scene->routines().count(), 0u);
}

// A coroutine must not be destroyed while it is executing, so stopping it from inside its own body
// can take effect only at the next co_await. The first increment therefore still happens and the
// second does not.
Routine stopsItsOwner(engine::GameObject* obj, int* after) {
    co_await engine::NextFrame{};
    obj->SetActive(false);  // stops this very routine
    ++*after;
    co_await engine::NextFrame{};
    ++*after;
}

TEST_F(Timing, RoutineThatDisablesItsOwnOwnerEndsSafely) {
    auto* obj = scene->CreateObject("O");
    int after = 0;
    (void)obj->AddComponent<Owner>()->StartCoroutine(stopsItsOwner(obj, &after));
    frames(4);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(scene->routines().count(), 0u);
}

TEST_F(Timing, FixedTickResumesOnlyInFramesWithAFixedStep) {
    auto* owner = scene->CreateObject("O")->AddComponent<Owner>();
    int ticks = 0;
    // The counter is passed as a parameter because parameters are copied into the coroutine frame,
    // whereas captures would stay in the lambda object and depend on its lifetime.
    auto body = [](int* t) -> Routine {
        for (;;) {
            co_await engine::FixedTick{};
            ++*t;
        }
    };
    (void)owner->StartCoroutine(body(&ticks));
    // A frame of 1/60 s is shorter than a fixed step, so no frame holds two steps and ten frames
    // hold none.
    frames(60);  // one second: 50 fixed steps of 0.02 s fall into 50 of the 60 frames
    EXPECT_EQ(ticks, 50);
}

TEST_F(Timing, AnimatorNormalisedTimeRunsFromZeroToOne) {
    auto* obj = scene->CreateObject("Dialog");
    auto* anim = obj->AddComponent<engine::Animator>();
    // At 0.25 s the clip lasts 15 frames: after 7 the normalised time is still below one, and
    // after 15 the alpha has reached the upper end of its pair.
    anim->states["Open"] = engine::AnimationClip{
        0.25f, false, engine::Ease::Linear, std::make_pair(0.0f, 1.0f), std::nullopt, std::nullopt};
    auto* group = obj->AddComponent<engine::CanvasGroup>();
    anim->Play("Open");
    EXPECT_TRUE(anim->IsName("Open"));
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
    frames(7);
    EXPECT_LT(anim->normalizedTime(), 1);
    frames(8);
    EXPECT_GE(anim->normalizedTime(), 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

}  // namespace
