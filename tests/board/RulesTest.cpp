// RulesTest.cpp: the board's rules as tables, with no scene behind them.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/BoardRules.h"

using namespace BoardRules;

// Checks the pure functions of BoardRules against tables of inputs and expected results: board
// sizes, level wrapping, wrong moves, stroke locking, runs, finished lines, reveal rings and
// pre-marks. No board is built, so each row states a rule completely, and the failure text prints
// the inputs that identify the row. Cell solutions and types are small integers that the functions
// share: 2 is filled in both, 1 is an empty solution or a marked cell, and type 0 is blank.
TEST(BoardRulesTest, EveryDifficultyHasItsBoardSizeFrameAndRevealPace) {
    // Difficulties 7 and -1 lie outside the known range and still get an entry, the 15-by-15 one,
    // so sizeFor has an answer for them too.
    struct Case {
        int difficulty, n, frame;
        float fade;
    } cases[] = {{0, 5, 0, 0.06f},  {1, 10, 1, 0.04f}, {2, 10, 1, 0.04f}, {3, 15, 2, 0.02f},
                 {4, 15, 2, 0.02f}, {7, 15, 2, 0.02f}, {-1, 15, 2, 0.02f}};
    for (const Case& k : cases) {
        const BoardSize& s = sizeFor(k.difficulty);
        EXPECT_EQ(s.n, k.n) << k.difficulty;
        EXPECT_EQ(s.frame, k.frame) << k.difficulty;
        EXPECT_FLOAT_EQ(s.fadeColorTime, k.fade) << k.difficulty;
    }
    EXPECT_STREQ(sizeFor(2).label, "(Base 10X10)");
}

// A track's last level is still played and the next one falls back to 0: 360 stays 360 on
// difficulty 1, while 361 gives 0. It is a reset and not a remainder, since 500 on difficulty 2
// also gives 0. Difficulties 4 and 5 return the stored level unchanged.
TEST(BoardRulesTest, TracksWrapToTheirFirstLevelPastTheirEndAndDailyNeverWraps) {
    struct Case {
        int difficulty, stored, played;
    } cases[] = {{0, 8, 8},   {0, 9, 0},     {1, 360, 360}, {1, 361, 0},   {2, 361, 0},
                 {2, 500, 0}, {3, 160, 160}, {3, 161, 0},   {4, 366, 366}, {5, 999, 999}};
    for (const Case& k : cases)
        EXPECT_EQ(wrapLevel(k.difficulty, k.stored), k.played) << k.difficulty << "/" << k.stored;
    EXPECT_EQ(levelStep(0), 1);
    EXPECT_EQ(levelStep(1), 2);
    EXPECT_EQ(levelStep(3), 2);
}

