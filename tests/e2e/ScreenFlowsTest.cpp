// ScreenFlowsTest.cpp: whole games through the game executable as a player moves through the
// screens (loading, home, menu, board, continue dialogs, level complete), checked in the dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "network/NetworkFixture.h"
#include "support/GameRun.h"
#include "support/GameSite.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ScreenFlows : public gamerun::GameFolder {
protected:
    ScreenFlows() : GameFolder("e2e-screens-") {}

    // Runs the game headless on a fresh data folder with a script of lines; `dump X` lines
    // write dumps read back with dump("X").
    // Without a --host of its own a run points at a closed loopback port: the default address
    // is the one a locally played game's backend listens on, and its ads would cover the screens.
    int run(const std::vector<std::string>& lines, const std::string& args = "--host http://127.0.0.1:9") {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (int rc = finishTutorial(); rc != 0) return rc;
        std::string script;
        for (const std::string& l : lines) {
            script += l.rfind("dump ", 0) == 0 ? "dump " + path(l.substr(5)) : l;
            script += "\n";
        }
        return runGame("script.txt", script, "--log " + args);
    }
    // These flows are a returning player's: a first launch plays the tutorial through on the
    // data folder, so that the launch under test starts as any later one does.
    int finishTutorial() { return runGame("tutorial.txt", "wait 200\n" + gamerun::tutorialScript(), ""); }
    json dump(const std::string& name) {
        return json::parse(gamerun::readText(path(name)));
    }
    std::string path(const std::string& name) const { return (dir / (name + ".json")).string(); }
    static bool shows(const json& d, const std::string& name) { return gamerun::listed(d["dialogs"], name); }
    // Cells (r, c) whose solution is `value` and that show nothing yet.
    static std::vector<std::pair<int, int>> cells(const json& board, int value) {
        return gamerun::openCells(board, value);
    }
    static std::string tap(std::pair<int, int> cell) {
        return "tapcell " + std::to_string(cell.first) + " " + std::to_string(cell.second);
    }
    static int count(const json& log, const std::string& line) {
        int n = 0;
        for (auto& l : log) n += l == line;
        return n;
    }

    // From launch to a fresh Easy board through home and the menu.
    const std::vector<std::string> toEasy = {"wait 200", "press BtnNewGame", "wait 30", "press Track1", "wait 30"};
};

