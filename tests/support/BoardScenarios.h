// BoardScenarios.h: the board's scenarios that are played both on the bare board, where a
// recording stands in for the screens, and on the whole scene. Each scenario holds the moves
// and what the board itself must do; the fixture's hooks check, at the marked moments, what
// the screens were asked (board tests) or what they show (screen tests).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Input.h"
#include "game/TouchBase.h"
#include "support/BoardSceneBase.h"

namespace boardscenarios {

using Hook = std::function<void()>;

// Row 0 (the last string) is filled from column 0 to 3; everything else is empty.
inline const std::vector<std::string> kRow0 = {".....", ".....", ".....", ".....", "####."};
// As kRow0, with row 4 filled at column 0 as well.
inline const std::vector<std::string> kKeysBase = {"#....", ".....", ".....", ".....", "####."};

// A 10-by-10 Easy list whose every level is the full picture, played past the pre-marked
// levels: every cell is to be filled, so any drag is a run of right moves.
template <class F>
void startFullTenByTen(F& f) {
    std::string list;
    for (int i = 0; i < 435; ++i) list += "000_full#b.png\n";
    for (int i = 0; i < 435; ++i) list += "000_full#c.png\n";
    f.writeText("level10", list);
    f.writePicture("levels/10X10/000_full#b", std::vector<std::string>(10, "##########"));
    f.writePicture("levels/10X10/000_full#c", std::vector<std::string>(10, "##########"));
    f.load();
    GameUser::Instance.Record = {0, 4, 0, 0, 0};  // past the pre-marked levels
    ASSERT_TRUE(f.start(1));
}

// One key pressed for one frame.
inline void press(boardscene::BoardSceneBase& f, engine::Key k) {
    engine::InputEvent e{};
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = k;
    f.pending.push_back(e);
    f.frames(1);
}

struct TrackCase {
    int d;
    int stored;     // the track's entry before the board
    int plays;      // level played
    int afterward;  // the track's entry after solving it
};

// `beforeStart` runs before each board, `revealed` once its colour reveal has ended.
template <class F>
void tracksPlayTheirLevelWrapAtTheirLimitsAndAdvance(F& f, const Hook& beforeStart, const Hook& revealed) {
    const TrackCase cases[] = {
        {2, 21, 21, 23}, {2, 23, 23, 25}, {1, 0, 0, 2},       {1, 362, 0, 364},
        {0, 8, 8, 9},    {0, 9, 0, 1},    {3, 160, 160, 162}, {3, 161, 0, 163},
    };
    f.load();
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{0, 0, 21, 0, 0}));  // a fresh player
    for (const TrackCase& t : cases) {
        SCOPED_TRACE(std::to_string(t.d) + "/" + std::to_string(t.stored));
        beforeStart();
        GameUser::Instance.Record[t.d] = t.stored;
        ASSERT_TRUE(f.start(t.d));
        EXPECT_EQ(f.board->level, t.plays) << t.d << "/" << t.stored;
        EXPECT_EQ(GameUser::Instance.LastLevel, t.plays);
        f.solveAll();
        EXPECT_TRUE(f.board->starFade);
        EXPECT_EQ(f.board->status, GameControl::PAUSE);
        f.framesUntilRevealed();
        EXPECT_EQ(GameUser::Instance.Record[t.d], t.afterward) << t.d << "/" << t.stored;
        EXPECT_FALSE(f.board->boardBuilt());
        revealed();
    }
    // The record that was saved is the one a restart reads.
    GameUser saved = GameUser::Instance;
    GameUser::ResetForTests();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance.Record, saved.Record);
}

// `resumed` runs once the board is resumed with one life and no hints.
template <class F>
void resumeRestoresFilledCellsLivesAndHintsButNotCrosses(F& f, const Hook& resumed) {
    f.load();
    const std::vector<std::string> pic = {"##...", ".....", ".....", ".....", "####."};
    f.useBasePicture(pic);
    ASSERT_TRUE(f.start(0));
    f.tap(0, 0);
    f.tap(4, 1);
    f.board->btnwrong();
    f.tap(2, 2);
    GameUser::Instance.LastLife = 1;
    GameUser::Instance.LastTip = 0;
    GameUser::Instance.Data = {{0, 0}, {4, 1}};
    f.board->CleabBoard();
    f.board->ClearTip();

    f.board->LstCentertainTotal(0, 5);
    f.frames(30);
    EXPECT_EQ(f.board->level, 5);
    EXPECT_EQ(f.board->life, 1);
    EXPECT_EQ(f.board->promptNumber, 0);
    EXPECT_EQ(f.cell(0, 0)->type, 2);
    EXPECT_EQ(f.cell(4, 1)->type, 2);
    EXPECT_EQ(f.cell(2, 2)->type, 0);
    EXPECT_EQ(f.countType(2), 2);
    EXPECT_EQ(f.board->GameState, 2);
    resumed();
}