// Mode 2 fills and mode 1 marks. Filling an empty cell is wrong, as is marking a filled one,
// unless the cell already shows its right state: marking a cell that is already filled costs
// nothing.
TEST(BoardRulesTest, AMoveIsWrongOnlyWhenTheModeMissesAndTheCellDoesNotShowItsSolution) {
    struct Case {
        int solution, type, mode;
        bool wrong;
    } cases[] = {
        {kSolutionFilled, kTypeBlank, 2, false},  {kSolutionEmpty, kTypeBlank, 2, true},
        {kSolutionEmpty, kTypeMarked, 2, false},  // already marked: a fill over it costs nothing
        {kSolutionEmpty, kTypeBlank, 1, false},   {kSolutionFilled, kTypeBlank, 1, true},
        {kSolutionFilled, kTypeFilled, 1, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(moveIsWrong(k.solution, k.type, k.mode), k.wrong) << k.solution << k.type << k.mode;
}

// Once locked, a step keeps the stroke's own row or column and takes the other coordinate from the
// finger. With a Row lock from (2, 3), a finger at (5, 7) gives (2, 7), but (5, 3) projects back
// onto the start cell and so moves nothing.
TEST(BoardRulesTest, TheFirstStepOfAStrokeLocksItToItsLineAndLaterStepsStayOnIt) {
    struct Case {
        DragLock lock;
        int r, c;  // under the finger; the stroke began on (2, 3)
        bool moves;
        DragLock after;
        int tr, tc;
    } cases[] = {
        {DragLock::None, 2, 5, true, DragLock::Row, 2, 5},      {DragLock::None, 6, 3, true, DragLock::Column, 6, 3},
        {DragLock::None, 4, 4, false, DragLock::None, 0, 0},  // diagonal: nothing yet
        {DragLock::Row, 5, 7, true, DragLock::Row, 2, 7},     // finger off the row: projected
        {DragLock::Row, 5, 3, false, DragLock::Row, 0, 0},    // straight along the start column
        {DragLock::Column, 0, 9, true, DragLock::Column, 0, 3}, {DragLock::Column, 2, 9, false, DragLock::Column, 0, 0},
    };
    for (const Case& k : cases) {
        DragStep s = dragStep(k.lock, 2, 3, k.r, k.c);
        EXPECT_EQ(s.moves, k.moves) << k.r << "," << k.c;
        EXPECT_EQ(s.lock, k.after) << k.r << "," << k.c;
        // The target is compared just for steps that move; the zeros in the other rows are
        // fillers.
        if (k.moves) {
            EXPECT_EQ(std::pair(s.r, s.c), std::pair(k.tr, k.tc)) << k.r << "," << k.c;
        }
    }
}

// In 1, 2, 2, 1, 2 the filled cells are 1, 2 and 4, giving lengths 2 and 1. Within a run the
// positions go downwards, so the first run is listed as 2, 1.
TEST(BoardRulesTest, RunsListTheirLengthsInLineOrderAndTheirCellsLastFirst) {
    Runs mixed = runsOf({1, 2, 2, 1, 2});
    EXPECT_EQ(mixed.lengths, (std::vector<int>{2, 1}));
    EXPECT_EQ(mixed.positions, (std::vector<std::vector<int>>{{2, 1}, {4}}));
    EXPECT_TRUE(runsOf({1, 1, 1}).lengths.empty());
    Runs full = runsOf({2, 2, 2});
    EXPECT_EQ(full.lengths, (std::vector<int>{3}));
    EXPECT_EQ(full.positions[0], (std::vector<int>{2, 1, 0}));

    // Positions 1 and 2 show filled, which solves the first run; position 4 is still blank, so the
    // second is unsolved.
    std::vector<int> types{kTypeBlank, kTypeFilled, kTypeFilled, kTypeMarked, kTypeBlank};
    auto typeAt = [&](int p) { return types[p]; };
    EXPECT_TRUE(runSolved(mixed.positions[0], typeAt));
    EXPECT_FALSE(runSolved(mixed.positions[1], typeAt));
}

TEST(BoardRulesTest, ALineIsFinishedOnceNoFilledCellIsBlankAndTheBoardOnceAllShowFilled) {
    using Cell = std::pair<int, int>;  // solution, type
    auto line = [](std::vector<Cell> cells) {
        return lineFinished(static_cast<int>(cells.size()), [&](int k) { return cells[k]; });
    };
    EXPECT_FALSE(line({{2, 2}, {1, 0}, {2, 0}}));
    EXPECT_TRUE(line({{2, 2}, {1, 0}, {1, 1}}));  // empty cells need no mark

    struct Piece {
        int solution, type;
    };
    // Owns the pieces whose raw pointers grid hands out, so they stay valid after the lambda
    // returns.
    std::vector<std::unique_ptr<Piece>> owned;
    auto grid = [&](std::vector<std::vector<Piece>> rows) {
        std::vector<std::vector<Piece*>> out;
        for (auto& r : rows) {
            out.emplace_back();
            for (auto& p : r) out.back().push_back(owned.emplace_back(std::make_unique<Piece>(p)).get());
        }
        return out;
    };
    EXPECT_TRUE(isFinish(grid({{{2, 2}, {1, 0}}, {{1, 1}, {2, 2}}})));
    // The last cell should be filled but is marked, and a mark does not count towards finishing
    // the board.
    EXPECT_FALSE(isFinish(grid({{{2, 2}, {1, 0}}, {{1, 1}, {2, 1}}})));
}

// A ring is the larger of the row and column distances: from (3, 3) to (0, 4) they are 3 and 1,
// which gives 3.
TEST(BoardRulesTest, RevealRingsSpreadSquarelyAndPremarksHalveTheEmptyCellsOfTheFirstEasyLevels) {
    EXPECT_EQ(revealRing(3, 3, 3, 3), 0);
    EXPECT_EQ(revealRing(3, 3, 0, 4), 3);
    EXPECT_EQ(revealRing(0, 0, 14, 2), 14);

    // Half is rounded down, so 11 empty cells give 5 marks. On difficulty 1, level 3 still gets
    // them and level 4 does not.
    struct Case {
        int difficulty, level, empty, marked;
    } cases[] = {{0, 0, 10, 5}, {1, 3, 11, 5}, {1, 4, 10, 0}, {2, 0, 10, 0}, {3, 0, 40, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(premarkCount(k.difficulty, k.level, k.empty), k.marked) << k.difficulty << "/" << k.level;

    // At (0, 0) the position cannot choose between row and column, so the last argument decides: 0
    // gives the row, 1 the column.
    struct Flash {
        int r, c, t;
        bool row;
    } flashes[] = {{4, 0, 0, true}, {0, 4, 0, false}, {0, 0, 0, true}, {0, 0, 1, false}};
    for (const Flash& f : flashes) EXPECT_EQ(flashesRow(f.r, f.c, f.t), f.row) << f.r << f.c << f.t;
    EXPECT_EQ(solutionFromRed(1), kSolutionEmpty);
    EXPECT_EQ(solutionFromRed(0), kSolutionFilled);
}
