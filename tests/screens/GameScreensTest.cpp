// GameScreensTest.cpp: the screens around the board on the real main scene: loading, home,
// the difficulty menu, options, the in-game buttons, the continue dialogs and the
// level-complete screen, with their fast-tap and bad-record cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/GameSceneFixture.h"
#include "engine/ui/UiLayout.h"
#include "audio/DataSetting.h"
#include "game/UIblcok.h"
#include "game/life.h"
#include "screens/BoardNotice.h"
#include "screens/DataDailyChallenge.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIGame.h"
#include "screens/UIHome.h"
#include "screens/UILevelComplete.h"
#include "screens/UIListManager.h"
#include "screens/UILoading.h"
#include "screens/UIMenu.h"
#include "screens/UIOptions.h"
#include "screens/UIStatusController.h"
#include "screens/UIWindow.h"
#include "screens/UiRelife.h"
#include "sdk/core/UIDialog.h"

namespace scenetest {
namespace {

// Test bed that runs the screens of the real main scene. A test calls load(), goes on with
// toHome() or start(), presses something and runs frames before it looks at the result. A test
// that loops over cases ends each one with scene.reset() and then reset(), so the next load()
// begins anew.
class GameScreens : public GameSceneFixture {
protected:
    // Sets the usual case, a player who lands on home; a test that wants the tutorial changes it
    // before load().
    GameScreens() { returningPlayer = true; }
    template <class T>
    T* screenOf(const char* name) {
        auto* o = scene->FindIncludingInactive(std::string("Canvas/") + name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The registry and the screens reached through it belong to the loaded scene, so these
    // accessors need load() first, and a reference from them must not be kept past scene.reset().
    UIManage& registry() { return *UIManage::selfInstance; }
    UIHome& home() { return *registry().uIHome; }
    UIGame& game() { return *registry().uIGame; }
    UILevelComplete& complete() { return *registry().uILevelComplete; }
    engine::Vec3 camera() const { return board->mainCamera->gameObject()->localPosition; }
    float cameraSize() const { return board->mainCamera->orthographicSize; }
    // Taps the button of a scene object through the UI event system, as a finger would.
    void tapObject(const std::string& path) {
        engine::GameObject* o = scene->FindIncludingInactive(path);
        // A failed assertion here leaves this helper but not the test that called it, so the test
        // goes on and reports its own failures too.
        ASSERT_TRUE(o) << path;
        engine::Rect r = engine::UiLayout::PixelRect(*o, screen.size());
        engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // Press and release land on the same point in one call, which makes a tap with no frame
        // passing in between.
        events.Process(*scene, {{centre, true}, {centre, false}}, screen.size());
    }
    // Until the loading screen has closed and the home screen is settled.
    void toHome() { frames(200); }
    int logCount(const std::string& line) const {
        int n = 0;
        // Just whole lines that match count. The log may hold lines of earlier starts, so tests
        // compare with a count taken beforehand.
        for (auto& l : platform::Log::recent()) n += l == line;
        return n;
    }
    // Cells and clues attached to the board, that is on show (spare ones sit in the pools).
    int onBoard(bool cells) const {
        int n = 0;
        engine::GameObject* b = board->gameObject();
        for (size_t i = 0; i < b->childCount(); ++i) {
            engine::GameObject* o = b->child(i);
            // Objects that are switched off are not on show and are skipped. What is left on an n
            // by n board is n*n cells and 2*n clues, for example 100 and 20 on a side of 10.
            if (!o->activeSelf()) continue;
            n += cells ? o->GetComponent<Blocks>() != nullptr
                       : (o->GetComponent<Tip>() != nullptr || o->GetComponent<TipNorth>() != nullptr);
        }
        return n;
    }
    // Each start of a board is recognised by a log line made of its difficulty and a run of plus
    // signs; a change to that text in the game would make these counts zero.
    int starts(int d) const { return logCount(std::to_string(d) + "++++++++++++++++++++"); }
    // Makes a puzzle's picture a 3 by 3 one, which no board can be built from.
    void breakPicture(const std::string& folder, const std::vector<std::string>& list, int line) {
        // The entry names the picture with its extension, which is cut off at the last dot. An
        // index past the list throws instead of breaking some other picture.
        const std::string& l = list.at(line);
        writePicture(folder + "/" + l.substr(0, l.rfind('.')), {"#..", ".#.", "..#"});
    }
    std::string notice() { return registry().boardNotice ? registry().boardNotice->shown() : "<no notice>"; }
    engine::EventSystem events;
};

// The calendar's Play, the menu and home's buttons and start again, each pressed twice a few
// frames apart: the second press finds a screen still moving and starts nothing. The testing
// aid, with no screen moving, starts over; either way one board's cells and clues are on show.
TEST_F(GameScreens, EveryStartIsRefusedWhileAScreenMovesAndLeavesOneBoardOnShow) {
    // d is the difficulty whose starts are counted and n the board's side. started is 1 where the
    // second press must be refused.
    struct Case {
        const char* what;
        int d, n;
        std::function<void()> setUp;
        std::function<void()> press;
        int started = 1;
    };
    // A function and not a pointer, because the cases are built before the first load() and each
    // load() brings a new screen.
    auto calendar = [this] { return registry().uIDailyChallenge; };
    const Case cases[] = {
        {"calendar Play", 4, 15,
         [&] {
             home().Close(false);
             calendar()->Show(false);
             frames(2);
         },
         [&] { calendar()->PlayDaily(); }},
        {"home's daily", 4, 15, [] {}, [&] { home().playDilay(); }},
        {"menu", 1, 10, [&] { registry().uIMenu->Show(false); }, [&] { registry().uIMenu->btnStarGame(1); }},
        {"home's direct start", 0, 5, [] {}, [&] { home().btnStarEsay(0); }},
        {"continue", 2, 10,
         [] {
             GameUser& u = GameUser::Instance;
             u.LastDiff = 2, u.LastLevel = 21, u.LastLife = 3, u.LastTip = 3, u.LastData = true;
             u.Data = {{0, 0}};
         },
         [&] { home().btnContinue(); }},
        {"start again", 1, 10,
         [&] {
             // The out-of-lives window needs a board that has just been lost, so one is started,
             // emptied of lives and paused first.
             start(1);
             board->life = 0;
             board->Pause();
             registry().uIWindow->Show(false);
         },
         [&] { registry().uIWindow->reStar(); }},
        {"startboard", 3, 15, [] {}, [&] { BoardStarter::StartNewBoard(*scene, 3); }, 2},
    };
    for (const Case& c : cases) {
        // The three gaps put the second press early, midway and late in the screens' movement.
        for (int gap : {1, 5, 9}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(gap) + " frames apart");
            load();
            toHome();
            c.setUp();
            // Taken after setUp, since the start again case has already started a board of the
            // same difficulty there.
            const int before = starts(c.d);
            c.press();
            frames(gap);
            c.press();
            frames(60);
            EXPECT_EQ(starts(c.d), before + c.started);
            EXPECT_EQ(onBoard(true), c.n * c.n);
            EXPECT_EQ(onBoard(false), 2 * c.n);
            EXPECT_TRUE(game().settledOpen());
            // An exact comparison: a home, menu or calendar left open behind the game would fail
            // it.
            EXPECT_EQ(UIDialog::ActiveDialogNames(), std::vector<std::string>{"UIGame"});
            // The scene goes before the rest of the test state is reset, as its objects still use
            // the services.
            scene.reset();
            reset();
        }
    }
}

// A puzzle whose picture is not fit for a board: no in-game screen opens, the player stays
// where they pressed (home when that screen needs a board under it) and a notice says so.
TEST_F(GameScreens, ABoardThatCannotStartStaysWhereThePlayerWasAndSaysSo) {
    // staysOn names the dialog that must still be open, or open again, after the failed start.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> press;
        const char* staysOn;
    };
    auto calendar = [this] { return registry().uIDailyChallenge; };
    const Case cases[] = {
        {"calendar Play",
         [&] {
             home().Close(false);
             calendar()->Show(false);
             frames(2);
         },
         [&] { calendar()->PlayDaily(); }, "UIDailyChallenge"},
        {"home's daily", [] {}, [&] { home().playDilay(); }, "UIHome"},
        {"menu", [&] { registry().uIMenu->Show(false); }, [&] { registry().uIMenu->btnStarGame(1); }, "UIMenu"},
        {"continue",
         [] {
             GameUser& u = GameUser::Instance;
             // The saved board points at entry 0 of the 10 by 10 list, which is broken before the
             // press.
             u.LastDiff = 1, u.LastLevel = 0, u.LastLife = 3, u.LastTip = 3, u.LastData = true;
         },
         [&] { home().btnContinue(); }, "UIHome"},
        {"next level",
         [&] {
             // Entry 0 is broken for all the cases, so this one plays entry 2, which still builds.
             // Solving it moves the track on by two to entry 4, and that picture is broken only
             // now, so the failure comes from nextLevel.
             GameUser::Instance.Record[1] = 2;
             start(1);
             solveAll();
             framesUntilRevealed();
             frames(30);
             breakPicture("levels/10X10", registry().lineArray10, 4);  // where the track went
         },
         [&] { complete().nextLevel(); }, "UIHome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        toHome();
        // Broken before setUp runs, so the menu and continue cases meet it at their first press.
        breakPicture("levels/10X10", registry().lineArray10, 0);
        breakPicture("levels/15X15", registry().lineArray15, 153);  // 1 June 2024, today
        c.setUp();
        c.press();
        frames(40);
        EXPECT_FALSE(board->boardBuilt());
        EXPECT_FALSE(dialogOpen("UIGame"));
        // A daily that failed to start must not leave this set, or the next ordinary board would
        // be taken for a daily.
        EXPECT_FALSE(registry().inDaily);
        EXPECT_EQ(onBoard(true), 0);
        std::vector<std::string> open = UIDialog::ActiveDialogNames();
        // Looks for the name among the open dialogs instead of comparing the whole list, since
        // others may be open too, as home is under the menu.
        EXPECT_NE(std::find(open.begin(), open.end(), c.staysOn), open.end()) << ::testing::PrintToString(open);
        EXPECT_EQ(notice(), "This puzzle could not be loaded");
        // Frames run at 60 a second, so this is the notice's full time on top of the 40 frames
        // already gone.
        frames(static_cast<int>(BoardNotice::kSeconds * 60));
        EXPECT_EQ(notice(), "") << "the notice goes by itself";
        scene.reset();
        reset();
    }
}

TEST_F(GameScreens, StartUpShowsLoadingOverHomeThenHomeAlone) {
    load();
    // Both are open at once: home is already up beneath the loading screen, which has just to
    // close to reveal it.
    EXPECT_TRUE(dialogOpen("UILoading"));
    EXPECT_TRUE(dialogOpen("UIHome"));
    toHome();
    EXPECT_FALSE(dialogOpen("UILoading"));
    EXPECT_TRUE(home().settledOpen());
    // The month name brings its own trailing blank, so "June " and 1 join into this text.
    EXPECT_EQ(home().textDate->text, "On June 1");
    EXPECT_EQ(home().Month, 6);
    EXPECT_EQ(home().Day, 1);
}

// The first screen of a run tells the player when progress cannot be saved, whichever it is
// (a player who meets the tutorial first never sees home), and lets go of it in the frame
// after saving resumes, while it stays open.
struct NoticeCase {
    // Also the name of the generated test, so it may hold letters, digits and nothing like a space
    // or a dash.
    const char* name;
    const char* screen;
    // Decides which first screen appears: home for a returning player, the tutorial otherwise.
    bool returning;
    bool anotherInstance;
    const char* says;
};

// Joins the scene helpers to the test parameter, so one test body runs once for each NoticeCase.
class FirstScreenNotice : public GameScreens, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(FirstScreenNotice, SaysProgressCannotBeSavedUntilSavingResumes) {
    const NoticeCase& c = GetParam();
    // A store that keeps this run's changes in memory only, as after a failed open.
    struct UnsavedStore : platform::MemoryPreferenceStore {
        // A reason that is not empty means that changes are not being saved. Clearing it later is
        // how the test makes saving work again.
        std::string reason = "the disk is full";
        bool another = false;
        std::string unsavedReason() const override { return reason; }
        bool ownedByAnotherInstance() const override { return another; }
    } unsaved;
    unsaved.another = c.anotherInstance;
    // Put in place of the usual store before load(), so the first screen finds it when it opens.
    services.provide<platform::PreferenceStore>(&unsaved);
    returningPlayer = c.returning;
    load();
    toHome();
    ASSERT_TRUE(dialogOpen(c.screen));
    // The two screens name their notice differently: TextUnsaved on home and SavingNotice in the
    // tutorial.
    engine::GameObject* notice = scene->FindIncludingInactive(std::string("Canvas/") + c.screen +
                                                              (c.returning ? "/TextUnsaved" : "/SavingNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->activeInHierarchy());
    engine::Text* text = notice->GetComponent<engine::Text>();
    // The notice may be a panel with its text on the first child instead of a text object itself.
    if (!text && !notice->children().empty()) text = notice->children()[0]->GetComponent<engine::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text.get(), c.says);

    unsaved.reason.clear();  // saving works again
    // One frame is enough, because the screen checks the store while it is open and not just when
    // it is shown.
    frames(1);
    // Looks at the notice's own switch, so the check cannot be met by the whole screen having
    // closed.
    EXPECT_FALSE(notice->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    GameScreens, FirstScreenNotice,
    ::testing::Values(NoticeCase{"home", "UIHome", true, false, "Progress can't be saved on this device right now"},
                      NoticeCase{"tutorial", "UIGuide", false, false, "Progress can't be saved on this device right now"},
                      NoticeCase{"anotherInstance", "UIHome", true, true,
                                 "Open in another window: progress here can't be saved"}),
    [](const auto& info) { return std::string(info.param.name); });

// A home button's label box must clear the icon or picture at its left: centred text that
// grows into that box runs under the picture (the solved-daily button once hid its first letters).
TEST_F(GameScreens, HomeButtonLabelsClearTheirIconsAtEveryWindowShape) {
    const struct {
        const char* button;
        const char* art;
    } buttons[] = {
        {"ContinueGame", "Icon"}, {"BtnNewGame", "Icon"}, {"DailyBtnPlay", "Icon"}, {"DailyBtnComplete", "Picture"}};
    // Two tall windows and a wide one.
    const engine::Vec2 sizes[] = {{540, 960}, {720, 1280}, {1280, 720}};
    load();
    // The rectangles are worked out for the size passed in, so one loaded scene serves all three
    // shapes without being resized.
    for (engine::Vec2 size : sizes) {
        for (const auto& b : buttons) {
            SCOPED_TRACE(std::string(b.button) + " at " + std::to_string(int(size.x)) + "x" +
                         std::to_string(int(size.y)));
            const std::string at = std::string("Canvas/UIHome/Buttons/") + b.button + "/";
            engine::GameObject* label = scene->FindIncludingInactive(at + "Label");
            engine::GameObject* art = scene->FindIncludingInactive(at + b.art);
            ASSERT_TRUE(label && art);
            engine::Rect l = engine::UiLayout::PixelRect(*label, size), a = engine::UiLayout::PixelRect(*art, size);
            // The label's left edge must lie at or to the right of the picture's right edge;
            // touching is allowed.
            EXPECT_GE(l.x, a.x + a.w);
        }
    }
}

TEST_F(GameScreens, TheMenuMusicPlaysAndTheMusicSwitchStopsIt) {
    load();
    frames(2);
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_NE(audio.music.find("bgm_menu"), std::string::npos) << audio.music;
    DataSetting::Instance()->SetMusic(false);
    // 90 frames are 1.5 s, which leaves the fade time to end before the check.
    frames(90);  // the fade out
    // Either way of falling silent is accepted, a muted player or music that has stopped.
    EXPECT_TRUE(audio.musicMuted() || !audio.MusicPlaying());
}

TEST_F(GameScreens, LoadingCounterRunsDoubleTo80ThenOnTo100AndCloses) {
    load();
    UILoading& loading = *registry().uILoading;
    // load() ran frame 1 (no time passes in the first frame); 120 more frames are 2 s.
    ASSERT_NE(loading.barFill, nullptr);
    EXPECT_EQ(loading.barFill->fillAmount, 0.0f);
    frames(120);
    // Two seconds in, the counter stands at 80, and one more second brings it to 100. The text and
    // the bar are checked at both points so that they cannot drift apart.
    EXPECT_EQ(loading.countText->text, "80%");
    EXPECT_FLOAT_EQ(loading.barFill->fillAmount, 0.8f);  // the bar shows what the counter says
    EXPECT_TRUE(dialogOpen("UILoading"));
    frames(60);  // 3 s
    EXPECT_EQ(loading.countText->text, "100%");
    EXPECT_FLOAT_EQ(loading.barFill->fillAmount, 1.0f);
    frames(1);
    // A dialog is IDLE when it is neither opening nor closing, so any other state in the frame
    // after 100% means that the close has begun.
    EXPECT_NE(loading.state(), UIDialog::ReadyState::IDLE);  // closing
    frames(30);
    EXPECT_FALSE(dialogOpen("UILoading"));
    // Its time is never reset: shown again, it closes in its first frame.
    loading.Show(false);
    ASSERT_TRUE(dialogOpen("UILoading"));
    frames(1);
    EXPECT_NE(loading.state(), UIDialog::ReadyState::IDLE);
    frames(30);
    EXPECT_FALSE(dialogOpen("UILoading"));
}

TEST_F(GameScreens, CameraValuesFollowTheWindowRatio) {
    // The widths and heights give ratios of about 0.46, 0.56 and 0.75. The last two share their
    // values except for the vertical offset, 0 against 0.3.
    struct Case {
        float w, h;
        int size, change;
        float ox, oy, offX, offY;
        bool tall;
    } cases[] = {
        {1080, 2340, 7, 6, -0.6f, 0.3f, -0.4f, 0, true},
        {1080, 1920, 6, 5, -0.5f, 0.3f, -0.5f, 0, false},
        {1536, 2048, 6, 5, -0.5f, 0.3f, -0.5f, 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A bare registry is enough, with no scene loaded, because the function writes its results
        // into the object it is given.
        UIManage m;
        UIHome::ComputeCameraValues(m, c.w / c.h);
        EXPECT_EQ(m.camerSize, c.size);
        EXPECT_EQ(m.camerChange, c.change);
        EXPECT_FLOAT_EQ(m.cameraOX, c.ox);
        EXPECT_FLOAT_EQ(m.cameraOY, c.oy);
        EXPECT_FLOAT_EQ(m.cameraOffectX, c.offX);
        EXPECT_FLOAT_EQ(m.cameraOffectY, c.offY);
        EXPECT_EQ(UIHome::IsIphoneX(c.w, c.h), c.tall);
    }
}

TEST_F(GameScreens, MonthNamesCarryTheirBlankAndOutOfRangeIsEmpty) {
    // The trailing blank lets home append the day directly. Numbers outside 1 to 12 give an empty
    // text instead of reading past the names.
    const std::pair<int, const char*> cases[] = {{1, "January "}, {3, "March "}, {12, "December "},
                                                 {0, ""},         {13, ""},      {-1, ""}};
    for (auto [i, name] : cases) EXPECT_EQ(UIHome::GetMonthName(i), name) << i;
}

TEST_F(GameScreens, ContinueShowsOnlyWithASavedBoardAndSwapsTheHighlight) {
    load();
    toHome();
    struct Case {
        bool saved;
        bool shown;
        engine::Color newGame, caption;
    } cases[] = {
        {false, false, home().blueBkg.color, home().TextWhiteColor},
        {true, true, home().whiteBkg.color, home().TextBlueColor},
        {false, false, home().blueBkg.color, home().TextWhiteColor},
    };
    // The third case repeats the first, to show that the colours also change back when the saved
    // board is gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        GameUser::Instance.LastData = c.saved;
        home().gameObject()->SetActive(false);
        home().gameObject()->SetActive(true);  // a fresh activation refreshes the buttons
        EXPECT_EQ(home().continueGame->activeSelf(), c.shown);
        // Without a saved board New Game carries the blue highlight and a white caption. With one,
        // Continue takes the blue, and New Game turns white with a blue caption.
        EXPECT_EQ(home().newGameBkg->color, c.newGame);
        EXPECT_EQ(home().newGameText->color, c.caption);
        if (c.saved) {
            EXPECT_EQ(home().continueBkg->color, home().blueBkg.color);
        }
    }
}

TEST_F(GameScreens, MenuStartsEveryTrackWithItsCaptionAndFraming) {
    // On the usual window the camera size is 6, 11 or 16 for 5, 10 or 15 rows, one more than the
    // rows, so larger boards are seen from further away. Easy and normal share both the size and
    // the position.
    struct Case {
        int d;
        const char* caption;
        float size, x, y;
        int rows;
    } cases[] = {
        {0, "Base", 6, -0.5f, 0.3f, 5},
        {1, "Easy", 11, -1.0f, 0.3f, 10},
        {2, "Normal", 11, -1.0f, 0.3f, 10},
        {3, "Hard", 16, -1.3f, 0.3f, 15},
    };
    load();
    toHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        // The board of the previous pass closed home, so it is opened again before the menu is
        // shown over it.
        home().Show(false);
        frames(1);
        registry().uIMenu->Show(false);
        frames(1);
        registry().uIMenu->btnStarGame(c.d);
        frames(30);
        EXPECT_EQ(game().difficultText->text, c.caption);
        EXPECT_FLOAT_EQ(cameraSize(), c.size);
        EXPECT_FLOAT_EQ(camera().x, c.x);
        EXPECT_FLOAT_EQ(camera().y, c.y);
        EXPECT_EQ(board->rowIndex, c.rows);
        EXPECT_TRUE(dialogOpen("UIGame"));
        EXPECT_FALSE(dialogOpen("UIHome"));
        EXPECT_FALSE(dialogOpen("UIMenu"));
        tearDown();
    }
}

TEST_F(GameScreens, DirectStartWritesOnlyTheBaseCaption) {
    const std::pair<int, const char*> cases[] = {{1, "kept"}, {2, "kept"}, {0, "Base"}};
    load();
    toHome();
    for (auto [d, caption] : cases) {
        SCOPED_TRACE(d);
        // A marker text: if it is still there after the start, the caption was left untouched, as
        // for difficulties 1 and 2; difficulty 0 replaces it with "Base".
        game().difficultText->text = "kept";
        home().Show(false);
        frames(1);
        home().btnStarEsay(d);
        frames(30);
        EXPECT_EQ(game().difficultText->text, caption);
        // The right board starts in each case, even where the caption stays as it was.
        EXPECT_EQ(board->Diff, d);
        tearDown();
    }
}

TEST_F(GameScreens, ContinueFramesHardFixedAndDailyAsTheLargeSize) {
    // The second case differs from the first in the window alone. Its y is 0.6 instead of 0.3, and
    // the extra 0.3 is the vertical offset that goes with a ratio of 0.75. The daily has the same
    // size and caption as hard but sits further left, at -1.5.
    struct Case {
        int d;
        int level;
        float w, h;
        const char* caption;
        float x, y, size;
    } cases[] = {
        {3, 4, 1080, 1920, "Hard", -1.3f, 0.3f, 16},
        {3, 4, 1536, 2048, "Hard", -1.3f, 0.6f, 16},
        {4, 155, 1080, 1920, "Hard", -1.5f, 0.3f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        // The window is set before load(), because the framing is worked out from its shape.
        screen.width = c.w;
        screen.height = c.h;
        load();
        toHome();
        GameUser& u = GameUser::Instance;
        u.LastDiff = c.d;
        u.LastLevel = c.level;
        u.LastLife = 2;
        u.LastTip = 1;
        // One filled cell at the top left, which must come back as type 2, the filled type.
        u.Data = {{0, 0}};
        u.LastData = true;
        home().btnContinue();
        frames(30);
        EXPECT_EQ(game().difficultText->text, c.caption);
        EXPECT_FLOAT_EQ(camera().x, c.x);
        EXPECT_FLOAT_EQ(camera().y, c.y);
        EXPECT_FLOAT_EQ(cameraSize(), c.size);
        EXPECT_EQ(board->level, c.level);
        // Lives and hints are restored from the saved board and not refilled.
        EXPECT_EQ(board->life, 2);
        EXPECT_EQ(board->promptNumber, 1);
        EXPECT_EQ(cell(0, 0)->type, 2);
        scene.reset();
        reset();
    }
}

TEST_F(GameScreens, AStoredBoardThatDoesNotFitResumesWhatFits) {
    // Rows and columns run from 0 to 9 on a 10 by 10 board, so of the four stored cells just (1,
    // 1) fits; (10, 2) misses by one. A level past its list falls to 21, and a difficulty outside
    // 0 to 4 resumes on a 15 by 15 board with its level kept.
    struct Case {
        const char* what;
        int d, level;
        std::vector<engine::Vec2> cells;
        int rows, playsLevel, life;
    } cases[] = {
        {"cells off the board", 1, 0, {{-1, 3}, {10, 2}, {2, 99}, {1, 1}}, 10, 0, 3},
        {"level past its list", 2, 100000, {{1, 1}}, 10, 21, 3},
        {"difficulty above 4", 7, 3, {{1, 1}}, 15, 3, 3},
        {"difficulty below 0", -3, 2, {{1, 1}}, 15, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        toHome();
        GameUser& u = GameUser::Instance;
        u.LastDiff = c.d;
        u.LastLevel = c.level;
        u.LastLife = 9;  // more than a board holds
        // A negative hint count must come back as zero or more, just as the 9 lives are cut to 3.
        u.LastTip = -2;
        u.Data = c.cells;
        u.LastData = true;
        home().btnContinue();
        frames(30);
        ASSERT_TRUE(board->boardBuilt());
        EXPECT_TRUE(dialogOpen("UIGame"));
        EXPECT_EQ(board->rowIndex, c.rows);
        EXPECT_EQ(board->level, c.playsLevel);
        EXPECT_EQ(board->life, c.life);
        EXPECT_GE(board->promptNumber, 0);
        scene.reset();
        reset();
    }
}

TEST_F(GameScreens, ModeButtonsSwitchAndDoNothingWhilePaused) {
    load();
    start(1);
    // The steps run on one board, each from the mode that the step before left, so their order
    // matters. state is 1 for cross and 2 for fill. Hint mode has no number of its own and leaves
    // the last one in place.
    struct Step {
        const char* press;
        bool paused;
        const char* shown;
        int state;
    } steps[] = {
        {"fill", false, "cross", 1},                                // fill while in fill mode switches to cross
        {"cross", false, "fill", 2},                                // and the reverse
        {"hint", false, "hint", 2},  {"cross", false, "cross", 1},  // in hint mode either button picks its own mode
        {"hint", false, "hint", 1},  {"fill", false, "fill", 2},
        {"cross", true, "fill", 2},  // a paused board ignores the mode buttons
        {"hint", true, "fill", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.press) + (s.paused ? " paused" : ""));
        board->status = s.paused ? GameControl::PAUSE : GameControl::RUN;
        std::string p = s.press;
        if (p == "fill") game().btnRight();
        if (p == "cross") game().btnClose();
        if (p == "hint") game().btnPromot();
        // Reads the mode from whichever button is lit; hint is the answer when neither of the
        // other two is.
        std::string shown = game().btnOn->activeSelf() ? "fill" : game().btnoff->activeSelf() ? "cross" : "hint";
        EXPECT_EQ(shown, s.shown);
        EXPECT_EQ(board->GameState, s.state);
        // The three flags add up to the number of lit buttons, which must be one. This also
        // catches the case the line above cannot see, where none is lit and the mode reads as
        // hint.
        EXPECT_EQ(game().btnOn->activeSelf() + game().btnoff->activeSelf() + game().btnTip->activeSelf(), 1);
    }
}

TEST_F(GameScreens, HomeFromABoardStoresTheFilledCellsRowMajorAndDailyState) {
    struct Case {
        int d;
        bool daily;
    } cases[] = {{1, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        load();
        start(c.d);
        // Set by hand, because start() is called directly here and not through the daily button.
        registry().inDaily = c.daily;
        // Fill (3,4) before (0,2): the stored order is still row-major.
        for (auto [r, cc] : {std::pair{3, 4}, std::pair{0, 2}}) cell(r, cc)->ChangeType(2);
        // Unlike the 3 lives of a new board, so stored defaults could not pass for the real state.
        board->life = 2;
        board->promptNumber = 1;
        game().backMenue();
        frames(30);
        GameUser& u = GameUser::Instance;
        // Just the two filled cells are stored, not the whole grid.
        ASSERT_EQ(u.Data.size(), 2u);
        EXPECT_EQ(u.Data[0], (engine::Vec2{0, 2}));
        EXPECT_EQ(u.Data[1], (engine::Vec2{3, 4}));
        EXPECT_TRUE(u.LastData);
        EXPECT_EQ(u.LastDiff, c.d);
        EXPECT_EQ(u.lastDaily, c.daily);
        EXPECT_EQ(u.LastLife, 2);
        EXPECT_EQ(u.LastTip, 1);
        // Leaving ends the daily, while lastDaily above remembers that the saved board was one.
        EXPECT_FALSE(registry().inDaily);
        EXPECT_FALSE(board->boardBuilt());
        EXPECT_TRUE(dialogOpen("UIHome"));
        EXPECT_FALSE(dialogOpen("UIGame"));
        EXPECT_TRUE(home().continueGame->activeSelf());
        scene.reset();
        reset();
    }
}

TEST_F(GameScreens, GoingToTheBackgroundKeepsPlayStateButNoSavedBoard) {
    load();
    start(2);
    board->life = 1;
    board->promptNumber = 2;
    // What the game receives when it is sent to the background with a board in play.
    scene->ApplicationPause(true);
    GameUser& u = GameUser::Instance;
    EXPECT_EQ(u.LastLife, 1);
    EXPECT_EQ(u.LastTip, 2);
    EXPECT_EQ(u.LastDiff, 2);
    // Lives, hints and difficulty are kept, but no board is marked as saved and no cells are
    // listed, so there is nothing to continue from.
    EXPECT_FALSE(u.LastData);
    EXPECT_TRUE(u.Data.empty());
}

TEST_F(GameScreens, OutOfLivesWithoutAVideoGivesOneLifeBack) {
    load();
    start(1);
    // Puts out the icons from the last to the first, 2, 1, 0, as losing three lives would.
    for (int i = 0; i < 3; ++i) game().lifeClose(2 - i);
    board->life = 0;
    board->Pause();
    registry().uIWindow->Show(false);
    frames(30);
    // No video is available in this test, and the life is given all the same. The paused board
    // then runs again.
    registry().uIWindow->Relife();
    frames(60);
    EXPECT_EQ(board->life, 1);
    EXPECT_EQ(board->status, GameControl::RUN);
    EXPECT_FALSE(dialogOpen("UIWindow"));
    auto* icon0 = game().life[0]->GetComponent<::life>();
    auto* icon1 = game().life[1]->GetComponent<::life>();
    // One life means that the first icon alone is lit.
    EXPECT_TRUE(icon0->lifeRed->activeSelf());
    EXPECT_FALSE(icon1->lifeRed->activeSelf());
    auto ids = eventIds("design");
    for (const char* id : {"Level_0:AdRewardForLives:Popup", "Level_0:AdRewardForLives:Open"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // The offer was shown and accepted, but no video ran, so nothing may report one as finished.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "Level_0:AdRewardForLives:Finished"), ids.end());
}

TEST_F(GameScreens, RestartAfterLosingStartsTheSameTrackAfresh) {
    load();
    start(2);
    board->life = 0;
    board->Pause();
    registry().uIWindow->Show(false);
    frames(2);
    registry().uIWindow->reStar();
    frames(30);
    // A restart gives all three lives, where Relife gives back one.
    EXPECT_EQ(board->life, 3);
    EXPECT_EQ(board->Diff, 2);
    EXPECT_EQ(board->status, GameControl::RUN);
    EXPECT_FALSE(dialogOpen("UIWindow"));
}

TEST_F(GameScreens, OutOfHintsWithoutAVideoShowsTheNoticeAndCancelReturnsToFill) {
    load();
    start(1);
    board->promptNumber = 0;
    game().btnPromot();
    frames(30);
    ASSERT_TRUE(dialogOpen("UiRelife"));
    UiRelife& relife = *registry().uiRelife;
    // The notice starts hidden, so finding it after the press below proves that the press showed
    // it.
    EXPECT_FALSE(relife.Noready->activeSelf());
    relife.btnGetTip();
    frames(2);
    // Without a video the dialog stays open with its notice, and no hint is given, unlike the life
    // that the out-of-lives window hands out.
    EXPECT_TRUE(relife.Noready->activeSelf());
    EXPECT_TRUE(dialogOpen("UiRelife"));
    EXPECT_EQ(board->promptNumber, 0);
    relife.btnCancel();
    frames(30);
    EXPECT_FALSE(dialogOpen("UiRelife"));
    EXPECT_EQ(board->GameState, 2);
    EXPECT_TRUE(game().btnOn->activeSelf());
    EXPECT_EQ(board->status, GameControl::RUN);

    // Hint mode armed while the last hint goes: the next tap opens the dialog with the mode
    // still armed, and cancelling disarms it, so the next tap is an ordinary move.
    board->promptNumber = 1;
    game().btnPromot();
    // canTip is the armed state: the next tap on a cell asks for a hint instead of making a move.
    ASSERT_TRUE(board->canTip);
    // Gathers the untouched cells, type 0. Two of them take the hint taps, and at least one more
    // is needed for the ordinary move at the end.
    std::vector<std::pair<int, int>> open;
    for (int r = 0; r < board->rowIndex; ++r)
        for (int c = 0; c < board->colIndex; ++c)
            if (cell(r, c)->type == 0) open.push_back({r, c});
    ASSERT_GE(open.size(), 3u);
    // The first tap spends the one hint left. The second finds none, so it opens the dialog, and
    // nothing has disarmed the mode by then.
    tap(open[0].first, open[0].second);
    tap(open[1].first, open[1].second);
    frames(30);
    ASSERT_TRUE(dialogOpen("UiRelife"));
    ASSERT_TRUE(board->canTip);
    relife.btnCancel();
    frames(30);
    EXPECT_FALSE(board->canTip);
    EXPECT_EQ(board->GameState, 2);
    // A fill on an empty cell is a wrong move again, not a call for the dialog.
    auto empty =
        std::find_if(open.begin() + 2, open.end(), [&](auto rc) { return cell(rc.first, rc.second)->solution == 1; });
    // The search begins after the two cells already tapped. A solution of 1 marks a cell that
    // stays empty, so filling it must cost a life.
    ASSERT_NE(empty, open.end());
    const int lives = board->life;
    tap(empty->first, empty->second);
    frames(30);
    EXPECT_EQ(board->life, lives - 1);
    // If hint mode were still armed, this tap would have opened the dialog again and cost nothing.
    EXPECT_FALSE(dialogOpen("UiRelife"));
}

TEST_F(GameScreens, LevelCompleteTilesFillTheFrameAndTheirPoolIsReused) {
    load();
    UILevelComplete& lc = complete();
    lc.Show(false);
    // 25 colours for 5 by 5 tiles; the list is set before cre() builds the tiles, and its length
    // is rows times columns.
    lc.setList(std::vector<engine::Color>(25, engine::Color::red()));
    lc.cre(5, 5);
    // The frame is 460 wide, so five tiles are 460 / 5 = 92 each. The first centre is at -230 + 46
    // = -184, and the others follow at steps of 92.
    const float xs[] = {-184, -92, 0, 92, 184};
    for (int c = 0; c < 5; ++c) {
        auto* tile = lc.board[0][c]->gameObject();
        EXPECT_FLOAT_EQ(tile->localPosition.get().x, xs[c]);
        EXPECT_FLOAT_EQ(tile->rect.sizeDelta.get().x, 92);
    }
    // Remembers the objects of the first picture, to recognise them in the second.
    std::set<engine::GameObject*> first;
    for (auto& row : lc.board)
        for (UIblcok* t : row) first.insert(t->gameObject());
    lc.setList(std::vector<engine::Color>(225, engine::Color::white()));
    lc.cre(15, 15);
    int reused = 0;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) {
            reused += first.count(lc.board[r][c]->gameObject()) > 0;
            // The pooled tiles are handed out again in order, so the old 25 must be the first 25
            // places counted row by row, that is all of row 0 and the first ten tiles of row 1.
            if (r * 15 + c < 25) {
                EXPECT_TRUE(first.count(lc.board[r][c]->gameObject())) << r << "," << c;
            }
        }
    // The total shows that no old tile turns up a second time further on.
    EXPECT_EQ(reused, 25);
    // The same frame is split in 15, so a reused tile must also be given its new size, about
    // 30.67.
    EXPECT_FLOAT_EQ(lc.board[0][0]->gameObject()->rect.sizeDelta.get().x, 460.0f / 15);
}

TEST_F(GameScreens, SolvingATrackLeavesNextLevelWhichStartsOnlyAfterTheClose) {
    load();
    start(1);
    // Switched on first, so that finding it off after the win shows that the win turned it off.
    GameUser::Instance.LastData = true;
    solveAll();
    framesUntilRevealed();
    frames(30);
    ASSERT_TRUE(dialogOpen("UILevelComplete"));
    EXPECT_TRUE(complete().btnplay->activeSelf());
    EXPECT_TRUE(complete().btnHome->activeSelf());
    EXPECT_FALSE(GameUser::Instance.LastData);
    // This line is logged once when a board starts, so the count tells whether the two taps led to
    // none, one or two starts.
    const int before = logCount("CentertainTotal");
    // A double tap: the second lands during the close and does nothing.
    tapObject("Canvas/UILevelComplete/btnplay");
    tapObject("Canvas/UILevelComplete/btnplay");
    frames(1);
    EXPECT_FALSE(board->boardBuilt());  // still closing
    EXPECT_EQ(logCount("CentertainTotal"), before);
    frames(30);
    EXPECT_FALSE(dialogOpen("UILevelComplete"));
    EXPECT_TRUE(board->boardBuilt());
    // The track has moved on by two from its first level, 0, to 2.
    EXPECT_EQ(board->level, 2);
    EXPECT_EQ(logCount("CentertainTotal"), before + 1);
}

TEST_F(GameScreens, HomeFromLevelCompleteNeverStartsABoardAndOffersNoContinue) {
    load();
    start(1);
    GameUser::Instance.needGuide = false;
    solveAll();
    framesUntilRevealed();
    frames(30);
    tapObject("Canvas/UILevelComplete/btnHome");
    tapObject("Canvas/UILevelComplete/btnplay");  // during the close: ignored
    // Long enough for the close and for home to open, so a board started late by the second tap
    // would be seen by now.
    frames(40);
    EXPECT_FALSE(board->boardBuilt());
    EXPECT_FALSE(dialogOpen("UILevelComplete"));
    EXPECT_FALSE(dialogOpen("UIGame"));
    EXPECT_TRUE(dialogOpen("UIHome"));
    EXPECT_FALSE(home().continueGame->activeSelf());
}

TEST_F(GameScreens, SolvingTheDailyMarksTheDayWonAndHidesNextLevel) {
    load();
    toHome();
    // The daily's puzzle is numbered by the day of the year: 31+29+31+30+31 = 152 days come before
    // 1 June 2024, which makes that day 153.
    GameUser::Instance.everyLevel = 153;  // 1 June 2024
    start(4);
    // start() does not go through the daily button, so the flag that makes this win count for the
    // calendar is set here.
    registry().inDaily = true;
    solveAll();
    framesUntilRevealed();
    frames(30);
    ASSERT_TRUE(dialogOpen("UILevelComplete"));
    // A daily has no following level, so home is the one way on.
    EXPECT_FALSE(complete().btnplay->activeSelf());
    EXPECT_TRUE(complete().btnHome->activeSelf());
    EXPECT_FALSE(registry().inDaily);
    EXPECT_EQ(DataDailyChallenge::Instance()->thisMonthSave.DayRecord(1), 1);
    complete().backMenue();
    frames(40);
    EXPECT_TRUE(home().dailyBtnComplete->activeSelf());
    EXPECT_FALSE(home().dailyBtnPlay->activeSelf());
    // The won button shows the day's picture in colour: the twin of its puzzle, not the puzzle.
    const auto& lines = registry().lineArray15;
    auto picture = [&](size_t line) {
        // Cuts the last four characters, a dot and a three-letter extension, to get the name the
        // picture is loaded by.
        return resources.LoadImage("levels/15X15/" + lines.at(line).substr(0, lines.at(line).size() - 4));
    };
    // The coloured twin of a puzzle stands kOffset15 entries after it in the same list.
    auto twin = picture(UIManage::kOffset15 + 153), puzzle = picture(153);
    ASSERT_TRUE(twin && puzzle);
    auto shown = home().CompleteSprie->texture.get();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixels, twin->pixels);
    // If the twin and the puzzle were the same picture, the check above would prove nothing.
    EXPECT_NE(shown->pixels, puzzle->pixels);
}

// A kill or a quit during the reveal must find the board already kept: the track, the daily's
// medal and the end of the saved board are stored by the tap that solves it, and the reveal's
// end changes nothing more.
TEST_F(GameScreens, AWinIsStoredInTheFrameTheBoardIsSolved) {
    struct Case {
        const char* what;
        int d;
        bool daily;
        // The stored track position of the played difficulty after the win. It moves for the daily
        // as well, although the daily's puzzle is picked by date.
        int trackAfter;
    } cases[] = {{"a track board", 1, false, 2}, {"a daily", 4, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        toHome();
        GameUser::Instance.everyLevel = 153;  // 1 June 2024, today
        ASSERT_TRUE(start(c.d));
        registry().inDaily = c.daily;
        GameUser::Instance.LastData = true;
        // Stored while still true, so the false read back after the solve can come from the win
        // alone.
        GameUser::Save();
        // Reads the raw stored text and not the object in memory, since that text is all a restart
        // would have.
        auto stored = [this] { return nlohmann::json::parse(prefs.GetString("key_" + Storage::TypeInfos)); };
        // Index 0 of the June record is 1 June, the day of the daily played here.
        auto storedDay = [this] { return nlohmann::json::parse(prefs.GetString("20246"))["dayRecords"][0].get<int>(); };
        solveAll();  // no frame has run since the last tap
        // starFade says that the reveal is running, so the checks below look at the moment between
        // the last tap and the level-complete screen.
        ASSERT_TRUE(board->starFade);
        EXPECT_EQ(stored()["Record"][c.d], c.trackAfter);
        EXPECT_EQ(stored()["LastData"], false);
        // A track win must leave the calendar alone, even though today's puzzle number is set in
        // that case too.
        EXPECT_EQ(storedDay(), c.daily ? 1 : 0);
        framesUntilRevealed();
        frames(30);
        ASSERT_TRUE(dialogOpen("UILevelComplete"));
        EXPECT_EQ(complete().btnplay->activeSelf(), !c.daily);
        EXPECT_EQ(GameUser::Instance.Record[c.d], c.trackAfter) << "the reveal's end advances nothing more";
        EXPECT_EQ(stored()["Record"][c.d], c.trackAfter);
        EXPECT_EQ(storedDay(), c.daily ? 1 : 0);
        scene.reset();
        reset();
        // Otherwise the second case would begin with the track position and day record of the
        // first.
        prefs.DeleteAll();
    }
}

TEST_F(GameScreens, HomeIsIgnoredDuringTheRevealAndLeadsHomeFromAnEmptyInGameScreen) {
    load();
    start(1);
    solveAll();
    ASSERT_TRUE(board->starFade);
    frames(5);
    // Pressed a few frames into the reveal, when the board is solved but its end screen is not
    // open yet.
    game().backMenue();
    frames(30);
    EXPECT_TRUE(dialogOpen("UIGame")) << "a solved board revealing its colours keeps its screen";
    EXPECT_FALSE(dialogOpen("UIHome"));
    EXPECT_FALSE(GameUser::Instance.LastData) << "nothing is left to continue";
    framesUntilRevealed();
    frames(30);
    EXPECT_TRUE(dialogOpen("UILevelComplete"));
    // Closed directly and not by its home button, so no screen change to home is under way when
    // the in-game button is pressed.
    complete().Close(false);

    // The in-game screen with no board under it (as a board that failed to start once left
    // it): home all the same, keeping no board.
    ASSERT_FALSE(board->boardBuilt());
    game().backMenue();
    frames(40);
    EXPECT_TRUE(dialogOpen("UIHome"));
    EXPECT_FALSE(dialogOpen("UIGame"));
    // With no board there are no cells to store, so home must not offer to continue.
    EXPECT_FALSE(GameUser::Instance.LastData);
}

// The back key asks for the quit prompt on the home screen only: on the game's other screens
// it does nothing.
TEST_F(GameScreens, EscapeOpensTheQuitPromptOnTheHomeScreenOnly) {
    auto promptUp = [this] {
        // The quit prompt is a dialog of the VelmorSDK type, not of the type the game's own
        // screens use. It may exist while closed, so its being active is what counts.
        for (auto* d : scene->FindObjectsOfType<VelmorSDK::UIDialog>())
            if (d->GetDialogActiveSelf()) return true;
        return false;
    };
    auto escape = [this] {
        // The key goes into the pending input and is delivered by the frames that follow, which
        // also give the prompt time to open.
        pending.push_back(engine::InputEvent{engine::InputEvent::Type::KeyDown, 0, {}, engine::Key::Escape});
        frames(30);
    };
    const struct {
        const char* what;
        std::function<void()> open;
        bool prompt;
    } cases[] = {
        {"in game", [&] { start(1); }, false},
        {"calendar",
         [&] {
             home().Close(false);
             registry().uIDailyChallenge->Show(false);
         },
         false},
        {"level complete",
         [&] {
             start(0);
             solveAll();
             framesUntilRevealed();
         },
         false},
        {"options over the game",
         [&] {
             start(2);
             game().btnOption();
         },
         false},
        {"home", [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        toHome();
        c.open();
        // Lets the opened screen settle first, so the key is not ignored merely because something
        // was still moving.
        frames(30);
        // A prompt that was already up would make the check after the key meaningless.
        ASSERT_FALSE(promptUp());
        escape();
        EXPECT_EQ(promptUp(), c.prompt);
        // The key never sends the game to the background by itself, with or without the prompt.
        EXPECT_EQ(host.movedToBack, 0);
        scene.reset();
        reset();
    }
}

TEST_F(GameScreens, OptionsShowTheStoredSwitchesAndStoreChanges) {
    load();
    toHome();
    // Changed before the options open, so the switch has to take its position from the stored
    // setting.
    DataSetting::Instance()->SetGameSound(false);
    UIOptions& options = *registry().uIOptions;
    home().btnOPtion();
    frames(30);
    EXPECT_FALSE(options.sound_Tog->isOn());
    tapObject("Canvas/UIOptions/Panel/Sound");
    // The tap turns the sound from off to on and is stored at once, without waiting for the screen
    // to close.
    EXPECT_TRUE(DataSetting::Instance()->GetGameSound());
    tapObject("Canvas/UIOptions/Panel/Music");
    EXPECT_FALSE(DataSetting::Instance()->GetMusic());
    tapObject("Canvas/UIOptions/Panel/BtnBack");
    frames(30);
    EXPECT_FALSE(dialogOpen("UIOptions"));
}

TEST_F(GameScreens, ListManagerMakesOneNumberedItemPerStatus) {
    load();
    engine::GameObject* parent = scene->CreateObject("List");
    engine::GameObject* holder = scene->CreateObject("Holder");
    auto* list = holder->AddComponent<UIListManager>();
    // The parent, the prefab and the statuses are all set before the first frame runs, since that
    // frame is when the list makes its items.
    list->uiListParent = parent;
    list->itemPrefab = "Prefabs/UIListItemTest";
    // The item offers the three statuses 0, 1 and 2 and a child text for its number.
    writeText("Prefabs/UIListItemTest.json", R"({"name": "Item", "components": [{"type": "UIStatusController",
        "uiIndex": "Index", "statusConfigs": [{"status": 0}, {"status": 1}, {"status": 2}]}],
        "children": [{"name": "Index", "components": [{"type": "Text", "text": ""}]}]})");
    // Out of order on purpose: the first item must take status 2 but the number 1, so the status
    // follows the list's values and the number follows the position.
    list->statusConfig = {2, 0, 1};
    frames(1);
    ASSERT_EQ(parent->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* status = parent->child(i)->GetComponent<UIStatusController>();
        EXPECT_EQ(status->currentStatus, list->statusConfig[i]);
        EXPECT_EQ(parent->child(i)->child(0)->GetComponent<engine::Text>()->text, std::to_string(i + 1));
    }
}

}  // namespace
}  // namespace scenetest
