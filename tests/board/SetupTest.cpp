// SetupTest.cpp: level tracks and their wrap limits, pre-marking, resuming, the colour
// reveal, the level-complete grid and bad catalogue data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

#include "BoardFixture.h"
#include "platform/Random.h"

namespace boardtest {
namespace {

struct TrackCase {
    int d;
    int stored;     // the track's entry before the board
    int plays;      // level played
    int afterward;  // the track's entry after solving it
};

TEST_F(BoardFixture, TracksPlayTheirLevelWrapAtTheirLimitsAndAdvance) {
    const TrackCase cases[] = {
        {2, 21, 21, 23}, {2, 23, 23, 25}, {1, 0, 0, 2},       {1, 362, 0, 364},
        {0, 8, 8, 9},    {0, 9, 0, 1},    {3, 160, 160, 162}, {3, 161, 0, 163},
    };
    load();
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{0, 0, 21, 0, 0}));  // a fresh player
    for (const TrackCase& t : cases) {
        calls.asked.clear();
        GameUser::Instance.Record[t.d] = t.stored;
        ASSERT_TRUE(start(t.d));
        EXPECT_EQ(board->level, t.plays) << t.d << "/" << t.stored;
        EXPECT_EQ(GameUser::Instance.LastLevel, t.plays);
        solveAll();
        EXPECT_TRUE(board->starFade);
        EXPECT_EQ(board->status, GameControl::PAUSE);
        framesUntilRevealed();
        EXPECT_EQ(GameUser::Instance.Record[t.d], t.afterward) << t.d << "/" << t.stored;
        EXPECT_EQ(calls.count("levelComplete"), 1);
        EXPECT_EQ(calls.pictureRows, board->rowIndex);
        EXPECT_EQ(calls.picture.size(), static_cast<size_t>(board->rowIndex * board->colIndex));
        EXPECT_FALSE(board->boardBuilt());
    }
    // The record that was saved is the one a restart reads.
    GameUser saved = GameUser::Instance;
    GameUser::ResetForTests();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance.Record, saved.Record);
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
    load();
    const std::vector<std::string> pic = {"##...", ".....", ".....", ".....", "####."};
    useBasePicture(pic);
    ASSERT_TRUE(start(0));
    tap(0, 0);
    tap(4, 1);
    board->btnwrong();
    tap(2, 2);
    GameUser::Instance.LastLife = 1;
    GameUser::Instance.LastTip = 0;
    GameUser::Instance.Data = {{0, 0}, {4, 1}};
    board->CleabBoard();
    board->ClearTip();

    board->LstCentertainTotal(0, 5);
    frames(30);
    EXPECT_EQ(board->level, 5);
    EXPECT_EQ(board->life, 1);
    EXPECT_EQ(board->promptNumber, 0);
    EXPECT_EQ(cell(0, 0)->type, 2);
    EXPECT_EQ(cell(4, 1)->type, 2);
    EXPECT_EQ(cell(2, 2)->type, 0);
    EXPECT_EQ(countType(2), 2);
    EXPECT_EQ(board->GameState, 2);
    EXPECT_EQ(calls.hints, 0);
    EXPECT_EQ(calls.asked.back(), "livesShown 1");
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
    board->LstCentertainTotal(1, 2);
    EXPECT_EQ(markedCells(), fresh);
}

TEST_F(BoardFixture, ResumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange) {
    load();
    useBasePicture({"#....", ".....", ".....", ".....", "#...."});
    // The board keeps the stored lives as they are; the screens show them as 0 to 3 hearts.
    for (int stored : {-4, 0, 7}) {
        GameUser::Instance.LastLife = stored;
        GameUser::Instance.LastTip = 2;
        GameUser::Instance.Data = {{0, 0}, {4, 0}, {5, 0}, {-1, 0}, {0, 1e30f}, {-1e30f, 2}};
        board->LstCentertainTotal(0, 5);
        frames(30);
        EXPECT_EQ(board->life, stored);
        EXPECT_EQ(calls.asked.back(), "livesShown " + std::to_string(stored));
        EXPECT_EQ(countType(2), 2);
        EXPECT_TRUE(board->isFinish());
        tearDown();
    }
}

TEST_F(BoardFixture, StartingABoardOverOneOnShowReturnsItsCellsAndCluesToThePools) {
    load();
    ASSERT_TRUE(start(3));
    ASSERT_TRUE(start(0));
    int cells = 0, clues = 0;
    for (size_t i = 0; i < board->gameObject()->childCount(); ++i) {
        engine::GameObject* child = board->gameObject()->child(i);
        cells += child->GetComponent<Blocks>() != nullptr;
        clues += child->GetComponent<Tip>() || child->GetComponent<TipNorth>();
    }
    EXPECT_EQ(cells, 25);  // nothing of the 15-by-15 board stays on it
    EXPECT_EQ(clues, 10);
    EXPECT_EQ(board->crosslist.size(), 5u);
    EXPECT_TRUE(board->Line[0]->activeSelf());
    EXPECT_FALSE(board->Line[2]->activeSelf());
}

