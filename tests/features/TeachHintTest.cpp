// TeachHintTest.cpp: the teaching hint names the line where line logic fixes the most cells
// and exactly the cells that follow, as a brute-force line solver finds them; it costs one
// hint and never a life, and falls back to the ordinary hint where no line gives a cell.
#include <gtest/gtest.h>

#include <random>

#include "features/FeaturesFixture.h"
#include "game/TeachHint.h"

namespace {

// Every filling of the line that has the clue's runs and agrees with the shown cells
// (0 unknown, 1 empty, 2 filled); a cell follows when all of them agree on it.
std::vector<int> bruteForceLine(const std::vector<int>& clue, const std::vector<int>& shown) {
    const int n = static_cast<int>(shown.size());
    std::vector<int> agreed(n, -1);  // -1 no filling yet, 0 disagree, 1 empty, 2 filled
    for (uint32_t bits = 0; bits < (1u << n); ++bits) {
        std::vector<int> runs;
        int run = 0;
        bool fits = true;
        for (int j = 0; j < n && fits; ++j) {
            const bool f = bits >> j & 1u;
            if ((shown[j] == 2 && !f) || (shown[j] == 1 && f)) fits = false;
            if (f) ++run;
            if ((!f || j == n - 1) && run > 0) runs.push_back(run), run = 0;
        }
        if (!fits || runs != clue) continue;
        for (int j = 0; j < n; ++j) {
            const int v = (bits >> j & 1u) ? 2 : 1;
            agreed[j] = agreed[j] == -1 ? v : agreed[j] == v ? v : 0;
        }
    }
    std::vector<int> out(n, 0);
    for (int j = 0; j < n; ++j)
        if (shown[j] == 0 && agreed[j] > 0) out[j] = agreed[j];
    return out;
}

TeachHint::Hint bruteForceHint(int n, const std::vector<int>& sol, const std::vector<int>& type) {
    TeachHint::Hint best;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < n; ++k) {
            std::vector<int> clue, shown(n);
            int run = 0;
            for (int j = 0; j < n; ++j) {
                const size_t i = pass == 0 ? static_cast<size_t>(k) * n + j : static_cast<size_t>(j) * n + k;
                shown[j] = type[i];
                if (sol[i] == 2) ++run;
                if ((sol[i] != 2 || j == n - 1) && run > 0) clue.push_back(run), run = 0;
            }
            const std::vector<int> follows = bruteForceLine(clue, shown);
            TeachHint::Hint h;
            h.row = pass == 0;
            h.index = k;
            for (int j = 0; j < n; ++j)
                if (follows[j]) {
                    h.cells.emplace_back(pass == 0 ? k : j, pass == 0 ? j : k);
                    h.values.push_back(follows[j]);
                }
            if (h.cells.size() > best.cells.size()) best = h, best.found = true;
        }
    return best;
}

TEST(TeachHintRule, MatchesABruteForceLineSolverOnBoardsAndPartialStates) {
    std::mt19937 rng(7);
    int compared = 0, found = 0;
    for (int n : {5, 10, 15})
        for (int density : {25, 50, 70})
            for (int reveal : {0, 30, 60, 90}) {
                std::vector<int> sol(n * n), type(n * n);
                for (auto& v : sol) v = static_cast<int>(rng() % 100) < density ? 2 : 1;
                // What a player may have on the board: cells shown as they are, some crossed.
                for (int i = 0; i < n * n; ++i)
                    if (static_cast<int>(rng() % 100) < reveal) type[i] = sol[i];
                const TeachHint::Hint got = TeachHint::find(n, sol, type);
                const TeachHint::Hint want = bruteForceHint(n, sol, type);
                const std::string at = "n " + std::to_string(n) + ", density " + std::to_string(density) +
                                       ", shown " + std::to_string(reveal) + "%";
                ASSERT_EQ(got.found, want.found) << at;
                ++compared;
                if (!want.found) continue;
                ++found;
                EXPECT_EQ(got.row, want.row) << at;
                EXPECT_EQ(got.index, want.index) << at;
                EXPECT_EQ(got.cells, want.cells) << at;
                EXPECT_EQ(got.values, want.values) << at;
                for (size_t i = 0; i < got.cells.size(); ++i)
                    EXPECT_EQ(got.values[i], sol[got.cells[i].first * n + got.cells[i].second]) << at;
            }
    EXPECT_GT(found, compared / 2) << "the table should mostly hold boards with a deduction";
}

TEST(TeachHintRule, NoLineGivesACellOnALatinPattern) {
    // One filled cell in every row and column: each clue is a single 1, which fixes nothing.
    const int n = 5;
    std::vector<int> sol(n * n, 1), type(n * n, 0);
    for (int r = 0; r < n; ++r) sol[r * n + (r * 2) % n] = 2;
    EXPECT_FALSE(TeachHint::find(n, sol, type).found);
    EXPECT_FALSE(bruteForceHint(n, sol, type).found);
}

class TeachHintGame : public featuretest::FeaturesFixture {};

TEST_F(TeachHintGame, CostsOneHintShowsTheLineAndGoesOutAsThePlayerMarksIt) {
    load();
    useBasePicture({"##...", "#.#..", "#####", "...#.", "#...#"});
    ASSERT_TRUE(start(0));
    EXPECT_TRUE(snap("teachHint").is_null());
    ASSERT_EQ(board->teachPrompt(), GameControl::TeachResult::Shown);
    EXPECT_EQ(board->promptNumber, 2);
    EXPECT_EQ(board->life, 3);
    const nlohmann::json hint = snap("teachHint");
    EXPECT_EQ(hint["line"], "row");
    EXPECT_EQ(hint["index"], 2);  // the full row
    EXPECT_EQ(hint["cells"].size(), 5u);
    EXPECT_TRUE(cell(2, 3)->teachFill->activeSelf());
    EXPECT_TRUE(cell(2, 3)->teachLine->activeSelf());
    EXPECT_EQ(countType(2), 0) << "the hint shows; the player marks";

    for (int c = 0; c < 4; ++c) tap(2, c);
    EXPECT_FALSE(cell(2, 0)->teachFill->activeSelf());
    EXPECT_TRUE(cell(2, 4)->teachFill->activeSelf());
    tap(2, 4);
    EXPECT_TRUE(snap("teachHint").is_null());
    EXPECT_FALSE(cell(2, 4)->teachLine->activeSelf());
    EXPECT_EQ(board->life, 3);
}

TEST_F(TeachHintGame, FallsBackToTheOrdinaryHintAndWithoutHintsAsksForOne) {
    load();
    useBasePicture({"#....", "..#..", "....#", ".#...", "...#."});
    ASSERT_TRUE(start(0));
    EXPECT_EQ(board->teachPrompt(), GameControl::TeachResult::Fallback);
    EXPECT_TRUE(board->canTip);
    EXPECT_EQ(board->promptNumber, 3) << "the ordinary hint is paid when it reveals a cell";
    tap(0, 3);  // the armed hint reveals the tapped cell
    EXPECT_EQ(board->promptNumber, 2);
    EXPECT_EQ(board->life, 3);

    board->promptNumber = 0;
    board->btnright();
    EXPECT_EQ(board->teachPrompt(), GameControl::TeachResult::NoHints);
    frames(30);
    EXPECT_TRUE(dialogOpen("UiRelife"));
    EXPECT_EQ(board->life, 3);
}

}  // namespace
