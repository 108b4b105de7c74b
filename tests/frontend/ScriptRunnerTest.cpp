// ScriptRunnerTest.cpp: script lines to frames of input, in process: syntax errors with their
// line, what each frame receives, long waits, and commands that fail when reached.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/Wiring.h"
#include "engine/App.h"
#include "engine/Tween.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

namespace {

// Runs scripts against a wired App in this process, with a simulated clock and preferences kept in
// memory. Next() carries the script out up to the point where a frame is due, the caller runs that
// frame, then asks again; play() is that loop. services is given plain addresses of clock,
// resources and prefs, so these must stay declared before app, which is then destroyed first.
struct ScriptRun : ::testing::Test {
    platform::SimClock clock;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::MemoryPreferenceStore prefs;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::App> app;
    // One FILE@FRAMES entry per dump, FRAMES being how many frames the app had run by then. The
    // list belongs to the fixture, so dumps from several runners in one test gather here.
    std::vector<std::string> dumped;

    ScriptRun() {
        services.provide<platform::Clock>(&clock);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::PreferenceStore>(&prefs);
        testwiring::wire(services, components);
        app = std::make_unique<engine::App>(services, nullptr);
    }
    app::ScriptRunner runner() {
        return app::ScriptRunner({*app, nullptr, [this](const std::string& file, std::string&) {
                                      // No file is written: returning true reports success, and
                                      // the entry is enough to check name and timing. The callback
                                      // captures this, so a runner must not outlive the fixture.
                                      dumped.push_back(file + "@" + std::to_string(app->framesRun()));
                                      return true;
                                  }});
    }
    // What each frame saw, one word per frame: "-" nothing, "down X Y", "up X Y", "key".
    std::vector<std::string> play(app::ScriptRunner& r, std::string* error = nullptr) {
        std::vector<std::string> seen;
        // Next() has to come before Frame(): it puts in place the input that the frame then sees.
        // The input is read straight after, while it still describes that frame.
        for (;;) {
            auto step = r.Next();
            if (step != app::ScriptRunner::Step::Frame) {
                // A script that reaches its end leaves an empty string here, so a caller can tell
                // it from a failed one.
                if (error) *error = step == app::ScriptRunner::Step::Failed ? r.error() : "";
                return seen;
            }
            app->Frame();
            const engine::Input& in = app->input();
            std::string s;
            // Changes are joined without a separator, so a press and a release in the same frame
            // would give one odd word that matches no expected entry. The casts drop fractions:
            // 3.5 is reported as 3.
            for (auto& c : in.pointerChanges())
                s += std::string(c.down ? "down " : "up ") + std::to_string(static_cast<int>(c.position.x)) + " " +
                     std::to_string(static_cast<int>(c.position.y));
            // Only Space is looked for; a frame with any other key and no pointer change reads as
            // "-".
            if (in.GetKeyDown(engine::Key::Space)) s += "key";
            seen.push_back(s.empty() ? "-" : s);
        }
    }
};

TEST_F(ScriptRun, MalformedLinesFailAtLoadNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait -1", "script line 1: expected 'wait N'"},
        {"wait 1.5", "script line 1: expected 'wait N'"},
        {"wait", "script line 1: expected 'wait N'"},
        {"# note\n\nwait 1 2", "script line 3: expected 'wait N'"},
        {"tap 10", "script line 1: expected 'tap X Y'"},
        {"tap 10 nan", "script line 1: expected 'tap X Y'"},
        {"tap 1e99 5", "script line 1: expected 'tap X Y'"},
        {"tapcell 1 x", "script line 1: expected 'tapcell R C'"},
        {"drag 1 2 3", "script line 1: expected 'drag R1 C1 R2 C2 [R C ...]'"},
        {"drag 1 2", "script line 1: expected 'drag R1 C1 R2 C2 [R C ...]'"},
        {"press", "script line 1: expected 'press NAME'"},
        {"key", "script line 1: expected 'key NAME'"},
        {"key f13", "script line 1: expected 'key NAME'"},
        {"wait 1\r\ndump", "script line 2: expected 'dump FILE'"},
        {"screenshot", "script line 1: expected 'screenshot FILE'"},
        {"wait 3\nbogus 1", "script line 2: unknown command 'bogus'"},
    };
    for (const Case& c : cases) {
        auto r = runner();
        EXPECT_FALSE(r.Load(c.script)) << c.script;
        // rfind from position 0 asks only that the error starts with the message, so more text may
        // follow it.
        EXPECT_EQ(r.error().rfind(c.message, 0), 0u) << c.script << " -> " << r.error();
    }
}