// Joins script parts. The left part is taken by value and extended, so shared parts such as toEasy
// stay unchanged. A braced list can't be an operand of +, which is why the callers spell out the
// vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ScreenFlows, LoadingHomeMenuSolveNextLevelHomeAndContinueRestoresTheBoard) {
    const std::vector<std::string> head = std::vector<std::string>{"wait 30", "dump loading"} + toEasy +
                                          std::vector<std::string>{"dump easy", "solve", "wait 150", "dump solved",
                                                                   "press btnplay", "wait 40", "dump next",
                                                                   // the interstitial attempt's loading screen
                                                                   "wait 300"};
    // This run shows the screens up to the second Easy board and tells which of its cells can be
    // tapped; the next one replays it and goes on.
    ASSERT_EQ(run(head), 0) << output();
    json loading = dump("loading"), easy = dump("easy"), solved = dump("solved"), next = dump("next");
    EXPECT_TRUE(shows(loading, "UILoading"));
    EXPECT_TRUE(shows(loading, "UIHome"));
    // The exact percentage and date hold only if loading progress and the game's clock are the
    // same in each run, so shifting the first wait can break them.
    EXPECT_EQ(loading["screens"]["UILoading"]["countText"], "20%");
    EXPECT_EQ(loading["screens"]["UIHome"]["textDate"], "On June 1");
    EXPECT_EQ(loading["screens"]["UIHome"]["continueGame"], false);
    EXPECT_EQ(easy["board"]["Diff"], 1);
    EXPECT_EQ(easy["board"]["level"], 0);
    EXPECT_EQ(easy["screens"]["UIGame"]["difficultText"], "Easy");
    EXPECT_FALSE(shows(easy, "UIHome"));
    EXPECT_FALSE(shows(easy, "UILoading"));
    EXPECT_TRUE(shows(solved, "UILevelComplete"));
    EXPECT_EQ(solved["screens"]["UILevelComplete"]["btnplay"], true);
    EXPECT_EQ(solved["screens"]["UILevelComplete"]["baseText"], "(Base 10X10)");
    EXPECT_FALSE(shows(next, "UILevelComplete"));
    EXPECT_EQ(next["board"]["level"], 2);
    EXPECT_EQ(next["board"]["status"], 0);

    // Leaves out cells that already show something, so both taps below make real moves.
    auto filled = cells(next["board"], 2);
    ASSERT_GE(filled.size(), 2u);
    // The lines before the taps must stay identical to the first run's, or the second board might
    // not be reached in the same state and the positions wouldn't fit.
    ASSERT_EQ(run(head + std::vector<std::string>{tap(filled[0]), tap(filled[1]), "wait 5", "press BtnHome", "wait 340",
                                                  "dump home", "press ContinueGame", "wait 40", "dump continued"}),
              0)
        << output();
    json home = dump("home"), cont = dump("continued");
    EXPECT_TRUE(shows(home, "UIHome"));
    EXPECT_FALSE(shows(home, "UIGame"));
    EXPECT_EQ(home["screens"]["UIHome"]["continueGame"], true);
    EXPECT_EQ(home["screens"]["UIHome"]["newGameBkg"], "white");
    EXPECT_EQ(home["screens"]["UIHome"]["continueBkg"], "blue");
    EXPECT_EQ(home["player"]["LastData"], true);
    EXPECT_EQ(home["player"]["LastLevel"], 2);
    // Two taps, two saved entries: this is what the continued board is rebuilt from, together with
    // LastLevel.
    EXPECT_EQ(home["player"]["Data"].size(), 2u);
    EXPECT_TRUE(shows(cont, "UIGame"));
    EXPECT_EQ(cont["board"]["level"], 2);
    // The continued board must show both taps again; opening level 2 afresh would leave these
    // cells blank.
    EXPECT_EQ(cont["board"]["type"][filled[0].first][filled[0].second], 2);
    EXPECT_EQ(cont["board"]["type"][filled[1].first][filled[1].second], 2);
    EXPECT_EQ(cont["screens"]["UIGame"]["difficultText"], "Easy");
}

TEST_F(ScreenFlows, ThreeWrongMovesThenContinueWithoutAVideoGivesOneLife) {
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"dump easy"}), 0) << output();
    auto empty = cells(dump("easy")["board"], 1);
    ASSERT_GE(empty.size(), 3u);
    // Three taps on empty cells use up the three lives. No ad server answers at the default host,
    // so the Relife press has no video to play.
    ASSERT_EQ(run(toEasy + std::vector<std::string>{tap(empty[0]), tap(empty[1]), tap(empty[2]), "wait 40", "dump lost",
                                                    "press Relife", "wait 40", "dump back"}),
              0)
        << output();
    json lost = dump("lost"), back = dump("back");
    EXPECT_TRUE(shows(lost, "UIWindow"));
    EXPECT_EQ(lost["board"]["life"], 0);
    EXPECT_EQ(lost["board"]["status"], 1);
    EXPECT_FALSE(shows(back, "UIWindow"));
    // Continuing gives back one life, not the full three, and the same board resumes (status 0).
    EXPECT_EQ(back["board"]["life"], 1);
    EXPECT_EQ(back["board"]["status"], 0);
    EXPECT_EQ(back["screens"]["UIGame"]["lifeIcons"], 1);
}