TEST_F(BoardFixture, ColourRevealGoesRingByRingFromTheLastMove) {
    load();
    useBasePicture({".....", ".....", ".....", ".....", "#...."}, std::vector<std::string>(5, "bbbbb"));
    ASSERT_TRUE(start(0));
    tap(0, 0);
    ASSERT_TRUE(board->starFade);
    int startFrame[5][5];
    for (auto& row : startFrame) std::fill(std::begin(row), std::end(row), -1);
    int frame = 0;
    while (board->starFade && frame < 200) {
        frames(1);
        ++frame;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (startFrame[r][c] < 0 && board->starFade && cell(r, c)->sprite->color != engine::Color::white())
                    startFrame[r][c] = frame;
    }
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const int ring = std::max(r, c);
            // 0.06 s per ring at 60 frames a second: 3.6 frames.
            EXPECT_NEAR(startFrame[r][c] - startFrame[0][0], ring * 3.6, 1.0) << r << "," << c;
            EXPECT_EQ(startFrame[r][c], startFrame[ring][0]);
        }
    // The last ring's 0.6 s tween ends, then the level-complete screen opens.
    EXPECT_NEAR(frame, (4 * 0.06 + 0.6) * 60, 2);
    ASSERT_EQ(calls.count("levelComplete"), 1);
    EXPECT_EQ(calls.picture.size(), 25u);
    EXPECT_EQ(calls.picture[0], (engine::Color{40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}));
    EXPECT_EQ(calls.caption, "(Base 5X5)");
}

TEST_F(BoardFixture, RevealFromACornerTakesTheRingDelayOfTheBoardSizeThenOpensTheLevelComplete) {
    struct Case {
        int d, n;
        float fade;
        const char* label;
    };
    const Case cases[] = {{0, 5, 0.06f, "(Base 5X5)"}, {1, 10, 0.04f, "(Base 10X10)"}, {3, 15, 0.02f, "(Base 15X15)"}};
    auto corner = [](int n) {
        std::vector<std::string> rows(n, std::string(n, '.'));
        rows[0][n - 1] = '#';  // top right: cell (n - 1, n - 1)
        return rows;
    };
    for (auto [list, n, offset] : {std::tuple{"level10", 10, 435}, std::tuple{"level15", 15, 447}}) {
        std::string text;
        for (int i = 0; i < offset; ++i) text += "000_corner#b.png\n";
        for (int i = 0; i < offset; ++i) text += "000_corner#c.png\n";
        writeText(list, text);
        const std::string folder = n == 10 ? "levels/10X10/" : "levels/15X15/";
        writePicture(folder + "000_corner#b", corner(n));
        writePicture(folder + "000_corner#c", std::vector<std::string>(n, std::string(n, 'b')));
    }
    load();
    useBasePicture(corner(5), std::vector<std::string>(5, "bbbbb"));
    GameUser::Instance.Record[1] = 4;
    for (const Case& k : cases) {
        calls.asked.clear();
        ASSERT_TRUE(start(k.d));
        ASSERT_EQ(board->rowIndex, k.n);
        tap(k.n - 1, k.n - 1);
        ASSERT_TRUE(board->starFade) << k.d;
        Blocks* far = cell(0, 0);
        int farStarts = -1, frame = 0;
        while (board->starFade && frame < 200) {
            frames(1);
            ++frame;
            if (farStarts < 0 && board->starFade && far->sprite->color != engine::Color::white()) farStarts = frame;
        }
        EXPECT_NEAR(farStarts, (k.n - 1) * k.fade * 60, 1.0) << k.d;
        // The last ring's 0.6 s tween, then the wait notices it on a following frame.
        const double revealed = ((k.n - 1) * k.fade + 0.6) * 60;
        EXPECT_GE(frame, revealed) << k.d;
        EXPECT_LE(frame, revealed + 2) << k.d;
        EXPECT_EQ(calls.count("levelComplete"), 1) << k.d;
        EXPECT_EQ(calls.caption, k.label);
    }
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

struct BadCase {
    const char* what;
    int d;
    const char* needle;  // in the logged error
    std::function<void()> prepare;
};

TEST_F(BoardFixture, BadCatalogueDataLeavesTheBoardUnstartedWithAnError) {
    writeText("level15", "000_a#b.png\n001_b#b.png\n");
    writePicture("levels/10X10/000_x#b", std::vector<std::string>(4, "####"));
    std::string list10 = "000_x#b.png\n";
    for (int i = 1; i < 435; ++i) list10 += "000_x#b.png\n";
    list10 += "000_x#c.png\n";
    writeText("level10", list10);
    writeText("test5/junk.png", "not a picture");
    writePicture("test5/ok", std::vector<std::string>(5, "#...."));
    writePicture("test5/big", std::vector<std::string>(6, "#....."));
    load();
    auto base = [this](const char* black, const char* ori) {
        return [this, black, ori] {
            board->texture5Black[0] = black;
            board->texture5Ori[0] = ori;
        };
    };
    const BadCase cases[] = {
        {"missing 5-by-5 picture", 0, "test5/none", base("test5/none", "test5/ok")},
        {"5-by-5 file that is not a picture", 0, "test5/junk", base("test5/junk", "test5/ok")},
        {"5-by-5 twin of the wrong size", 0, "test5/big", base("test5/ok", "test5/big")},
        {"10-by-10 picture of the wrong size", 1, "level10", [] {}},
        {"10-by-10 twin missing", 1, "level10",
         [this] { writePicture("levels/10X10/000_x#b", std::vector<std::string>(10, "##########")); }},
        {"15-by-15 list too short", 3, "level15", [] {}},
    };
    GameUser::Instance.Record[0] = 0;
    GameUser::Instance.Record[2] = 0;
    for (const BadCase& b : cases) {
        errors.clear();
        b.prepare();
        EXPECT_FALSE(start(b.d)) << b.what;
        EXPECT_FALSE(board->boardBuilt());
        EXPECT_TRUE(board->pieces.empty());
        EXPECT_EQ(board->status, GameControl::PAUSE);
        EXPECT_FALSE(board->canTouch);
        EXPECT_EQ(calls.count("boardStarted"), 0);
        EXPECT_TRUE(errorLogged(b.needle)) << b.what;
        EXPECT_TRUE(errorLogged("Board not started")) << b.what;
        for (auto* line : board->Line) EXPECT_FALSE(line->activeSelf());
    }
}

}  // namespace
}  // namespace boardtest