// The registered commands are checked when the script loads as the built-in ones are: a bad
// line 40 fails the script before line 1 runs.
TEST_F(ScriptRun, RegisteredCommandsAreCheckedAtLoadToo) {
    // Every runner from make() is given this registry's address, so it has to outlive them.
    engine::ScriptCommands commands;
    app::registerScriptCommands(commands);
    auto make = [&] { return app::ScriptRunner({*app, nullptr, nullptr, &commands}); };
    struct Case {
        const char* line;
        const char* message;
    };
    // Several cases sit just outside what is allowed: 0 seconds where the limit is above 0, or one
    // word too many after a dialog's name and seconds.
    const Case cases[] = {
        {"solvee", "unknown command 'solvee'"},
        {"startboard 9", "startboard wants one difficulty, 0 to 4"},
        {"startboard", "startboard wants one difficulty, 0 to 4"},
        {"solve now", "solve takes no arguments"},
        {"opendialog", "opendialog wants one object name"},
        {"closedialog A B", "closedialog wants one object name"},
        {"ad later", "ad wants close, watch, interstitial, video or wait WHAT [SECONDS]"},
        {"ad close now", "ad wants close, watch, interstitial, video or wait WHAT [SECONDS]"},
        {"ad wait banana",
         "ad wait: unknown condition 'banana' (config, banner, fullscreen, nofullscreen, interstitial, video)"},
        {"ad wait banner 0", "ad wait: seconds must be above 0 and at most 120"},
        {"promo go", "promo wants wait catalogue|selfad|board|dialog NAME [SECONDS]"},
        {"promo wait", "promo wait: unknown condition (catalogue, selfad, board, dialog NAME)"},
        {"promo wait dialog", "promo wait: unknown condition (catalogue, selfad, board, dialog NAME)"},
        {"promo wait dialog UITipRate 5 6", "promo wants wait catalogue|selfad|board|dialog NAME [SECONDS]"},
        {"promo wait selfad soon", "promo wait: seconds must be above 0 and at most 120"},
    };
    std::string first39;
    for (int i = 0; i < 39; ++i) first39 += "wait 1\n";
    for (const Case& c : cases) {
        auto r = make();
        EXPECT_FALSE(r.Load(first39 + c.line)) << c.line;
        EXPECT_EQ(r.error(), std::string("script line 40: ") + c.message) << c.line;
        EXPECT_EQ(r.Next(), app::ScriptRunner::Step::Done) << c.line << ": nothing of a refused script runs";
    }
    auto r = make();
    // Optional parts pass both ways: the config wait gives its seconds, the catalogue wait leaves
    // them out. The frame count still at 0 afterwards shows that loading only checks.
    EXPECT_TRUE(r.Load("startboard 1\nsolve\nopendialog UIGame\nclosedialog UIGame\nad wait config 20\n"
                       "ad close\npromo wait dialog UITipRate 5\npromo wait catalogue\n"))
        << r.error();
    EXPECT_EQ(app->framesRun(), 0);

    // One word, one owner: a command that takes a built-in's name is a wiring mistake.
    engine::ScriptCommands clash;
    // The registry does not know the built-in names, so add() takes this one and the clash shows
    // when a runner is built over it. A name used twice within one registry is refused by add()
    // itself, as with solve below.
    clash.add("wait", {"wait", nullptr, nullptr});
    EXPECT_THROW(app::ScriptRunner({*app, nullptr, nullptr, &clash}), std::logic_error);
    EXPECT_THROW(commands.add("solve", {"solve", nullptr, nullptr}), std::logic_error);
}

