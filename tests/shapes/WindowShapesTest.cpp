// WindowShapesTest.cpp: every screen a player reaches, on window shapes from a small phone to
// a wide desktop, with the ad banner on and off: each is opened through the real executable,
// each of its buttons is pressed through the script's `press` (which refuses a button whose
// centre is covered or off the window) and must do what it says, and the "screen" snapshot of
// each is checked: every text inside its box and the window, every tap target on show clear
// of the banner, every clue number at least the legible height, no cell or clue drawn under
// the in-game screen's controls or outside the board's area. Screenshots of each cell go to
// the folder named by NONOGRAM_SCREENS_DIR when it is set (docs/screens holds a set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "network/NetworkFixture.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{320, 480}, {540, 960}, {720, 1280}, {768, 1024}, {1280, 720}, {1920, 1080}, {540, 400}};

struct Cell {
    Shape shape;
    bool banner;
    std::string name() const {
        return std::to_string(shape.w) + "x" + std::to_string(shape.h) + (banner ? "-banner" : "-nobanner");
    }
};

// The tutorial of a first launch, stage by stage, to its last panel.
std::string tutorialScript(bool banner) {
    // Self ads ready before the tutorial's win, which then counts towards the rating prompt.
    return "wait 20\ndump @/loading\nshot loading\nwait 180\n" + std::string(banner ? "promo wait selfad 30\n" : "") +
           gamerun::tutorialScript([](const std::string& point) -> std::string {
               if (point == "intro") return "dump @/tutorial-start\nshot tutorial-start\n";
               if (point == "started") return "dump @/tutorial-stage1\n";
               if (point == "stage2") return "dump @/tutorial-stage2\n";
               if (point == "cross") return "shot tutorial-cross\n";
               if (point == "stage5") return "dump @/tutorial-cross\n";
               if (point == "picture") return "dump @/tutorial-end\nshot tutorial-end\n";
               if (point == "complete") return "dump @/tutorial-complete\nshot tutorial-complete\n";
               return "";
           });
}

