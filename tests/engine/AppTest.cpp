// AppTest.cpp: the frame loop delivers taps to the topmost button under the finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/App.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "platform/PreferenceStore.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

namespace {

// Runs the real frame loop with a simulated clock and no front end, feeding it pointer events by
// hand. Inject() queues an event and a later Frame() delivers it, so tests decide exactly which
// events share a frame. The window is 540 by 960 pixels and the canvas works in units of 1080 by
// 1920: sizes and positions of objects are in canvas units, while taps are in pixels, two units to
// each.
struct TapFixture : ::testing::Test {
    platform::SimClock clock;
    engine::Services services;
    engine::ComponentRegistry components;
    // Declared after the clock, services and registry, so it's destroyed before them; `canvas`
    // below points into its scene.
    std::unique_ptr<engine::App> app;
    engine::GameObject* canvas = nullptr;

    void SetUp() override {
        services.provide<platform::Clock>(&clock);
        testwiring::wire(services, components);
        app = std::make_unique<engine::App>(services, nullptr);
        app->screen().width = 540;
        app->screen().height = 960;
        canvas = app->scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    // The button is 200 units wide and high, so 100 pixels, with its position counted from the
    // canvas centre. The listener keeps the pointer, so the counter must outlive the taps.
    engine::GameObject* button(const char* name, engine::Vec3 pos, int* clicks) {
        auto* b = app->scene().CreateObject(name, canvas);
        b->rect.sizeDelta = {200, 200};
        b->localPosition = pos;
        b->AddComponent<engine::Image>();
        b->AddComponent<engine::Button>()->AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Queues press and release before the same frame, so a tap shorter than a frame must still
    // click. An ended touch takes one more frame to disappear, so the second Frame() leaves none
    // for the next tap.
    void tap(engine::Vec2 px) {
        app->Inject({engine::InputEvent::Type::PointerDown, 0, px});
        app->Inject({engine::InputEvent::Type::PointerUp, 0, px});
        app->Frame();
        app->Frame();
    }
};

TEST_F(TapFixture, CanvasScalesTheReferenceResolutionToTheWindow) {
    auto* b = app->scene().CreateObject("B", canvas);
    b->rect.sizeDelta = {200, 100};
    // 540 x 960 is half of 1080 x 1920: one canvas unit is half a pixel.
    EXPECT_EQ(engine::UiLayout::PixelRect(*b, {540, 960}), (engine::Rect{220, 455, 100, 50}));
    b->rect.anchorMin = {0, 0};
    b->rect.anchorMax = {1, 0};
    b->rect.pivot = {0.5f, 0};
    b->rect.sizeDelta = {-40, 100};
    // Stretched anchors make sizeDelta relative to the parent: 1080 - 40 = 1040 wide, leaving 20
    // on either side, while the height stays 100.
    EXPECT_EQ(engine::UiLayout::CanvasRect(*b, {540, 960}), (engine::Rect{20, 0, 1040, 100}));
}

TEST_F(TapFixture, TapReachesTheTopmostButtonOnly) {
    int below = 0, above = 0;
    button("Below", {0, 0, 0}, &below);
    button("Above", {50, 0, 0}, &above);  // drawn later, overlapping the right part
    // In pixels Below spans x 220 to 320 and Above 245 to 345, so 310 lies on both and 230 on
    // Below alone.
    tap({270 + 40, 480});                 // over both
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    tap({270 - 40, 480});  // over the lower one only
    EXPECT_EQ(below, 1);
    tap({10, 10});  // over nothing
    EXPECT_EQ(above + below, 2);
}

TEST_F(TapFixture, PressAndReleaseMustLandOnTheSameButton) {
    int a = 0, b = 0;
    button("A", {-300, 0, 0}, &a);
    button("B", {300, 0, 0}, &b);
    // The centres of A and B are 150 pixels left and right of the middle. Press and release come
    // in separate frames here, like a slow drag from one to the other.
    app->Inject({engine::InputEvent::Type::PointerDown, 0, {270 - 150, 480}});
    app->Frame();
    app->Inject({engine::InputEvent::Type::PointerUp, 0, {270 + 150, 480}});
    app->Frame();
    EXPECT_EQ(a + b, 0);
}

TEST_F(TapFixture, HiddenOrNonInteractableButtonsIgnoreTaps) {
    int clicks = 0;
    auto* b = button("B", {0, 0, 0}, &clicks);
    b->GetComponent<engine::Button>()->interactable = false;
    tap({270, 480});
    // Made interactable again before it's hidden, so each tap tests a single reason for being
    // ignored. The last tap shows that the button does work.
    b->GetComponent<engine::Button>()->interactable = true;
    b->SetActive(false);
    tap({270, 480});
    EXPECT_EQ(clicks, 0);
    b->SetActive(true);
    tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(TapFixture, TouchPhasesFollowTheFinger) {
    auto& in = app->input();
    app->Inject({engine::InputEvent::Type::PointerDown, 0, {10, 10}});
    app->Frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);
    // With no new event the finger stays listed but counts as Stationary: Began lasts a single
    // frame.
    app->Frame();
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Stationary);
    app->Inject({engine::InputEvent::Type::PointerMove, 0, {20, 10}});
    app->Frame();
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).position, (engine::Vec2{20, 10}));
    app->Inject({engine::InputEvent::Type::PointerUp, 0, {20, 10}});
    app->Frame();
    // The touch can still be read in the frame of its release and is gone in the one after.
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
    app->Frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(TapFixture, APressOnUiBelongsToTheUiUntilItsRelease) {
    auto* panel = app->scene().CreateObject("Panel", canvas);
    panel->rect.sizeDelta = {400, 400};
    panel->AddComponent<engine::Image>();  // a shade or panel: no button, still UI
    auto& in = app->input();
    // The steps are one continuous sequence, not separate cases. The panel covers x 170 to 370 and
    // y 380 to 580, and the place of the press decides for the whole gesture: leaving the panel
    // doesn't hand it to the board, and moving onto the panel doesn't take it away.
    struct Step {
        engine::InputEvent::Type type;
        engine::Vec2 at;
        int touches;
        bool mouseHeld;
    } steps[] = {
        {engine::InputEvent::Type::PointerDown, {270, 480}, 0, false},  // on the panel
        {engine::InputEvent::Type::PointerMove, {10, 10}, 0, false},    // dragged off it
        {engine::InputEvent::Type::PointerUp, {10, 10}, 0, false},
        {engine::InputEvent::Type::PointerDown, {10, 10}, 1, true},  // beside it: the board's
        {engine::InputEvent::Type::PointerMove, {270, 480}, 1, true},
    };
    for (const Step& s : steps) {
        app->Inject({s.type, 0, s.at});
        app->Frame();
        EXPECT_EQ(in.touchCount(), s.touches);
        EXPECT_EQ(in.GetMouseButton(0), s.mouseHeld);
    }
}

TEST_F(TapFixture, AnExpandingCanvasHoldsTheWholeReferenceInAnyWindow) {
    auto* c = canvas->GetComponent<engine::Canvas>();
    c->expand = true;
    const struct {
        engine::Vec2 window, canvas;
    } cases[] = {
        {{540, 960}, {1080, 1920}},
        {{1280, 720}, {1280 * 1920 / 720.0f, 1920}},
        {{540, 1170}, {1080, 2340}},
        {{320, 480}, {1280, 1920}},
    };
    // The scale is the smaller of width / 1080 and height / 1920. For 320 by 480 these are 0.296
    // and 0.25, so the canvas is 320 / 0.25 = 1280 by 1920: the reference height fits exactly and
    // the width has room to spare.
    for (auto k : cases) {
        engine::Vec2 size = c->canvasSize(k.window);
        EXPECT_NEAR(size.x, k.canvas.x, 0.01f);
        EXPECT_NEAR(size.y, k.canvas.y, 0.01f);
    }
}

}  // namespace