TEST_F(ScriptRun, EachCommandTakesItsFramesInOrder) {
    auto r = runner();
    // The wait gives frames 1 and 2, the key frame 3, the first tap frames 4 and 5, and "wait 0"
    // none, so the dump comes after five frames. Y is flipped against a height of 960: 20 becomes
    // 940 and 960 becomes 0. The dump's file name is the rest of its line, space included.
    ASSERT_TRUE(r.Load("wait 2\n  # a comment\n\nkey space\ntap 10 20\nwait 0\ndump a b.json\ntap 3.5 960\n"));
    // Taps press in one frame and release in the next, in engine pixels (origin bottom-left);
    // the dump is written before the frame after it.
    EXPECT_EQ(play(r), (std::vector<std::string>{"-", "-", "key", "down 10 940", "up 10 940", "down 3 0", "up 3 0"}));
    EXPECT_EQ(dumped, std::vector<std::string>{"a b.json@5"});
}

TEST_F(ScriptRun, ALongWaitIsCountedNotQueued) {
    auto r = runner();
    ASSERT_TRUE(r.Load("wait 1000000000\nkey space"));
    // One queued entry per frame would mean a billion of them at load. The app runs no frame here,
    // so the countdown is the runner's own.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.Next(), app::ScriptRunner::Step::Frame);
}

TEST_F(ScriptRun, CommandsThatCannotBeCarriedOutFailWhenReached) {
    // These scripts are well formed and load; what they need is looked for only when the line is
    // reached. framesBefore counts what ran until then: two frames for a tap, one for "wait 1",
    // none when the first line fails.
    struct Case {
        const char* script;
        int framesBefore;
        const char* message;
    };
    const Case cases[] = {
        {"tap 1 1\nscreenshot out.png", 2, "script line 2: screenshot is not available in this run"},
        {"press Nothing", 0, "script line 1: no active object named 'Nothing'"},
        {"wait 1\ntapcell 0 0", 1, "script line 2: no board: no active object named 'GameControl'"},
        {"drag 0 0 0 3", 0, "script line 1: no board: no active object named 'GameControl'"},
    };
    for (const Case& c : cases) {
        auto r = runner();
        ASSERT_TRUE(r.Load(c.script)) << r.error();
        std::string error;
        // The cases share one app whose frame count keeps growing, so the frames are counted from
        // this run's list.
        EXPECT_EQ(play(r, &error).size(), static_cast<size_t>(c.framesBefore)) << c.script;
        EXPECT_EQ(error, c.message) << c.script;
    }
}

}  // namespace