// A returning player: home, options, the difficulty menu, a 15-by-15 board with its hints to
// the out-of-hints notice, the level-complete screen, the calendar's two months with a past
// daily played, the quit prompt; with the maker's servers up also a board whose win asks for
// a rating.
std::string returningScript(bool banner) {
    std::ostringstream s;
    s << "wait 200\n";
    if (banner) s << "ad wait banner 20\nwait 2\n";
    // Self ads ready: the rating prompt then comes on the first board won here (the
    // tutorial's was the first of all).
    if (banner) s << "promo wait selfad 30\n";
    s << "dump @/home\nshot home\n"
      << "press Canvas/UIHome/BtnOPtion\nwait 40\ndump @/options\nshot options\n"
      << "press Canvas/UIOptions/Panel/Sound\nwait 2\npress Canvas/UIOptions/Panel/Music\nwait 2\n"
      << "press Canvas/UIOptions/Panel/BtnBack\nwait 40\n"
      << "press BtnNewGame\nwait 40\ndump @/menu\nshot menu\npress Canvas/UIMenu/Panel/BtnCancel\nwait 40\n"
      << "press BtnNewGame\nwait 40\npress Canvas/UIMenu/Panel/Track3\nwait 60\n";
    if (banner) s << "ad wait banner 20\nwait 2\n";
    s << "dump @/board\nshot board\n"
      << "press Canvas/UIGame/BtnClose\nwait 10\npress Canvas/UIGame/BtnRight\nwait 10\n"
      // Three hints on cells of the top row, then the hint button once more.
      << "press Canvas/UIGame/BtnPromot\nwait 20\ntapcell 14 0\nwait 40\n"
      << "press Canvas/UIGame/BtnPromot\nwait 20\ntapcell 14 1\nwait 40\n"
      << "press Canvas/UIGame/BtnPromot\nwait 20\ntapcell 14 2\nwait 40\n"
      << "press Canvas/UIGame/BtnPromot\nwait 60\n"
      << "dump @/out-of-hints\nshot out-of-hints\npress Canvas/UiRelife/Panel/btnCancel\nwait 60\n"
      // The first Hard board's bottom row starts with empty cells: three wrong fills.
      << "tapcell 0 0\nwait 40\ntapcell 0 1\nwait 40\ntapcell 0 2\nwait 60\n"
      << "dump @/out-of-lives\nshot out-of-lives\npress Canvas/UIWindow/Panel/Relife\nwait 10\n";
    if (banner)
        s << "ad wait fullscreen 15\nwait 2\ndump @/rewarded\nshot rewarded\nwait 1200\n"
          << "dump @/rewarded-earned\nshot rewarded-earned\npress CloseButton\nwait 60\ndump @/relifed\n";
    else
        // Without a video the continue gives the life at once; the next wrong move asks again,
        // and this time the board starts over.
        s << "wait 60\ndump @/relifed\ntapcell 0 3\nwait 60\ndump @/out-of-lives-again\n"
          << "shot out-of-lives-again\npress Canvas/UIWindow/Panel/reStar\nwait 60\ndump @/restarted\n";
    s << "solve\nwait 400\ndump @/complete\nshot complete\n";
    if (banner)
        s << "promo wait dialog UITipRate 10\nwait 30\ndump @/rating\nshot rating\npress Star2\nwait 2\n"
          << "press Close\nwait 40\n";
    s << "press Canvas/UILevelComplete/btnHome\nwait 360\n"
      // Today's daily opens the calendar's button; the calendar then plays yesterday, a day of
      // the previous month (headless runs start on 1 June 2024).
      << "press Canvas/UIHome/DailyBtnPlay\nwait 60\nsolve\nwait 400\npress Canvas/UILevelComplete/btnHome\n"
      << "wait 360\npress Canvas/UIHome/DailyBtnComplete\nwait 60\ndump @/calendar\nshot calendar\n"
      << "press Canvas/UIDailyChallenge/Card/btnPreviousMonth\nwait 30\ndump @/calendar-previous\n"
      << "shot calendar-previous\npress Canvas/UIDailyChallenge/Card/btnNextMonth\nwait 30\n"
      << "press Canvas/UIDailyChallenge/Card/btnPreviousMonth\nwait 30\n"
      << "press Canvas/UIDailyChallenge/PlayButton\nwait 60\ndump @/daily-board\nshot daily-board\n"
      << "solve\nwait 400\npress Canvas/UILevelComplete/btnHome\nwait 20\n";
    // The third board's end is the third interstitial attempt: the one that shows.
    if (banner)
        s << "ad wait fullscreen 15\nwait 2\ndump @/interstitial\nshot interstitial\nwait 600\n"
          << "press CloseButton\nwait 30\n";
    s << "wait 340\nkey escape\npromo wait dialog " << (banner ? "UIAdQuit" : "UIQuitWindow")
      << " 10\nwait 40\ndump @/quit\nshot quit\n";
    if (banner)
        s << "press More\nwait 40\n";
    else
        s << "press Stay\nwait 40\n";
    return s.str();
}

class WindowShapes : public gamerun::GameFolder {
protected:
    WindowShapes() : GameFolder("shapes-") {}

