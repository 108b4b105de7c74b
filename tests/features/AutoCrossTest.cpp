// AutoCrossTest.cpp: the option crosses exactly the still-blank cells of finished lines,
// never a filled cell, never at the cost of a life, and only when it is on.
#include <gtest/gtest.h>

#include <set>

#include "features/FeaturesFixture.h"
#include "game/AutoCross.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Grids drawn top row first: solution '#' filled '.' empty; state 'F' filled shown, 'x' marked.
struct Grids {
    std::vector<int> solution, type;
};
Grids grids(const std::vector<std::string>& solTop, const std::vector<std::string>& shownTop) {
    const int n = static_cast<int>(solTop.size());
    Grids g{std::vector<int>(n * n), std::vector<int>(n * n)};
    for (int row = 0; row < n; ++row)
        for (int c = 0; c < n; ++c) {
            const int r = n - 1 - row, i = r * n + c;
            g.solution[i] = solTop[row][c] == '#' ? 2 : 1;
            g.type[i] = shownTop[row][c] == 'F' ? 2 : shownTop[row][c] == 'x' ? 1 : 0;
        }
    return g;
}

TEST(AutoCrossRule, CrossesTheBlankCellsOfFinishedLinesOnly) {
    const std::vector<std::string> sol = {"##...", "#.#..", ".....", "...#.", "#...#"};
    struct Case {
        const char* what;
        std::vector<std::string> shown;
        Cells expected;  // (row from the bottom, column)
    };
    const Case cases[] = {
        // The middle row has no runs: it is finished from the start.
        {"nothing shown", {".....", ".....", ".....", ".....", "....."}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        // The top row and column 1 (whose one run is in the top row) finish together; a crossed
        // cell stays as it is.
        {"a row", {"FF...", ".....", "..x..", ".....", "....."},
         {{4, 2}, {4, 3}, {4, 4}, {3, 1}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {2, 3}, {2, 4}}},
        {"a column", {"F....", "F....", ".....", ".....", "F...."}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"a row and a column at once", {".....", ".....", ".....", ".....", "F...F"},
         {{0, 1}, {0, 2}, {0, 3}, {4, 4}, {3, 4}, {1, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"both, crossing cells once", {"FF...", "F.F..", ".....", "...F.", "F...F"},
         {{4, 2}, {4, 3}, {4, 4}, {3, 1}, {3, 3}, {3, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
          {1, 0}, {1, 1}, {1, 2}, {1, 4}, {0, 1}, {0, 2}, {0, 3}}},
    };
    for (const auto& c : cases) {
        Grids g = grids(sol, c.shown);
        const auto got = AutoCross::cellsToCross(5, g.solution, g.type);
        EXPECT_EQ(Cells(got.begin(), got.end()), c.expected) << c.what;
        EXPECT_EQ(got.size(), Cells(got.begin(), got.end()).size()) << c.what << ": a cell named twice";
        for (auto [r, col] : got) EXPECT_EQ(g.solution[r * 5 + col], 1) << c.what << ": a filled cell crossed";
    }
}

class AutoCrossGame : public featuretest::FeaturesFixture {
protected:
    void SetUp() override {
        load();
        useBasePicture({"##...", "#.#..", "#####", "...#.", "#...#"});
        ASSERT_TRUE(start(0));
    }
    Cells blanks() {
        Cells out;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (cell(r, c)->type == 0) out.insert({r, c});
        return out;
    }
};

TEST_F(AutoCrossGame, OffByDefaultAndThenCrossesAsLinesFinish) {
    EXPECT_FALSE(snap("autoCross").get<bool>());
    tap(4, 0);
    tap(4, 1);  // the top row is finished, and nothing is crossed
    EXPECT_EQ(markedCells(), Cells{});

    stats().SetAutoCross(true);
    EXPECT_EQ(prefs.GetString("PlayOptionsSave"), R"({"autoCross":true})");
    tap(3, 0);  // column 0's runs are not all shown yet; the top row catches up now
    EXPECT_EQ(markedCells(), (Cells{{4, 2}, {4, 3}, {4, 4}}));
    tap(2, 0);
    tap(0, 0);  // column 0 finished: its one empty cell is crossed
    EXPECT_EQ(markedCells(), (Cells{{4, 2}, {4, 3}, {4, 4}, {1, 0}}));
    EXPECT_EQ(board->life, 3);
    frames(30);  // the crosses have grown in and stay
    EXPECT_EQ(cell(1, 0)->wrongBlock->localScale.get().x, 1.0f);
    EXPECT_TRUE(cell(1, 0)->wrongBlock->activeSelf());
}

TEST_F(AutoCrossGame, OnThroughoutEveryEmptyCellEndsCrossed) {
    stats().SetAutoCross(true);
    solveAll();
    EXPECT_TRUE(board->starFade);
    Cells empty;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (cell(r, c)->solution == 1) empty.insert({r, c});
    EXPECT_EQ(markedCells(), empty);
    EXPECT_EQ(board->life, 3);
}

TEST_F(AutoCrossGame, TheLastMoveOfABoardCrossesNothing) {
    // Every filled cell but the last, with the option off; then the option goes on and the
    // last move solves the board: the colour reveal follows, with no crosses drawn over it.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{4, 0}, {4, 1}, {3, 0}, {3, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3},
                                                        {2, 4}, {1, 3}, {0, 0}})
        tap(r, c);
    stats().SetAutoCross(true);
    Cells before = blanks();
    before.erase({0, 4});
    ASSERT_FALSE(before.empty());
    tap(0, 4);
    EXPECT_TRUE(board->starFade);
    EXPECT_EQ(blanks(), before);
    EXPECT_EQ(markedCells(), Cells{});
}

}  // namespace