namespace {

// Paced like the window, a wait runs the frames a window would: every frame while something
// goes on, a jump of virtual time where the window would sleep, and an early end, named in
// stalled(), where it would sleep with nothing to wake it before the wait's end.
TEST_F(ScriptRun, AWindowPacedWaitRunsOnlyTheFramesAWindowWouldAndNamesAStall) {
    // minFrames and maxFrames bound the frames really run during a wait of 60, which is one
    // second; stalls tells whether the loop runs out of things to wake it before then.
    struct Case {
        const char* name;
        std::function<void(engine::App&)> setUp;
        int minFrames, maxFrames;
        bool stalls;
    };
    const Case cases[] = {
        {"nothing going on: one frame, then the wait stalls", [](engine::App&) {}, 1, 1, true},
        {"a wake-up at 0.5 s: a few frames on the way, not 30",
         [](engine::App& a) { a.scene().WakeAt(0.5); }, 2, 6, true},
        {"a tween of 0.5 s: a frame each 1/60 s until its end and one more",
         [](engine::App& a) {
             // The tween changes nothing and only keeps the scene busy. At 1/60 s a frame, 0.5 s
             // is 30 frames, and the one after gives the lower bound of 31.
             auto* o = a.scene().CreateObject("T");
             (void)engine::tween::Value(
                 o, [] { return 0.0f; }, [](float) {}, 1, 0.5f);
         },
         31, 33, true},
        {"a wait shorter than what goes on ends on time", [](engine::App& a) {
             // Five seconds outlast the one-second wait, so all 60 frames are needed and the count
             // is exact.
             auto* o = a.scene().CreateObject("T");
             (void)engine::tween::Value(
                 o, [] { return 0.0f; }, [](float) {}, 1, 5.0f);
         },
         60, 60, false},
    };
    for (const Case& c : cases) {
        platform::SimClock caseClock;
        engine::Services s;
        s.provide<platform::Clock>(&caseClock);
        engine::App a(s, nullptr);
        c.setUp(a);
        // The runner gets the same clock the app reads, so a jump over idle time is seen by both.
        app::ScriptRunner r({a, nullptr, nullptr, nullptr, &caseClock});
        ASSERT_TRUE(r.Load("pace window\nwait 60\n"));
        while (r.Next() == app::ScriptRunner::Step::Frame) a.Frame();
        EXPECT_GE(a.framesRun(), c.minFrames) << c.name;
        EXPECT_LE(a.framesRun(), c.maxFrames) << c.name;
        EXPECT_EQ(r.stalled(), c.stalls ? "wait 60 (script line 2)" : "") << c.name;
        // Even a wait that stalled after one frame leaves the clock at its planned end, 60 frames
        // of 1/60 s, give or take one frame and rounding.
        EXPECT_NEAR(caseClock.wallSeconds(), 1.0, 1.0 / 60 + 1e-6) << c.name << ": the next input comes at the wait's end";
    }
    // A wait for a condition on a loop that would sleep with nothing to wake it fails at once
    // instead of spending its seconds; fixed stepping spends them, in game time.
    for (bool window : {true, false}) {
        platform::SimClock caseClock;
        engine::Services s;
        s.provide<platform::Clock>(&caseClock);
        engine::App a(s, nullptr);
        engine::ScriptCommands commands;
        // The condition is never true, so the command can end only by a stall or by its limit of 2
        // s.
        commands.add("never", {"never", nullptr,
                               [](engine::ScriptActions& act, const std::vector<std::string>&, std::string& error) {
                                   return engine::stepFramesUntil(act, [] { return false; }, 2, "never", error);
                               }});
        app::ScriptRunner r({a, nullptr, nullptr, &commands, &caseClock});
        ASSERT_TRUE(r.Load(std::string(window ? "pace window\n" : "") + "wait 1\nnever\n"));
        while (r.Next() == app::ScriptRunner::Step::Frame) a.Frame();
        EXPECT_EQ(r.error(), window ? "script line 3: never: the game stalled at frame 1"
                                    : "script line 2: never: not reached within 2 s");
        // Window pacing runs just the wait's single frame. Fixed stepping runs that one and 121
        // more before the 2 s count as spent.
        EXPECT_EQ(a.framesRun(), window ? 1 : 122);
    }
    // Fixed stepping runs every frame of the wait whatever happens.
    app::ScriptRunner fixed = runner();
    ASSERT_TRUE(fixed.Load("wait 60\n"));
    EXPECT_EQ(play(fixed).size(), 60u);
    EXPECT_EQ(fixed.stalled(), "");
    // Window pacing needs virtual time or a window.
    app::ScriptRunner plain = runner();
    // The line is well formed, so it loads; the refusal comes when the runner reaches it, as
    // runner() passes no virtual clock.
    ASSERT_TRUE(plain.Load("pace window\n"));
    std::string error;
    play(plain, &error);
    EXPECT_EQ(error, "script line 1: pace window needs a headless run or a window");
}

}  // namespace