    // Runs a script ("@/" names a dump in the folder, "shot NAME" a screenshot of the cell).
    int play(const Cell& cell, const std::string& name, std::string script, const std::string& host) {
        std::string out;
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("shot ", 0) == 0)
                line = "screenshot " + (dir / (cell.name() + "-" + line.substr(5) + ".png")).string();
            for (size_t at; (at = line.find("@/")) != std::string::npos;)
                line.replace(at, 2, (dir / "").string() + cell.name() + "-");
            if (line.rfind("dump ", 0) == 0) line += ".json";
            out += line + "\n";
        }
        return runGame(name, out,
                       "--log --window " + std::to_string(cell.shape.w) + "x" + std::to_string(cell.shape.h) +
                           " --host " + host);
    }
    // The last lines of the run's output: the script's failure, without the start-up log.
    std::string tail() const {
        std::string out = output();
        size_t at = out.size();
        for (int lines = 0; lines < 4 && at != std::string::npos && at > 0; ++lines) at = out.rfind('\n', at - 1);
        return at == std::string::npos ? out : out.substr(at);
    }
    json dump(const Cell& cell, const std::string& name) {
        return json::parse(gamerun::readText(dir / (cell.name() + "-" + name + ".json")), nullptr, false);
    }

    // The checks every screen passes.
    void checkScreen(const Cell& cell, const std::string& name) {
        SCOPED_TRACE(cell.name() + " " + name);
        json d = dump(cell, name);
        ASSERT_TRUE(d.is_object()) << "no dump " << name;
        const json& s = d["screen"];
        const float w = s["window"][0], h = s["window"][1];
        const float safeTop = s["safeArea"][1], safeBottom = safeTop + s["safeArea"][3].get<float>();
        if (!d["ads"]["onScreen"]["banners"].empty()) {
            EXPECT_LT(safeBottom - safeTop, h) << "the banner takes room";
        }
        // Nothing of the layout lies under a strip at the window's edge.
        auto underStrip = [&](const json& r) {
            for (const json& strip : s["strips"]) {
                const float sy = strip[1], sh = strip[3];
                const float y = r[1], rh = r[3];
                if (y < sy + sh - 1 && sy < y + rh - 1) return true;
            }
            return false;
        };
        if (!d["ads"]["onScreen"]["banners"].empty()) {
            EXPECT_FALSE(s["strips"].empty()) << "a banner on screen is a strip";
        }
        for (const json& t : s["texts"]) {
            if (t["path"].get<std::string>().rfind("AdNetworkOverlay", 0) != 0) {
                EXPECT_FALSE(underStrip(t["box"])) << "a text under a strip: " << t;
            }
            const float x = t["box"][0], y = t["box"][1], bw = t["box"][2], bh = t["box"][3];
            const float iw = t["ink"][0], ih = t["ink"][1];
            EXPECT_TRUE(x >= -1 && y >= -1 && x + bw <= w + 1 && y + bh <= h + 1) << "text off the window: " << t;
            EXPECT_LE(iw, bw + 2) << "text wider than its box: " << t;
            EXPECT_LE(ih, bh + 2) << "text taller than its box: " << t;
            // Every text on the tutorial's board is a clue number, held to the board's smallest.
            if (t["path"].get<std::string>().rfind("Canvas/UIGuide/Board/", 0) == 0) {
                EXPECT_GE(t["fontPx"].get<float>(), s["minCluePx"].get<float>() - 0.5f) << "a tutorial clue: " << t;
            }
        }
        for (const json& b : s["buttons"]) {
            const std::string path = b["path"];
            if (path.rfind("AdNetworkOverlay", 0) == 0) continue;
            EXPECT_FALSE(underStrip(b["rect"])) << "a button under a strip: " << b;
            if (!b["reachable"].get<bool>()) continue;
            const float top = b["rect"][1], bottom = top + b["rect"][3].get<float>();
            EXPECT_TRUE(top >= safeTop - 1 && bottom <= safeBottom + 1) << "a button under a strip: " << b;
        }
        const json& board = s["board"];
        if (board.is_object() && board["clues"].get<int>() > 0) {
            EXPECT_GE(board["smallestCluePx"].get<float>(), s["minCluePx"].get<float>() - 0.5f) << board;
        }
        if (board.is_object()) checkBoardClear(board, safeTop, safeBottom);
    }

    // No cell or clue that is drawn lies under one of the in-game screen's controls, nor
    // outside the board's own area and the safe area.
    void checkBoardClear(const json& board, float safeTop, float safeBottom) {
        if (board["hud"].empty() || board["drawn"].empty()) return;
        const float vx = board["viewport"][0], vy = board["viewport"][1];
        const float vw = board["viewport"][2], vh = board["viewport"][3];
        int faults = 0;
        for (const json& at : board["drawn"]) {
            const float x = at[0], y = at[1];
            std::string fault;
            if (y < safeTop || y > safeBottom) fault = "outside the safe area";
            else if (x < vx - 0.5f || x > vx + vw + 0.5f || y < vy - 0.5f || y > vy + vh + 0.5f)
                fault = "outside the board's area";
            for (const json& c : board["hud"]) {
                const float cx = c["rect"][0], cy = c["rect"][1], cw = c["rect"][2], ch = c["rect"][3];
                if (x > cx + 1 && x < cx + cw - 1 && y > cy + 1 && y < cy + ch - 1)
                    fault = "under " + c["path"].get<std::string>();
            }
            if (!fault.empty() && ++faults <= 3) ADD_FAILURE() << "a cell or clue at " << at << " drawn " << fault;
        }
        EXPECT_EQ(faults, 0) << "cells and clues drawn where they should not be";
    }

    void runCell(const Cell& cell, const std::string& host) {
        SCOPED_TRACE(cell.name());
        // NONOGRAM_SHAPES_KEEP names a folder that gets each cell's scripts, dumps and output.
        struct Keep {
            const fs::path& from;
            std::string name;
            ~Keep() {
                if (const char* to = std::getenv("NONOGRAM_SHAPES_KEEP")) {
                    fs::create_directories(fs::path(to) / name);
                    for (auto& e : fs::directory_iterator(from))
                        if (e.is_regular_file())
                            fs::copy_file(e.path(), fs::path(to) / name / e.path().filename(),
                                          fs::copy_options::overwrite_existing);
                }
            }
        } keep{dir, cell.name()};
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        ASSERT_EQ(play(cell, "tutorial.txt", tutorialScript(cell.banner), host), 0) << tail();
        for (const char* n : {"loading", "tutorial-start", "tutorial-stage1", "tutorial-stage2", "tutorial-cross",
                              "tutorial-end", "tutorial-complete"})
            checkScreen(cell, n);
        EXPECT_TRUE(gamerun::listed(dump(cell, "tutorial-end")["dialogs"], "UIFinishedGuide"));
        ASSERT_EQ(play(cell, "returning.txt", returningScript(cell.banner), host), 0) << tail();
        for (const char* n : {"home", "options", "menu", "board", "out-of-hints", "out-of-lives", "complete",
                              "calendar", "calendar-previous", "daily-board", "quit"})
            checkScreen(cell, n);
        for (const char* n : {"rewarded", "rewarded-earned", "rating", "interstitial"})
            if (cell.banner) checkScreen(cell, n);
        checkScreen(cell, "relifed");
        EXPECT_EQ(dump(cell, "relifed")["board"]["life"], 1) << "one life back";
        EXPECT_FALSE(gamerun::listed(dump(cell, "relifed")["dialogs"], "UIWindow"));
        if (!cell.banner) {
            checkScreen(cell, "out-of-lives-again");
            EXPECT_TRUE(gamerun::listed(dump(cell, "out-of-lives-again")["dialogs"], "UIWindow"));
            EXPECT_EQ(dump(cell, "restarted")["board"]["life"], 3) << "a new start";
        }
        EXPECT_TRUE(gamerun::listed(dump(cell, "out-of-lives")["dialogs"], "UIWindow"));
        EXPECT_TRUE(gamerun::listed(dump(cell, "quit")["dialogs"], cell.banner ? "UIAdQuit" : "UIQuitWindow"));
        if (cell.banner) {
            EXPECT_EQ(dump(cell, "rewarded")["ads"]["onScreen"]["fullScreen"]["kind"], "rewarded");
            EXPECT_TRUE(gamerun::listed(dump(cell, "rating")["dialogs"], "UITipRate"));
            EXPECT_EQ(dump(cell, "interstitial")["ads"]["onScreen"]["fullScreen"]["kind"], "interstitial");
        }
        EXPECT_TRUE(gamerun::listed(dump(cell, "options")["dialogs"], "UIOptions"));
        EXPECT_TRUE(gamerun::listed(dump(cell, "menu")["dialogs"], "UIMenu"));
        EXPECT_EQ(dump(cell, "board")["board"]["rowIndex"], 15);
        EXPECT_TRUE(gamerun::listed(dump(cell, "out-of-hints")["dialogs"], "UiRelife"));
        EXPECT_TRUE(gamerun::listed(dump(cell, "complete")["dialogs"], "UILevelComplete"));
        EXPECT_TRUE(gamerun::listed(dump(cell, "calendar")["dialogs"], "UIDailyChallenge"));
        EXPECT_EQ(dump(cell, "daily-board")["board"]["Diff"], 4);
        // Wide and short windows put the mode buttons in a column beside the board.
        const bool side = cell.shape.w > cell.shape.h;
        EXPECT_EQ(dump(cell, "board")["screens"]["UIGame"]["layout"], side ? "side" : "portrait");
        keepScreenshots(cell);
    }

    void keepScreenshots(const Cell& cell) {
        const char* to = std::getenv("NONOGRAM_SCREENS_DIR");
        if (!to) return;
        fs::create_directories(to);
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".png" && e.path().filename().string().rfind(cell.name(), 0) == 0)
                fs::copy_file(e.path(), fs::path(to) / e.path().filename(), fs::copy_options::overwrite_existing);
    }
};