namespace {

// Records how the loop waited; the picture "changes" in the frames listed, and the input
// arrives in the frames it is listed for.
struct WaitingFrontEnd : engine::FrontEnd {
    std::vector<int> changingFrames;
    std::map<int, std::vector<engine::InputEvent>> input;
    int frame = 0;
    std::vector<double> waits;  // timeouts asked for, one a sleep
    int paced = 0;
    void PollEvents(std::vector<engine::InputEvent>& out) override {
        if (auto it = input.find(frame); it != input.end()) out = it->second;
    }
    bool Draw(const engine::DrawList&, const engine::Damage&) override {
        ++frame;
        return std::find(changingFrames.begin(), changingFrames.end(), frame) != changingFrames.end();
    }
    engine::Vec2 WindowPixels() const override { return {540, 960}; }
    void WaitForEvents(double maxSeconds, bool) override { waits.push_back(maxSeconds); }
    void PaceFrame() override { ++paced; }
};

TEST(IdleLoop, SleepsWithoutATimerOnlyAfterAFrameThatChangedNothing) {
    using T = engine::InputEvent::Type;
    const engine::InputEvent down{T::PointerDown, 0, {10, 10}}, up{T::PointerUp, 0, {10, 10}}, key{T::KeyDown, 0, {}};
    struct Case {
        const char* name;
        std::vector<int> changing;
        double wakeIn;  // < 0: nothing asked for
        std::map<int, std::vector<engine::InputEvent>> input;
        int waits, paced;
    };
    const Case cases[] = {
        {"nothing changes: every frame sleeps, untimed", {}, -1, {}, 5, 0},
        {"a changed frame is followed by one more", {1, 2, 3}, -1, {}, 2, 3},
        {"a wake-up asked for bounds the sleep", {}, 30, {}, 5, 0},
        // What input sets going may be read by the next frame's updates: one more frame.
        {"a tap on nothing: its release comes in the next frame, at once, then sleep", {}, -1, {{0, {down, up}}}, 4, 0},
        {"a held press keeps the frames coming", {}, -1, {{0, {down}}}, 0, 5},
        {"a key press: one more frame, then sleep", {}, -1, {{0, {key}}}, 4, 1},
    };
    for (const Case& c : cases) {
        platform::SimClock clock;
        engine::Services services;
        services.provide<platform::Clock>(&clock);
        WaitingFrontEnd fe;
        fe.changingFrames = c.changing;
        fe.input = c.input;
        engine::App app(services, &fe);
        if (c.wakeIn >= 0) app.scene().WakeAt(c.wakeIn);
        app.Run(5, true);
        EXPECT_EQ(static_cast<int>(fe.waits.size()), c.waits) << c.name;
        EXPECT_EQ(fe.paced, c.paced) << c.name;
        for (double w : fe.waits) {
            if (c.wakeIn < 0)
                EXPECT_LT(w, 0) << c.name;
            else
                EXPECT_GT(w, 29.9) << c.name;
        }
    }
}

engine::Routine waitThenMark(bool timed, int& resumedAtFrame, platform::SimClock& clock) {
    if (timed)
        co_await engine::WaitSeconds{0.5};
    else
        co_await engine::WaitUntil{[&clock] { return clock.time() >= 0.5; }};
    resumedAtFrame = static_cast<int>(clock.frameCount());
}

// A routine that waits on time alone needs no frames meanwhile: the loop sleeps towards its
// time, in steps short enough for the clock to count them whole, and resumes it on time.
// One waiting on a condition is looked at in every frame.
TEST(IdleLoop, ARoutineWaitingOnTimeSleepsTowardsItsTimeInsteadOfTicking) {
    struct Owner : engine::Component {};
    for (bool timed : {true, false}) {
        platform::SimClock clock;
        clock.setStep(0.1);
        engine::Services services;
        services.provide<platform::Clock>(&clock);
        WaitingFrontEnd fe;
        engine::App app(services, &fe);
        int resumedAt = 0;
        (void)app.scene().CreateObject("O")->AddComponent<Owner>()->StartCoroutine(waitThenMark(timed, resumedAt, clock));
        app.Run(8, true);
        EXPECT_EQ(resumedAt, 6) << timed;  // the frame at 0.5 s
        if (timed) {
            EXPECT_EQ(fe.paced, 1);  // the frame after the one that resumed it
            ASSERT_EQ(fe.waits.size(), 7u);
            for (size_t i = 0; i < 5; ++i) {
                EXPECT_GT(fe.waits[i], 0) << i;
                EXPECT_LE(fe.waits[i], 0.2) << i;
            }
            EXPECT_LT(fe.waits.back(), 0);  // nothing left to wake for
        } else {
            EXPECT_EQ(fe.paced, 6);
        }
    }
}

TEST(IdleLoop, AQuitEndsTheLoopWithoutSleepingFirst) {
    platform::SimClock clock;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    WaitingFrontEnd fe;
    engine::App app(services, &fe);
    // Queued before Run(), so the first frame already finds it. That frame still runs and is
    // counted, though the frame argument is 0, but the loop must not wait for events after it.
    app.Inject({engine::InputEvent::Type::Quit, 0, {}});
    app.Run(0, true);
    EXPECT_TRUE(fe.waits.empty());
    EXPECT_EQ(app.framesRun(), 1);
}


// Polls in Update for what something else sets, the way the board waits for its colour
// reveal's last tween: nothing asks the loop for a frame.
struct Poller : engine::Component {
    std::function<bool()> ready;
    int64_t seenAt = 0;
    void Update() override {
        if (!seenAt && ready()) seenAt = scene().services().get<platform::Clock>().frameCount();
    }
};
// Writes the preference store in its late phase, once, in the first frame at or after a time
// (a frame that nothing else makes busy: the loop woke for a WakeAt).
struct LateWriter : engine::Component {
    double at = 0;
    bool done = false;
    void LateUpdate() override {
        if (done || scene().time() < at) return;
        done = true;
        scene().services().get<platform::PreferenceStore>().SetInt("written", 1);
    }
};
engine::Routine setAfter(double seconds, bool& flag) {
    co_await engine::WaitSeconds{seconds};
    flag = true;
}

// A window that blocks for good on a sleep without a timer until input comes: the first such
// sleep ends the run, as a player who waits for the game would see it.
struct BlockingFrontEnd : WaitingFrontEnd {
    engine::App* app = nullptr;
    void WaitForEvents(double maxSeconds, bool settled) override {
        WaitingFrontEnd::WaitForEvents(maxSeconds, settled);
        if (maxSeconds < 0) app->RequestQuit();
    }
};

TEST(IdleLoop, WhatAFrameSetsIsReadByTheNextFrameBeforeTheLoopSleeps) {
    struct Case {
        const char* name;
        std::function<void(engine::App&, engine::GameObject*, bool&)> setUp;
    } cases[] = {
        {"a tween's completion",
         [](engine::App&, engine::GameObject* o, bool& flag) {
             auto value = std::make_shared<float>(0);
             engine::tween::Value(
                 o, [value] { return *value; }, [value](float v) { *value = v; }, 1, 0.1f)
                 .OnComplete([&flag] { flag = true; });
         }},
        {"a routine's step after a wait on time",
         [](engine::App&, engine::GameObject* o, bool& flag) {
             auto* owner = o->AddComponent<Poller>();
             owner->ready = [] { return false; };
             (void)owner->StartCoroutine(setAfter(0.1, flag));
         }},
        {"a preference written in a late phase",
         [](engine::App& app, engine::GameObject* o, bool&) {
             o->AddComponent<LateWriter>()->at = 0.3;
             app.scene().WakeAt(0.3);
             auto* prefs = &app.scene().services().get<platform::PreferenceStore>();
             o->AddComponent<Poller>()->ready = [prefs] { return prefs->HasKey("written"); };
         }},
    };
    for (const Case& c : cases) {
        platform::SimClock clock;
        platform::MemoryPreferenceStore prefs;
        engine::Services services;
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        BlockingFrontEnd fe;
        engine::App app(services, &fe);
        fe.app = &app;
        auto* o = app.scene().CreateObject("O");
        bool flag = false;
        auto* poller = o->AddComponent<Poller>();
        poller->ready = [&flag] { return flag; };
        c.setUp(app, o, flag);
        app.Run(120, true);
        bool seen = false;
        for (auto* p : o->GetComponents<Poller>()) seen = seen || p->seenAt > 0;
        EXPECT_TRUE(seen) << c.name << ": the loop slept for good before an Update read it";
        EXPECT_LT(app.framesRun(), 120) << c.name << ": and then it sleeps";
    }
}

}  // namespace