// The board keeps the stored lives as they are; `resumed(stored)` checks how they are shown.
template <class F>
void resumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange(F& f, const std::function<void(int stored)>& resumed) {
    f.load();
    f.useBasePicture({"#....", ".....", ".....", ".....", "#...."});
    for (int stored : {-4, 0, 7}) {
        GameUser::Instance.LastLife = stored;
        GameUser::Instance.LastTip = 2;
        GameUser::Instance.Data = {{0, 0}, {4, 0}, {5, 0}, {-1, 0}, {0, 1e30f}, {-1e30f, 2}};
        f.board->LstCentertainTotal(0, 5);
        f.frames(30);
        EXPECT_EQ(f.board->life, stored);
        resumed(stored);
        EXPECT_EQ(f.countType(2), 2);
        EXPECT_TRUE(f.board->isFinish());
        f.tearDown();
    }
}

// `revealed` runs once the reveal is over, when the level-complete picture has gone out.
template <class F>
void colourRevealGoesRingByRingFromTheLastMove(F& f, const Hook& revealed) {
    f.load();
    f.useBasePicture({".....", ".....", ".....", ".....", "#...."}, std::vector<std::string>(5, "bbbbb"));
    ASSERT_TRUE(f.start(0));
    f.tap(0, 0);
    ASSERT_TRUE(f.board->starFade);
    int startFrame[5][5];
    for (auto& row : startFrame) std::fill(std::begin(row), std::end(row), -1);
    int frame = 0;
    while (f.board->starFade && frame < 200) {
        f.frames(1);
        ++frame;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (startFrame[r][c] < 0 && f.board->starFade && f.cell(r, c)->sprite->color != engine::Color::white())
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
    revealed();
}

// `beforeStart` runs before each board, `revealed(label)` once its reveal has ended, with the
// caption its level-complete screen is to show.
template <class F>
void revealFromACornerTakesTheRingDelayOfTheBoardSize(F& f, const Hook& beforeStart,
                                                      const std::function<void(const char* label)>& revealed) {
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
        f.writeText(list, text);
        const std::string folder = n == 10 ? "levels/10X10/" : "levels/15X15/";
        f.writePicture(folder + "000_corner#b", corner(n));
        f.writePicture(folder + "000_corner#c", std::vector<std::string>(n, std::string(n, 'b')));
    }
    f.load();
    f.useBasePicture(corner(5), std::vector<std::string>(5, "bbbbb"));
    GameUser::Instance.Record[1] = 4;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.d);
        beforeStart();
        ASSERT_TRUE(f.start(k.d));
        ASSERT_EQ(f.board->rowIndex, k.n);
        f.tap(k.n - 1, k.n - 1);
        ASSERT_TRUE(f.board->starFade) << k.d;
        Blocks* far = f.cell(0, 0);
        int farStarts = -1, frame = 0;
        while (f.board->starFade && frame < 200) {
            f.frames(1);
            ++frame;
            if (farStarts < 0 && f.board->starFade && far->sprite->color != engine::Color::white()) farStarts = frame;
        }
        EXPECT_NEAR(farStarts, (k.n - 1) * k.fade * 60, 1.0) << k.d;
        // The last ring's 0.6 s tween, then the wait notices it on a following frame.
        const double revealed_at = ((k.n - 1) * k.fade + 0.6) * 60;
        EXPECT_GE(frame, revealed_at) << k.d;
        EXPECT_LE(frame, revealed_at + 2) << k.d;
        revealed(k.label);
    }
}

struct BadCase {
    const char* what;
    int d;
    const char* needle;  // in the logged error
    std::function<void()> prepare;
};