TEST_F(WindowShapes, EveryScreenFitsAndWorksWithTheBannerOn) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    for (const Shape& shape : kShapes) runCell({shape, true}, backend.url());
}

TEST_F(WindowShapes, EveryScreenFitsAndWorksWithoutAds) {
    // A closed loopback port: no configuration, no ads.
    for (const Shape& shape : kShapes) runCell({shape, false}, "http://127.0.0.1:9");
}

}  // namespace

namespace {

// A 15-by-15 board on the smallest phone: drawn at the legible size, so only a part of it
// shows; the wheel zooms about the pointer, a drag on the clues pans, a double tap off the
// cells goes back to the legible fit, and the whole board is played through taps on cells
// brought into view.
TEST_F(WindowShapes, AFifteenByFifteenBoardOnASmallPhoneIsPlayedByZoomingAndPanning) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    const Cell cell{{320, 480}, true};
    ASSERT_EQ(play(cell, "tutorial.txt", tutorialScript(true), backend.url()), 0) << tail();
    const std::string script =
        "wait 200\npress BtnNewGame\nwait 40\npress Canvas/UIMenu/Panel/Track3\nwait 60\nad wait banner 20\n"
        "wait 2\ndump @/fit\nwheel 200 200 2\nwait 2\ndump @/zoomed\nwheel 200 200 -9\nwait 2\ndump @/out\n"
        "swipe 30 300 5 200\nwait 2\ndump @/panned\ntap 20 120\nwait 3\ntap 20 120\nwait 3\ndump @/refit\n"
        "solve\nwait 400\ndump @/solved\nshot solved\n";
    ASSERT_EQ(play(cell, "board.txt", script, backend.url()), 0) << tail();
    auto board = [&](const std::string& n) { return dump(cell, n)["screen"]["board"]; };
    const float legible = board("fit")["legibleZoom"];
    EXPECT_GT(legible, 1.5f) << "the window alone would draw the clues far too small";
    EXPECT_FLOAT_EQ(board("fit")["zoom"].get<float>(), legible);
    EXPECT_GE(board("fit")["smallestCluePx"].get<float>(), dump(cell, "fit")["screen"]["minCluePx"].get<float>() - 0.5f);
    EXPECT_FLOAT_EQ(board("zoomed")["zoom"].get<float>(), legible * 1.5625f) << "two notches of 1.25";
    EXPECT_FLOAT_EQ(board("out")["zoom"].get<float>(), legible) << "never below the legible size";
    EXPECT_EQ(dump(cell, "panned")["board"]["type"], dump(cell, "out")["board"]["type"])
        << "a drag from the clues moves the view, not the cells";
    EXPECT_NE(board("panned")["pan"], board("out")["pan"]);
    EXPECT_FLOAT_EQ(board("refit")["zoom"].get<float>(), legible);
    EXPECT_TRUE(gamerun::listed(dump(cell, "solved")["dialogs"], "UILevelComplete")) << "every cell was reached";
}

}  // namespace