TEST_F(ScreenFlows, OutOfLivesContinuesWithARewardedVideoWatchedToItsEnd) {
    SKIP_UNLESS_SITE_SERVABLE();
    sitetest::GameSite backend;  // the stand-in, or nginx with NONOGRAM_TEST_SITE=nginx
    ASSERT_TRUE(backend.ok()) << backend.error();
    const std::string host = "--host " + backend.url();
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"dump easy"}, host), 0) << output();
    auto empty = cells(dump("easy")["board"], 1);
    ASSERT_GE(empty.size(), 3u);
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"ad wait video 20", tap(empty[0]), tap(empty[1]), tap(empty[2]),
                                                    "wait 40", "press Relife", "ad wait fullscreen", "wait 2",
                                                    "dump watching", "ad watch", "wait 40", "dump back"},
                  host),
              0)
        << output();
    json watching = dump("watching"), back = dump("back");
    // While the video plays the dialog stays and the board stays paused.
    EXPECT_TRUE(shows(watching, "UIWindow"));
    EXPECT_EQ(watching["board"]["life"], 0);
    EXPECT_EQ(watching["board"]["status"], 1);
    EXPECT_FALSE(shows(back, "UIWindow"));
    EXPECT_EQ(back["board"]["life"], 1);
    EXPECT_EQ(back["board"]["status"], 0);
    int finished = 0;
    for (auto& e : back["analytics"]) finished += e["id"] == "Level_0:AdRewardForLives:Finished";
    EXPECT_EQ(finished, 1);
}

TEST_F(ScreenFlows, OutOfHintsWithoutAVideoShowsTheNotice) {
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"dump easy"}), 0) << output();
    auto filled = cells(dump("easy")["board"], 2);
    ASSERT_GE(filled.size(), 3u);
    std::vector<std::string> hints;
    // A new player has three hints. Each round arms the hint and spends it on a filled cell,
    // leaving none for the fourth press, which opens the dialog.
    for (int i = 0; i < 3; ++i) hints = hints + std::vector<std::string>{"press BtnPromot", tap(filled[i]), "wait 5"};
    ASSERT_EQ(run(toEasy + hints +
                  std::vector<std::string>{"press BtnPromot", "wait 30", "dump none", "press btnGetTip", "wait 5",
                                           "dump notice"}),
              0)
        << output();
    json none = dump("none"), notice = dump("notice");
    EXPECT_EQ(none["board"]["promptNumber"], 0);
    EXPECT_TRUE(shows(none, "UiRelife"));
    // The notice appears only after btnGetTip finds no video. The dialog then stays open and the
    // number of hints remains 0.
    EXPECT_EQ(none["screens"]["UiRelife"]["Noready"], false);
    EXPECT_TRUE(shows(notice, "UiRelife"));
    EXPECT_EQ(notice["screens"]["UiRelife"]["Noready"], true);
    EXPECT_EQ(notice["board"]["promptNumber"], 0);
}

TEST_F(ScreenFlows, ATapOnAScreenOverTheBoardNeverReachesTheBoard) {
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"dump easy"}), 0) << output();
    auto filled = cells(dump("easy")["board"], 2);
    ASSERT_FALSE(filled.empty());
    // A centre cell lies under the options popup.
    std::pair<int, int> under = filled[0];
    // Keeps the last filled cell in rows and columns 3 to 6, or the first filled cell when the
    // centre has none.
    for (auto c : filled)
        if (c.first >= 3 && c.first <= 6 && c.second >= 3 && c.second <= 6) under = c;
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"press BtnOption", "wait 30", tap(under), "wait 5", "dump covered",
                                                    "press BtnBack", "wait 30", tap(under), "wait 5", "dump open"}),
              0)
        << output();
    // The same tap is made twice, with the popup open and after it has closed. The second must
    // fill the cell: otherwise a tap that never works at all would pass the first check.
    EXPECT_EQ(dump("covered")["board"]["type"][under.first][under.second], 0);
    EXPECT_EQ(dump("open")["board"]["type"][under.first][under.second], 2);
}

