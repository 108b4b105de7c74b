// PartialRedrawsTest.cpp: what the window is sent frame by frame against what a screenshot
// shows. A screenshot is a whole redraw, so a whole-game test never sees a picture left stale
// by a partial one; these games run with the pixel check on, which holds the window's pixels
// after every partial redraw (the kept list and its damage, as the window gets them) against
// a whole redraw of the same list, and every kept list against a fresh walk of the scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

using nlohmann::json;

class PartialRedraws : public gamerun::GameFolder {
protected:
    PartialRedraws() : GameFolder("e2e-redraws-") {}

    // Runs the script with the pixel check; the number of partial redraws it compared.
    long long played(const std::string& script, const std::string& extra = "") {
        int rc = runGame("script.txt", script,
                         "--host http://127.0.0.1:9 --dump '" + (dir / "end.json").string() + "' " + extra, "pixels");
        std::string out = output();
        EXPECT_EQ(rc, 0) << out;
        EXPECT_EQ(out.find("drawing check failed"), std::string::npos) << out;
        std::smatch m;
        if (!std::regex_search(out, m, std::regex("drawing check: ([0-9]+) partial redraws"))) return 0;
        return std::stoll(m[1]);
    }
    json dump() { return json::parse(gamerun::readText(dir / "end.json")); }
};

TEST_F(PartialRedraws, TheTutorialADailyAndAPlayedBoardRedrawInPartsAsAWholeRedrawWould) {
    auto tap = [](std::pair<int, int> c) {
        return "tapcell " + std::to_string(c.first) + " " + std::to_string(c.second) + "\nwait 20\n";
    };
    {
        SCOPED_TRACE("the tutorial");
        EXPECT_GT(played("wait 200\n" + gamerun::tutorialScript()), 100);
    }
    {
        // After the tutorial (the same store): today's daily from home, a cell tapped, won,
        // and back home through the level's end.
        SCOPED_TRACE("a daily");
        EXPECT_GT(played("wait 200\npress Canvas/UIHome/DailyBtnPlay\nwait 60\ntapcell 0 0\nwait 20\n"
                         "solve\nwait 400\npress Canvas/UILevelComplete/btnHome\nwait 360\n"),
                  100);
    }
    // The board as it starts, for its cells; then played: reveals, a mistake, the rest solved.
    ASSERT_EQ(runGame("look.txt", "wait 2\n",
                      "--host http://127.0.0.1:9 --start-board 1 --dump '" + (dir / "end.json").string() + "'"),
              0)
        << output();
    const json board = dump()["board"];
    auto filled = gamerun::openCells(board, 2), empty = gamerun::openCells(board, 1);
    ASSERT_GE(filled.size(), 5u);
    ASSERT_FALSE(empty.empty());
    std::string moves = "wait 2\n";
    for (size_t i = 0; i < 5; ++i) moves += tap(filled[i]);
    moves += tap(empty[0]);  // a life goes
    moves += "solve\nwait 120\n";
    SCOPED_TRACE("a played board");
    EXPECT_GT(played(moves, "--start-board 1"), 50);
}

}  // namespace