namespace {

// On a small phone the legible board runs on past its area, under the mode buttons and below
// them; what lies beyond the area is not drawn, so a tap there (clear of every button) meets
// no cell, while a tap on a cell brought into the area does.
TEST_F(WindowShapes, ATapBesideTheBoardsAreaMarksNoHiddenCell) {
    const std::string host = "http://127.0.0.1:9";
    const Cell cell{{320, 480}, false};
    ASSERT_EQ(play(cell, "tutorial.txt", tutorialScript(false), host), 0) << tail();
    const std::string script =
        "wait 200\npress BtnNewGame\nwait 40\npress Canvas/UIMenu/Panel/Track3\nwait 60\ndump @/before\n"
        "tap 200 455\nwait 20\ntap 200 460\nwait 20\ndump @/beside\ntapcell 0 0\nwait 40\ndump @/after\n";
    ASSERT_EQ(play(cell, "board.txt", script, host), 0) << tail();
    const json before = dump(cell, "before");
    const json area = before["screen"]["board"]["viewport"];
    ASSERT_LT(area[1].get<float>() + area[3].get<float>(), 440.0f) << "the taps lie below the board's area";
    const float zoom = before["screen"]["board"]["zoom"], fit = before["screen"]["board"]["fitZoom"];
    ASSERT_GT(zoom, fit * 1.2f) << "the legible board is bigger than its area";
    EXPECT_EQ(dump(cell, "beside")["board"]["type"], before["board"]["type"]) << "a hidden cell was marked";
    EXPECT_EQ(dump(cell, "beside")["board"]["life"], before["board"]["life"]);
    // The first Hard board's bottom row starts with an empty cell: filling it costs a life.
    EXPECT_EQ(dump(cell, "after")["board"]["life"].get<int>(), before["board"]["life"].get<int>() - 1)
        << "a cell in view is tapped";
}

}  // namespace