// `unstarted` runs after each refused start: no in-game screen may have been shown.
template <class F>
void badCatalogueDataLeavesTheBoardUnstartedWithAnError(F& f, const Hook& unstarted) {
    f.writeText("level15", "000_a#b.png\n001_b#b.png\n");
    f.writePicture("levels/10X10/000_x#b", std::vector<std::string>(4, "####"));
    std::string list10 = "000_x#b.png\n";
    for (int i = 1; i < 435; ++i) list10 += "000_x#b.png\n";
    list10 += "000_x#c.png\n";
    f.writeText("level10", list10);
    f.writeText("test5/junk.png", "not a picture");
    f.writePicture("test5/ok", std::vector<std::string>(5, "#...."));
    f.writePicture("test5/big", std::vector<std::string>(6, "#....."));
    f.load();
    auto base = [&f](const char* black, const char* ori) {
        return [&f, black, ori] {
            f.board->texture5Black[0] = black;
            f.board->texture5Ori[0] = ori;
        };
    };
    const BadCase cases[] = {
        {"missing 5-by-5 picture", 0, "test5/none", base("test5/none", "test5/ok")},
        {"5-by-5 file that is not a picture", 0, "test5/junk", base("test5/junk", "test5/ok")},
        {"5-by-5 twin of the wrong size", 0, "test5/big", base("test5/ok", "test5/big")},
        {"10-by-10 picture of the wrong size", 1, "level10", [] {}},
        {"10-by-10 twin missing", 1, "level10",
         [&f] { f.writePicture("levels/10X10/000_x#b", std::vector<std::string>(10, "##########")); }},
        {"15-by-15 list too short", 3, "level15", [] {}},
    };
    GameUser::Instance.Record[0] = 0;
    GameUser::Instance.Record[2] = 0;
    for (const BadCase& b : cases) {
        SCOPED_TRACE(b.what);
        f.errors.clear();
        b.prepare();
        EXPECT_FALSE(f.start(b.d)) << b.what;
        EXPECT_FALSE(f.board->boardBuilt());
        EXPECT_TRUE(f.board->pieces.empty());
        EXPECT_EQ(f.board->status, GameControl::PAUSE);
        EXPECT_FALSE(f.board->canTouch);
        unstarted();
        EXPECT_TRUE(f.errorLogged(b.needle)) << b.what;
        EXPECT_TRUE(f.errorLogged("Board not started")) << b.what;
        for (auto* line : f.board->Line) EXPECT_FALSE(line->activeSelf());
    }
}

// `twoLost` runs after two wrong moves, `outOfLives` after the third, `restarted` once the
// level has been started again.
template <class F>
void thirdWrongMovePausesTheBoard(F& f, const Hook& twoLost, const Hook& outOfLives, const Hook& restarted) {
    f.load();
    f.useBasePicture(kRow0);
    ASSERT_TRUE(f.start(0));
    f.tap(3, 0);
    f.tap(3, 1);
    EXPECT_EQ(f.board->status, GameControl::RUN);
    twoLost();
    f.tap(3, 2);
    EXPECT_EQ(f.board->life, 0);
    EXPECT_EQ(f.board->status, GameControl::PAUSE);
    outOfLives();
    // Paused: further moves change nothing.
    f.board->OnTouched(0, TouchBase::TouchBegan, {0, 0, 0});
    EXPECT_EQ(f.board->life, 0);

    // Starting again, as the dialog's restart does, replays the level with everything back.
    f.board->promptNumber = 1;
    const int level = f.board->level;
    f.board->CleabBoard();
    f.board->ClearTip();
    f.board->CentertainTotal(f.board->Diff);
    f.frames(40);
    EXPECT_EQ(f.board->level, level);
    EXPECT_EQ(f.board->life, 3);
    EXPECT_EQ(f.board->promptNumber, 3);
    EXPECT_EQ(f.board->status, GameControl::RUN);
    restarted();
    EXPECT_EQ(f.countType(2) + f.countType(1), 0);
}

// `revealed` runs once the first puzzle's reveal has ended, before the next board.
template <class F>
void firstEasyPuzzleReportsItsFirstTapAndEveryProgressStepOnce(F& f, const Hook& revealed) {
    f.load();
    ASSERT_TRUE(f.start(1));  // a fresh player's Easy track is at 0
    ASSERT_EQ(f.board->level, 0);
    EXPECT_EQ(f.eventIds("progression"), std::vector<std::string>{"L100000"});
    f.solveAll();
    ASSERT_TRUE(f.board->starFade);
    std::vector<std::string> expected{"Flow_Lv1Progess:FirstTap"};
    for (int i = 1; i <= 20; ++i) expected.push_back("Flow_Lv1Progess:Complete_" + std::to_string(i));
    EXPECT_EQ(f.eventIds("design"), expected);
    const auto& events = f.analytics.events();
    ASSERT_EQ(events.size(), expected.size() + 2);
    const auto& complete =
        *std::find_if(events.rbegin(), events.rend(), [](auto& e) { return e.kind == "progression"; });
    EXPECT_EQ(complete.id, "L100000");
    EXPECT_EQ(complete.fields["status"], "Complete");

    f.framesUntilRevealed();
    revealed();
    const size_t before = f.analytics.events().size();
    ASSERT_TRUE(f.start(1));  // level 2: no first-puzzle flow
    f.solveAll();
    EXPECT_EQ(f.eventIds("design").size(), expected.size());
    EXPECT_EQ(f.analytics.events().size(), before + 2);
}

