// SetupTest.cpp: level tracks and their wrap limits, pre-marking, resuming, the colour
// reveal, the level-complete grid and bad catalogue data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "BoardFixture.h"
#include "support/BoardScenarios.h"
#include "platform/Random.h"

namespace boardtest {
namespace {

TEST_F(BoardFixture, TracksPlayTheirLevelWrapAtTheirLimitsAndAdvance) {
    boardscenarios::tracksPlayTheirLevelWrapAtTheirLimitsAndAdvance(
        *this, [&] { calls.asked.clear(); },
        [&] {
            EXPECT_EQ(calls.count("levelComplete"), 1);
            EXPECT_EQ(calls.pictureRows, board->rowIndex);
            EXPECT_EQ(calls.picture.size(), static_cast<size_t>(board->rowIndex * board->colIndex));
        });
}

TEST_F(BoardFixture, FirstEasyLevelsStartWithHalfTheirEmptyCellsMarkedTheSameEachTime) {
    load();
    auto marked = [&] {
        std::set<std::pair<int, int>> out;
        for (int r = 0; r < board->rowIndex; ++r)
            for (int c = 0; c < board->colIndex; ++c)
                if (cell(r, c)->type == 1) out.insert({r, c});
        return out;
    };
    GameUser::Instance.Record[1] = 2;
    ASSERT_TRUE(start(1));
    const int empty = static_cast<int>(std::count(board->useDate.begin(), board->useDate.end(), 1));
    auto first = marked();
    EXPECT_EQ(static_cast<int>(first.size()), empty / 2);
    for (auto [r, c] : first) EXPECT_EQ(cell(r, c)->solution, 1);
    // They are the ones a generator seeded with 100 picks, one uniform choice after another,
    // from the empty cells listed row by row.
    std::vector<std::pair<int, int>> pool;
    for (int r = 0; r < board->rowIndex; ++r)
        for (int c = 0; c < board->colIndex; ++c)
            if (cell(r, c)->solution == 1) pool.push_back({r, c});
    platform::Pcg32 seeded(100);
    std::set<std::pair<int, int>> picked;
    for (int k = 0; k < empty / 2; ++k) {
        const int i = seeded.range(0, static_cast<int>(pool.size()));
        picked.insert(pool[i]);
        pool.erase(pool.begin() + i);
    }
    EXPECT_EQ(first, picked);
    board->CleabBoard();
    board->ClearTip();
    ASSERT_TRUE(start(1));
    EXPECT_EQ(marked(), first);

    for (auto [d, lv] : {std::pair{1, 4}, std::pair{2, 21}, std::pair{3, 0}}) {
        board->CleabBoard();
        board->ClearTip();
        GameUser::Instance.Record[d] = lv;
        ASSERT_TRUE(start(d));
        EXPECT_EQ(countType(1), 0) << d << "/" << lv;
    }
}

TEST_F(BoardFixture, ResumeRestoresFilledCellsLivesAndHintsButNotCrosses) {
    boardscenarios::resumeRestoresFilledCellsLivesAndHintsButNotCrosses(*this, [&] {
        EXPECT_EQ(calls.hints, 0);
        EXPECT_EQ(calls.asked.back(), "livesShown 1");
    });
}

TEST_F(BoardFixture, AResumedBoardsCluesShowWhatItsRestoredCellsFinishWithoutAFlash) {
    load();
    // Bottom row 0 "####." and top row 4 "##...": restoring row 0 and (4, 0) finishes row 0,
    // the empty rows and columns 0, 2, 3 and 4; column 1 keeps its top run open.
    useBasePicture({"##...", ".....", ".....", ".....", "####."});
    GameUser& u = GameUser::Instance;
    u.LastLife = 3;
    u.LastTip = 3;
    u.Data = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {4, 0}};
    board->LstCentertainTotal(0, 5);
    ASSERT_TRUE(board->boardBuilt());
    auto labelColour = [](ClueView* clue, size_t k) {
        return clue->listText.at(k)->GetComponent<engine::TextMesh>()->color.get();
    };
    const struct {
        const char* what;
        ClueView* clue;
        bool finished;
    } lines[] = {
        {"row 0", board->tipnorth[0], true},      {"row 2, empty", board->tipnorth[2], true},
        {"row 4", board->tipnorth[4], false},     {"column 0", board->crosslist[0], true},
        {"column 1", board->crosslist[1], false}, {"column 3", board->crosslist[3], true},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        EXPECT_EQ(line.clue->colorIsEnd, line.finished);
        if (line.finished && !line.clue->listText.empty()) {
            EXPECT_EQ(labelColour(line.clue, 0), ClueView::kCompleteText);
        }
    }
    // Column 1's bottom run is solved: its number is dimmed, the open one above it is not.
    EXPECT_EQ(labelColour(board->crosslist[1], 0), ClueView::kSolvedRun);
    EXPECT_NE(labelColour(board->crosslist[1], 1), ClueView::kSolvedRun);
    // The flash and its sound belong to the move that finished a line, in the run it was made.
    EXPECT_EQ(std::count(audio.effects.begin(), audio.effects.end(), "se_blockani.mp3"), 0);
}

TEST_F(BoardFixture, ResumedBoardPlaysTheSavedLevelWithThatLevelsOwnPreMarks) {
    load();
    GameUser::Instance.Record[1] = 2;
    ASSERT_TRUE(start(1));
    const auto fresh = markedCells();
    ASSERT_FALSE(fresh.empty());
    tearDown();
    // Leaves both the record and the board at level 0, so a resume that took its level or marks
    // from either, and not from the argument, would give the wrong result.
    GameUser::Instance.Record[1] = 0;
    ASSERT_TRUE(start(1));  // the board's level is now 0
    tearDown();
    GameUser::Instance.LastLife = 3;
    GameUser::Instance.LastTip = 3;
    board->LstCentertainTotal(1, 4);
    EXPECT_EQ(board->level, 4);
    EXPECT_TRUE(markedCells().empty());  // level 4 is past the pre-marked levels
    EXPECT_EQ(eventIds("progression").back(), "L100004");
    tearDown();
    // Level 2 has to give the same marks when resumed as it did on the ordinary start at the top.
    board->LstCentertainTotal(1, 2);
    EXPECT_EQ(markedCells(), fresh);
}

TEST_F(BoardFixture, ResumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange) {
    // The board hands the screens the stored lives as they are; they show them as 0 to 3 hearts.
    boardscenarios::resumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange(
        *this, [&](int stored) { EXPECT_EQ(calls.asked.back(), "livesShown " + std::to_string(stored)); });
}

TEST_F(BoardFixture, StartingABoardOverOneOnShowReturnsItsCellsAndCluesToThePools) {
    load();
    ASSERT_TRUE(start(3));
    // The second start comes with no clearing in between, so the start itself has to give back the
    // 225 cells and 30 clues of the larger board.
    ASSERT_TRUE(start(0));
    int cells = 0, clues = 0;
    for (size_t i = 0; i < board->gameObject()->childCount(); ++i) {
        engine::GameObject* child = board->gameObject()->child(i);
        cells += child->GetComponent<Blocks>() != nullptr;
        clues += child->GetComponent<Tip>() || child->GetComponent<TipNorth>();
    }
    EXPECT_EQ(cells, 25);  // nothing of the 15-by-15 board stays on it
    // Five column clues and five row clues.
    EXPECT_EQ(clues, 10);
    EXPECT_EQ(board->crosslist.size(), 5u);
    EXPECT_TRUE(board->Line[0]->activeSelf());
    EXPECT_FALSE(board->Line[2]->activeSelf());
}

TEST_F(BoardFixture, ColourRevealGoesRingByRingFromTheLastMove) {
    boardscenarios::colourRevealGoesRingByRingFromTheLastMove(*this, [&] {
        ASSERT_EQ(calls.count("levelComplete"), 1);
        EXPECT_EQ(calls.picture.size(), 25u);
        EXPECT_EQ(calls.picture[0], (engine::Color{40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}));
        EXPECT_EQ(calls.caption, "(Base 5X5)");
    });
}

TEST_F(BoardFixture, RevealFromACornerTakesTheRingDelayOfTheBoardSizeThenOpensTheLevelComplete) {
    boardscenarios::revealFromACornerTakesTheRingDelayOfTheBoardSize(
        *this, [&] { calls.asked.clear(); },
        [&](const char* label) {
            EXPECT_EQ(calls.count("levelComplete"), 1);
            EXPECT_EQ(calls.caption, label);
        });
}

TEST_F(BoardFixture, ADailyWinGoesToTheCalendarThroughTheScreensAndAResumeHandsTheDailyFlagBack) {
    load();
    GameUser::Instance.everyLevel = 37;
    calls.daily = true;  // as the calendar's start sets it
    ASSERT_TRUE(start(4));
    ASSERT_EQ(board->level, 37);
    solveAll();
    EXPECT_EQ(calls.dailyWins, std::vector<int>{37});
    framesUntilRevealed();
    calls.daily = false;
    ASSERT_TRUE(start(1));
    solveAll();
    EXPECT_EQ(calls.dailyWins.size(), 1u) << "a board that is not the daily's records no medal";
    framesUntilRevealed();

    for (bool daily : {true, false}) {
        GameUser::Instance.lastDaily = daily;
        calls.daily = !daily;
        board->LstCentertainTotal(4, 37);
        EXPECT_EQ(calls.daily, daily);
        tearDown();
    }
}

TEST_F(BoardFixture, BadCatalogueDataLeavesTheBoardUnstartedWithAnError) {
    boardscenarios::badCatalogueDataLeavesTheBoardUnstartedWithAnError(
        *this, [&] { EXPECT_EQ(calls.count("boardStarted"), 0); });
}

}  // namespace
}  // namespace boardtest
