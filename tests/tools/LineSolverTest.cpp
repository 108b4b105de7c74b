// LineSolverTest.cpp: the line solver's deductions, its verdicts and its clues.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/LineSolver.h"

namespace {

using Cell = LineSolver::Cell;

// '#' filled, '.' empty, '?' unknown.
std::vector<Cell> lineOf(const std::string& text) {
    std::vector<Cell> line;
    for (char ch : text) line.push_back(ch == '#' ? Cell::Filled : ch == '.' ? Cell::Empty : Cell::Unknown);
    return line;
}

std::string textOf(const std::vector<Cell>& line) {
    std::string text;
    for (Cell c : line) text += c == Cell::Filled ? '#' : c == Cell::Empty ? '.' : '?';
    return text;
}

std::vector<bool> gridOf(const std::vector<std::string>& rows) {
    std::vector<bool> grid;
    for (const auto& row : rows)
        for (char ch : row) grid.push_back(ch == '#');
    return grid;
}

TEST(LineSolver, RunsAreListedFirstIndexFirst) {
    EXPECT_EQ(LineSolver::runs({false, false, true, false, true, true, true}), (LineSolver::Clue{1, 3}));
    EXPECT_EQ(LineSolver::runs({true, true, false, true}), (LineSolver::Clue{2, 1}));
    EXPECT_EQ(LineSolver::runs({false, false}), LineSolver::Clue{});
}

TEST(LineSolver, CluesOfAGridFollowRowsAndColumns) {
    const auto grid = gridOf({"##.", "..#"});
    EXPECT_EQ(LineSolver::rowClues(grid, 2, 3), (std::vector<LineSolver::Clue>{{2}, {1}}));
    EXPECT_EQ(LineSolver::columnClues(grid, 2, 3), (std::vector<LineSolver::Clue>{{1}, {1}, {1}}));
}

TEST(LineSolver, SolveLineDeducesWhatEveryPlacementAgreesOn) {
    struct Case {
        LineSolver::Clue clue;
        std::string before, after;
    };
    const std::vector<Case> cases = {
        {{3}, "?????", "??#??"},  // overlap of the only placements
        {{5}, "?????", "#####"},      {{}, "????", "...."},
        {{1, 1}, "???", "#.#"},       {{2}, "?#???", "?#?.."},  // a known cell pins the run near it
        {{2, 1}, "???.#", "?#?.#"},                             // the last run is pinned, the first overlaps itself
        {{1}, "#????", "#...."},                                // the run is used up, the rest is empty
        {{1, 3}, "?.????", "#.?##?"},
    };
    for (const auto& c : cases) {
        auto line = lineOf(c.before);
        ASSERT_TRUE(LineSolver::solveLine(c.clue, line)) << c.before;
        EXPECT_EQ(textOf(line), c.after) << "clue of " << c.clue.size() << " runs on " << c.before;
    }
}

TEST(LineSolver, SolveLineRejectsLinesNoPlacementFits) {
    struct Case {
        LineSolver::Clue clue;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{3}, "#.#??"}, {{6}, "?????"}, {{}, "??#"}, {{1, 1}, "??"}, {{2}, "#.#.#"}, {{1}, "##???"},
    };
    for (const auto& c : cases) {
        auto line = lineOf(c.line);
        EXPECT_FALSE(LineSolver::solveLine(c.clue, line)) << c.line;
    }
}

TEST(LineSolver, SolvesAUniquePictureAndCountsPasses) {
    const auto grid = gridOf({".#.#.", "#####", "#####", ".###.", "..#.."});
    const auto result = LineSolver::solve(LineSolver::rowClues(grid, 5, 5), LineSolver::columnClues(grid, 5, 5));
    ASSERT_EQ(result.outcome, LineSolver::Outcome::Solved);
    EXPECT_EQ(result.unknown, 0);
    EXPECT_GE(result.passes, 2);  // the first pass cannot know yet that nothing changed
    for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(result.cells[i] == Cell::Filled, grid[i]) << i;
}

TEST(LineSolver, LeavesAmbiguousCellsUnknown) {
    // Two diagonals share every clue: no line can tell them apart.
    const auto result = LineSolver::solve({{1}, {1}}, {{1}, {1}});
    EXPECT_EQ(result.outcome, LineSolver::Outcome::Stuck);
    EXPECT_EQ(result.unknown, 4);
}

TEST(LineSolver, ReportsCluesThatAdmitNoGrid) {
    // The rows ask for three filled cells, the columns for one.
    const auto result = LineSolver::solve({{2}, {1}}, {{1}, {}});
    EXPECT_EQ(result.outcome, LineSolver::Outcome::Contradiction);
}

// Whatever it deduces must hold in the grid the clues came from: a solver that guesses or
// drops a placement would, sooner or later, fix a cell the wrong way on a random picture.
TEST(LineSolver, DeductionsAreSoundOnRandomPictures) {
    std::mt19937 random(7);
    int solved = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 4 + trial % 9;
        std::vector<bool> grid(static_cast<size_t>(n * n));
        const unsigned density = 35 + random() % 40;
        for (size_t i = 0; i < grid.size(); ++i) grid[i] = random() % 100 < density;
        const auto result = LineSolver::solve(LineSolver::rowClues(grid, n, n), LineSolver::columnClues(grid, n, n));
        ASSERT_NE(result.outcome, LineSolver::Outcome::Contradiction) << "trial " << trial;
        for (size_t i = 0; i < grid.size(); ++i) {
            if (result.cells[i] == Cell::Unknown) continue;
            ASSERT_EQ(result.cells[i] == Cell::Filled, grid[i]) << "trial " << trial << " cell " << i;
        }
        if (result.outcome == LineSolver::Outcome::Solved) ++solved;
    }
    EXPECT_GT(solved, 50);  // the sample must exercise complete solves too
}

}  // namespace