// `revealed` runs once the reveal has ended, before the track is checked.
template <class F>
void spaceKeyRevealsThePictureWithoutSolving(F& f, const Hook& revealed) {
    f.host.kind = platform::PlatformKind::Editor;  // a developer key: the development editor's alone
    f.load();
    f.useBasePicture(kRow0, std::vector<std::string>(5, "bbbbb"));
    ASSERT_TRUE(f.start(0));
    f.board->btnwrong();
    f.tap(4, 4);  // the last touched cell is the reveal's centre
    engine::InputEvent key{};
    key.type = engine::InputEvent::Type::KeyDown;
    key.key = engine::Key::Space;
    f.pending.push_back(key);
    f.frames(2);
    EXPECT_TRUE(f.board->starFade);
    EXPECT_EQ(f.board->status, GameControl::PAUSE);
    EXPECT_FALSE(f.board->isFinish());
    EXPECT_NE(f.cell(4, 4)->sprite->color, engine::Color::white());
    EXPECT_EQ(f.cell(0, 0)->sprite->color, engine::Color::white());
    for (TipNorth* clue : f.board->tipnorth) EXPECT_TRUE(clue->colorIsEnd);
    f.framesUntilRevealed();
    revealed();
    EXPECT_EQ(GameUser::Instance.Record[0], 6);
}

// On startFullTenByTen: `spent` runs once both hints are spent, `refused` after the third tap.
template <class F>
void hintModeWithTwoHintsRevealsTwoCells(F& f, const Hook& spent, const Hook& refused) {
    f.board->promptNumber = 2;
    f.board->prompt();
    ASSERT_TRUE(f.board->canTip);
    f.tap(0, 0);
    f.tap(0, 0);  // already shown: an ordinary move, no hint spent
    EXPECT_EQ(f.board->promptNumber, 1);
    f.tap(1, 1);
    EXPECT_EQ(f.board->promptNumber, 0);
    EXPECT_EQ(f.board->life, 3);
    EXPECT_EQ(f.countType(2), 2);
    spent();
    f.tap(2, 2);
    EXPECT_EQ(f.cell(2, 2)->type, 0);
    EXPECT_EQ(f.board->status, GameControl::PAUSE);
    refused();
}

// On startFullTenByTen: `before` runs before the hint is asked for, `refused` after.
template <class F>
void askingForAHintWithNoneLeft(F& f, const Hook& before, const Hook& refused) {
    f.board->promptNumber = 0;
    before();
    f.board->prompt();
    EXPECT_FALSE(f.board->canTip);
    EXPECT_EQ(f.board->status, GameControl::RUN);
    refused();
}

// On kKeysBase, started: `popupOver` puts over the running board a popup that takes the keys.
template <class F>
void keysDoNothingWhileTheBoardIsPausedOrUnderAPopup(F& f, const Hook& popupOver) {
    using engine::Key;
    press(f, Key::Up);
    f.board->Pause();
    press(f, Key::Return);
    press(f, Key::Right);
    EXPECT_EQ(f.countType(2) + f.countType(1), 0);
    EXPECT_FALSE(f.board->keys.cursorShown());

    f.board->Continue();
    press(f, Key::Up);
    ASSERT_TRUE(f.board->keys.cursorShown());
    popupOver();
    f.frames(1);
    ASSERT_EQ(f.board->status, GameControl::RUN);
    press(f, Key::X);
    press(f, Key::Right);
    EXPECT_EQ(f.countType(2) + f.countType(1), 0);
    EXPECT_EQ(f.board->life, 3);  // no cross on the filled cell under the cursor
    EXPECT_FALSE(f.board->keys.cursorShown());
}

}  // namespace boardscenarios
