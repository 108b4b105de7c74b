// MovesTest.cpp: the move test, lives, the drag lock, hints and the touch mapping.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "support/BoardScenarios.h"
#include "game/TouchBase.h"

namespace boardtest {
namespace {

// Row 0 (the last string) is filled from column 0 to 3; everything else is empty.
const std::vector<std::string> kBase = {".....", ".....", ".....", ".....", "####."};

// A cell's type uses the same numbers as the modes, with 0 for no mark yet. A right move ends in
// the mode's own number and a wrong one in the other: filling empty (1, 0) ends in 1, crossing
// filled (0, 0) in 2.
struct MoveCase {
    int mode;  // 2 fill, 1 cross
    int r, c;  // on kBase
    bool costsLife;
    int typeAfterFlash;
};

TEST_F(BoardFixture, MoveTestDecidesLivesAndTheCellEndsInItsSolution) {
    const MoveCase cases[] = {
        {2, 0, 0, false, 2},  // fill a filled cell
        {2, 1, 0, true, 1},   // fill an empty cell: cross after the flash
        {1, 1, 0, false, 1},  // cross an empty cell
        {1, 0, 0, true, 2},   // cross a filled cell: filled after the flash
    };
    load();
    useBasePicture(kBase);
    for (const MoveCase& m : cases) {
        ASSERT_TRUE(start(0));
        if (m.mode == 1) board->btnwrong();
        tap(m.r, m.c);
        EXPECT_EQ(board->life, m.costsLife ? 2 : 3) << m.mode << " " << m.r;
        if (m.costsLife) {
            EXPECT_EQ(cell(m.r, m.c)->type, 0);  // unchanged until the flash ends
        }
        // The flash lasts one second, 60 frames, and the type changes when it ends; 62 leaves two
        // to spare.
        frames(62);
        EXPECT_EQ(cell(m.r, m.c)->type, m.typeAfterFlash);
        EXPECT_FALSE(cell(m.r, m.c)->redBlock->activeSelf());
        board->CleabBoard();
        board->ClearTip();
    }
}

TEST_F(BoardFixture, ShownCellsCostNothingInEitherModeButAFlashingCellCostsAgain) {
    load();
    useBasePicture(kBase);
    ASSERT_TRUE(start(0));
    tap(0, 0);  // filled
    board->btnwrong();
    tap(1, 0);  // marked empty
    // Each mode meets a mark it would have been wrong to make: mode 1 on filled (0, 0), mode 2 on
    // crossed (1, 0). Lives stay at 3 because the cell is already shown.
    for (int mode : {1, 2}) {
        mode == 1 ? board->btnwrong() : board->btnright();
        for (auto [r, c] : {std::pair{0, 0}, std::pair{1, 0}}) {
            const size_t before = AudioSourcePool::Instance()->played().size();
            tap(r, c);
            EXPECT_EQ(board->life, 3) << mode << ": " << r << "," << c;
            ASSERT_GT(AudioSourcePool::Instance()->played().size(), before);
            EXPECT_EQ(AudioSourcePool::Instance()->played().back(), "se_blockup.mp3");
        }
    }
    EXPECT_EQ(cell(0, 0)->type, 2);
    EXPECT_EQ(cell(1, 0)->type, 1);
    // The loop ends in fill mode, so filling empty (2, 2) is wrong. Its type stays 0 during the
    // flash, so it doesn't count as shown yet, and the second tap takes lives from 2 to 1.
    tap(2, 2);
    tap(2, 2);  // before its 1-second flash ends
    EXPECT_EQ(board->life, 1);
}

TEST_F(BoardFixture, ThirdWrongMovePausesTheBoardAndAsksForTheOutOfLivesDialog) {
    boardscenarios::thirdWrongMovePausesTheBoard(
        *this, [&] { EXPECT_EQ(calls.count("outOfLives"), 0); },
        [&] {
            EXPECT_EQ(calls.asked, (std::vector<std::string>{"startBoard 0", "boardStarted", "lifeLost 2", "lifeLost 1",
                                                             "lifeLost 0", "outOfLives"}));
        },
        [&] {
            EXPECT_EQ(calls.asked.back(), "boardStarted");
            EXPECT_EQ(calls.hints, 3);
        });
}

class DragTest : public BoardFixture {
protected:
    void SetUp() override { boardscenarios::startFullTenByTen(*this); }
    // Board coordinates are x then y, so row and column swap places here. The direct StartTouch,
    // HoldTouch and EndTouch calls use the same order: {5, 6} is row 6, column 5.
    void drag(int r, int c) { board->HoldTouch({static_cast<float>(c), static_cast<float>(r)}); }
};

// A stroke locks to the axis of its first straight step. From (2, 2), the step to (3, 3) changes
// both indices and does nothing; (2, 4) locks row 2, after which a finger at (5, 7) counts as (2,
// 7).
TEST_F(DragTest, DiagonalFirstStepLocksNothingThenTheRowLockProjectsTheFinger) {
    board->StartTouch({2, 2});
    drag(3, 3);
    EXPECT_EQ(board->hand, GameControl::NONE);
    EXPECT_EQ(cell(3, 3)->type, 0);
    drag(2, 4);
    EXPECT_EQ(board->hand, GameControl::HORX);
    EXPECT_EQ(cell(2, 4)->type, 2);
    drag(5, 7);
    EXPECT_EQ(cell(2, 7)->type, 2);
    EXPECT_EQ(cell(5, 7)->type, 0);
    drag(5, 2);
    EXPECT_EQ(cell(5, 2)->type, 0);
    // These are (2, 2), (2, 4) and (2, 7): cells the finger jumps over stay unfilled.
    EXPECT_EQ(countType(2), 3);
}

TEST_F(DragTest, ColumnLockAndAWrongMoveEndsTheDrag) {
    board->StartTouch({2, 2});
    drag(4, 2);
    EXPECT_EQ(board->hand, GameControl::VERY);
    drag(6, 5);
    EXPECT_EQ(cell(6, 2)->type, 2);
    board->EndTouch({5, 6});
    board->btnwrong();
    board->StartTouch({0, 0});  // crossing a filled cell is wrong
    // The board is still in cross mode, so a drag that got through would be a second mistake and
    // leave 1 life.
    drag(0, 1);
    EXPECT_EQ(cell(0, 1)->type, 0);
    EXPECT_EQ(board->life, 2);
    board->EndTouch({1, 0});
    board->btnright();
    board->StartTouch({5, 0});
    drag(0, 6);
    EXPECT_EQ(cell(0, 6)->type, 2);  // the next stroke works
}

// EndTouch lifts the block after a wrong move; the next StartTouch doesn't. A new touch still
// fills its own cell, (5, 5), but dragging on to (5, 6) works only after a stroke has ended on the
// board.
TEST_F(DragTest, AWrongMoveLiftedOutsideTheBoardKeepsLaterDragsBlocked) {
    board->btnwrong();
    board->StartTouch({0, 0});  // wrong; the finger then leaves the board, so no EndTouch
    board->btnright();
    board->StartTouch({5, 5});
    EXPECT_EQ(cell(5, 5)->type, 2);
    drag(5, 6);
    EXPECT_EQ(cell(5, 6)->type, 0);
    board->EndTouch({5, 5});
    board->StartTouch({5, 5});
    drag(5, 6);
    EXPECT_EQ(cell(5, 6)->type, 2);
}

TEST_F(DragTest, LineFlashPicksTheRowOrTheColumnFromItsArguments) {
    struct Case {
        int row, col, t;
        bool isRow;  // else a column
        int index;
    };
    // With just one index above 0, that index picks the line whatever t is. When both are 0 or
    // both above 0, t decides: 0 takes the row, 1 the column, so {2, 3, 1} is column 3 and {2, 3,
    // 0} is row 2.
    const Case cases[] = {
        {2, 0, 0, true, 2},  {2, 0, 1, true, 2}, {0, 3, 0, false, 3}, {0, 3, 1, false, 3},
        {0, 0, 1, false, 0}, {0, 0, 0, true, 0}, {2, 3, 1, false, 3}, {2, 3, 0, true, 2},
    };
    auto fill = [&](int r, int c) { return cell(r, c)->rightBlock->GetComponent<engine::SpriteRenderer>()->color.get(); };
    for (const Case& k : cases) {
        board->changeColor(k.row, k.col, k.t);
        // Four frames fall inside the 0.16-second fade, so the line has left white while cells off
        // it must still be exactly white.
        frames(4);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const bool inLine = k.isRow ? r == k.index : c == k.index;
                EXPECT_EQ(fill(r, c) != engine::Color::white(), inLine)
                    << k.row << "," << k.col << "," << k.t << " cell " << r << "," << c;
            }
        frames(20);  // back to white
    }
}

TEST_F(BoardFixture, ALockedDragRevealsFromTheMovedCellNotTheOneUnderTheFinger) {
    load();
    useBasePicture(kBase, std::vector<std::string>(5, "bbbbb"));
    ASSERT_TRUE(start(0));
    board->StartTouch({0, 0});
    board->HoldTouch({1, 0});  // locks row 0
    board->HoldTouch({2, 0});
    board->HoldTouch({3, 3});  // the finger at (3, 3) fills (0, 3), the last filled cell
    ASSERT_TRUE(board->starFade);
    frames(2);
    // Two frames in, the moved cell has begun to colour and ring 3 still waits. A reveal centred
    // on the finger's cell would swap the two results.
    EXPECT_NE(cell(0, 3)->sprite->color, engine::Color::white());
    EXPECT_EQ(cell(3, 3)->sprite->color, engine::Color::white());  // three rings out
}

TEST_F(BoardFixture, FirstEasyPuzzleReportsItsFirstTapAndEveryProgressStepOnce) {
    boardscenarios::firstEasyPuzzleReportsItsFirstTapAndEveryProgressStepOnce(*this, [] {});
}

TEST_F(BoardFixture, SpaceKeyRevealsThePictureWithoutSolvingAndAdvancesTheTrack) {
    boardscenarios::spaceKeyRevealsThePictureWithoutSolving(
        *this, [&] { EXPECT_EQ(calls.count("levelComplete"), 1); });
}

TEST_F(DragTest, HintModeWithTwoHintsRevealsTwoCellsAndTheThirdTapAsksForTheHintDialog) {
    boardscenarios::hintModeWithTwoHintsRevealsTwoCells(
        *this,
        [&] {
            EXPECT_EQ(calls.hints, 0);
            EXPECT_EQ(calls.count("outOfHints"), 0);
        },
        [&] { EXPECT_EQ(calls.asked.back(), "outOfHints"); });  // from the board: the hint button stays as it is
}

TEST_F(DragTest, AskingForAHintWithNoneLeftAsksForTheHintDialogWithoutPausingOrArming) {
    boardscenarios::askingForAHintWithNoneLeft(
        *this, [] {}, [&] { EXPECT_EQ(calls.asked.back(), "outOfHints button"); });
}

TEST_F(DragTest, TouchesMapThroughTheBoardCameraAndOnlyInsideTheBoard) {
    using T = engine::InputEvent::Type;
    pointer(T::PointerDown, pixelOf(cell(3, 6)->gameObject()->position()));
    frames(1);
    EXPECT_EQ(cell(3, 6)->type, 2);
    // The board's row holds the column index and its col the row index, the reverse of cell(r, c).
    EXPECT_EQ(board->row, 6);
    EXPECT_EQ(board->col, 3);
    // A point 0.45 off the centre on both axes still maps to (3, 8). If y fell into a neighbouring
    // row, this first step would be diagonal and fill nothing.
    pointer(T::PointerMove, pixelOf(cell(3, 8)->gameObject()->position() + engine::Vec3{0.45f, 0.45f, 0}));
    frames(1);
    EXPECT_EQ(cell(3, 8)->type, 2);
    // Lifted left of the board: no finish, so the lock stays.
    pointer(T::PointerMove, pixelOf(cell(3, 0)->gameObject()->position() - engine::Vec3{1.0f, 0, 0}));
    pointer(T::PointerUp, pixelOf(cell(3, 0)->gameObject()->position() - engine::Vec3{1.0f, 0, 0}));
    frames(2);
    EXPECT_EQ(board->hand, GameControl::HORX);
    EXPECT_EQ(cell(3, 0)->type, 0);
}

TEST(TouchBaseTest, EditorMouseReportsBeganMovedAndFinishedOnce) {
    engine::Input input;
    input.setMouseAsTouch(false);
    TouchBase tb;
    tb.Bind(&input, true);
    std::vector<int> seen;
    tb.RegistTouchFunc([&](int, TouchBase::TouchBaseType t, engine::Vec3) { seen.push_back(t); });
    using T = engine::InputEvent::Type;
    auto ev = [](T t) {
        engine::InputEvent e{};
        e.type = t;
        e.position = {10, 10};
        return e;
    };
    // An empty frame while the button is down still reports 1, and one after the release reports
    // nothing, so four batches give three reports. BeginFrame comes first so that InvokeUpdate
    // sees the new batch.
    for (auto batch : {std::vector{ev(T::PointerDown)}, std::vector<engine::InputEvent>{},
                       std::vector{ev(T::PointerUp)}, std::vector<engine::InputEvent>{}}) {
        input.BeginFrame(batch);
        tb.InvokeUpdate(1 / 60.0f);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(TouchBaseTest, FirstTouchReportsBeganHeldMovedAndEndedAndNothingWithoutAFinger) {
    engine::Input input;
    TouchBase tb;
    tb.Bind(&input, false);
    std::vector<std::pair<int, float>> seen;  // type, x
    tb.RegistTouchFunc([&](int index, TouchBase::TouchBaseType t, engine::Vec3 p) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(p.z, 0);
        seen.push_back({t, p.x});
    });
    using T = engine::InputEvent::Type;
    auto ev = [](T t, float x) {
        engine::InputEvent e{};
        e.type = t;
        e.position = {x, 20};
        return e;
    };
    // Six frames give four reports: the first and last have no finger down, and the empty third
    // repeats x 10 as a held touch, with the same type 1 that a move gives.
    const std::vector<std::vector<engine::InputEvent>> frames = {
        {}, {ev(T::PointerDown, 10)}, {}, {ev(T::PointerMove, 30)}, {ev(T::PointerUp, 30)}, {}};
    for (const auto& batch : frames) {
        input.BeginFrame(batch);
        tb.InvokeUpdate(1 / 60.0f);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, float>>{{0, 10}, {1, 10}, {1, 30}, {2, 30}}));
}

}  // namespace
}  // namespace boardtest