TEST_F(ScreenFlows, TapsFasterThanTheAnimationsStartOneBoardAndLeaveNoScreenHalfOpen) {
    // Taps by window pixel (540 by 960): next level, next level again, home during the close.
    ASSERT_EQ(run(toEasy + std::vector<std::string>{"solve", "wait 150", "tap 270 740", "tap 270 740", "tap 270 825",
                                                    "wait 40", "dump next", "wait 300", "press BtnHome", "wait 340",
                                                    "press BtnNewGame", "wait 30", "press Track2", "press Track2",
                                                    "press BtnCancel", "wait 40", "dump menu"}),
              0)
        << output();
    json next = dump("next"), menu = dump("menu");
    // Next level twice and home during the close: one new board, the level-complete screen gone.
    EXPECT_EQ(count(next["log"], "CentertainTotal"), 1);
    EXPECT_TRUE(shows(next, "UIGame"));
    EXPECT_FALSE(shows(next, "UIHome"));
    EXPECT_FALSE(shows(next, "UILevelComplete"));
    EXPECT_EQ(next["board"]["level"], 2);
    // Normal twice and cancel during the menu's close: one Normal board, nothing left open above it.
    EXPECT_EQ(count(menu["log"], "2++++++++++++++++++++"), 1);
    EXPECT_EQ(menu["board"]["Diff"], 2);
    // Compares the whole list, so a menu or home screen left open beside the board fails here.
    EXPECT_EQ(menu["dialogs"], json::array({"UIGame"}));
    EXPECT_EQ(menu["screens"]["UIGame"]["state"], "IDLE");
}

// A tap that lands while a screen is still opening is the player's first move there: it
// waits for the screen to settle. A tap beside the New-game menu's panel closes the menu.
TEST_F(ScreenFlows, ATapDuringAnOpeningWaitsForItAndATapBesideTheMenuClosesIt) {
    ASSERT_EQ(run({"wait 200", "press BtnNewGame", "wait 3", "dump opening", "press Track1", "wait 60", "dump board",
                   "press BtnHome", "wait 340", "press BtnNewGame", "wait 40", "dump menu", "tap 6 480", "wait 40",
                   "dump beside"}),
              0)
        << output();
    EXPECT_NE(dump("opening")["screens"]["UIMenu"]["state"], "IDLE") << "the tap came during the opening";
    EXPECT_EQ(dump("board")["board"]["Diff"], 1);
    EXPECT_TRUE(shows(dump("board"), "UIGame"));
    EXPECT_TRUE(shows(dump("menu"), "UIMenu"));
    EXPECT_FALSE(shows(dump("beside"), "UIMenu"));
    EXPECT_TRUE(shows(dump("beside"), "UIHome"));
}

}  // namespace

TEST_F(ScreenFlows, ThePlayerAdditionsAreReachedThroughTheirButtons) {
    ASSERT_EQ(run({"wait 400", "press BtnStats", "wait 40", "dump stats", "press Canvas/UIStats/Panel/BtnBack", "wait 40",
                   "press BtnOPtion", "wait 40", "press Canvas/UIOptions/Panel/AutoCross", "wait 5", "dump options",
                   "press Canvas/UIOptions/Panel/BtnStats", "wait 40", "dump statsFromOptions",
                   "press Canvas/UIStats/Panel/BtnBack", "wait 40", "press Canvas/UIOptions/Panel/BtnBack", "wait 40",
                   "press BtnNewGame", "wait 60", "dump menu", "press Track1", "wait 90", "press BtnTeach", "wait 5",
                   "dump teach"}),
              0)
        << output();
    json stats = dump("stats"), options = dump("options"), fromOptions = dump("statsFromOptions");
    json menu = dump("menu"), teach = dump("teach");
    EXPECT_TRUE(shows(stats, "UIStats"));
    EXPECT_TRUE(shows(fromOptions, "UIStats"));
    EXPECT_EQ(stats["stats"]["solved"], json({0, 0, 0, 0, 0}));
    EXPECT_EQ(stats["autoCross"], false);
    EXPECT_EQ(options["autoCross"], true);
    EXPECT_EQ(options["prefs"]["PlayOptionsSave"], R"({"autoCross":true})");
    EXPECT_EQ(menu["progress"][1], json({{"track", 1}, {"next", 1}, {"solved", 0}, {"total", 181}}));
    EXPECT_FALSE(teach["teachHint"].is_null());
    EXPECT_EQ(teach["board"]["promptNumber"], 2);
    EXPECT_EQ(teach["board"]["life"], 3);
}
