// MovesTest.cpp: the move test, lives, the drag lock, hints and the touch mapping.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "game/TouchBase.h"
#include "game/life.h"
#include "screens/UIGame.h"

namespace boardtest {
namespace {

// Row 0 (the last string) is filled from column 0 to 3; everything else is empty.
const std::vector<std::string> kBase = {".....", ".....", ".....", ".....", "####."};

struct MoveCase {
    int mode;          // 2 fill, 1 cross
    int r, c;          // on kBase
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
        frames(62);
        EXPECT_EQ(cell(m.r, m.c)->type, m.typeAfterFlash);
        EXPECT_FALSE(cell(m.r, m.c)->redBlock->activeSelf());
        board->CleabBoard();
        board->ClearTip();
    }
}

TEST_F(BoardFixture, ShownCellsCostNothingButAFlashingCellCostsAgain) {
    load();
    useBasePicture(kBase);
    ASSERT_TRUE(start(0));
    tap(0, 0);
    size_t before = AudioSourcePool::played().size();
    tap(0, 0);  // already shows its solution
    frames(2);
    EXPECT_EQ(board->life, 3);
    EXPECT_GT(AudioSourcePool::played().size(), before);
    EXPECT_EQ(AudioSourcePool::played().back(), "se_blockup.mp3");
    tap(2, 2);
    tap(2, 2);  // before its 1-second flash ends
    EXPECT_EQ(board->life, 1);
}

TEST_F(BoardFixture, ThirdWrongMovePausesTheBoardAndOpensTheOutOfLivesDialog) {
    load();
    useBasePicture(kBase);
    ASSERT_TRUE(start(0));
    auto* game = UIManage::selfInstance->uIGame;
    tap(3, 0);
    tap(3, 1);
    EXPECT_EQ(board->status, GameControl::RUN);
    EXPECT_FALSE(dialogOpen("UIWindow"));
    tap(3, 2);
    EXPECT_EQ(board->life, 0);
    EXPECT_EQ(board->status, GameControl::PAUSE);
    frames(40);
    EXPECT_TRUE(dialogOpen("UIWindow"));
    for (auto* icon : game->life) EXPECT_FALSE(icon->GetComponent<life>()->lifeRed->activeSelf());
    // Paused: further moves change nothing.
    board->OnTouched(0, TouchBase::TouchBegan, {0, 0, 0});
    EXPECT_EQ(board->life, 0);
}

class DragTest : public BoardFixture {
protected:
    void SetUp() override {
        std::string list;
        for (int i = 0; i < 435; ++i) list += "000_full#b.png\n";
        for (int i = 0; i < 435; ++i) list += "000_full#c.png\n";
        writeText("level10", list);
        writePicture("levels/10X10/000_full#b", std::vector<std::string>(10, "##########"));
        writePicture("levels/10X10/000_full#c", std::vector<std::string>(10, "##########"));
        load();
        GameUser::Instance.Record = {0, 4, 0, 0, 0};  // past the pre-marked levels
        ASSERT_TRUE(start(1));
    }
    void drag(int r, int c) { board->HoldTouch({static_cast<float>(c), static_cast<float>(r)}); }
};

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
    drag(0, 1);
    EXPECT_EQ(cell(0, 1)->type, 0);
    EXPECT_EQ(board->life, 2);
    board->EndTouch({1, 0});
    board->btnright();
    board->StartTouch({5, 0});
    drag(0, 6);
    EXPECT_EQ(cell(0, 6)->type, 2);  // the next stroke works
}

TEST_F(DragTest, HintModeWithTwoHintsRevealsTwoCellsAndTheThirdTapOpensTheHintDialog) {
    board->promptNumber = 2;
    board->prompt();
    ASSERT_TRUE(board->canTip);
    tap(0, 0);
    tap(0, 0);  // already shown: an ordinary move, no hint spent
    EXPECT_EQ(board->promptNumber, 1);
    tap(1, 1);
    EXPECT_EQ(board->promptNumber, 0);
    EXPECT_EQ(board->life, 3);
    EXPECT_EQ(countType(2), 2);
    EXPECT_EQ(UIManage::selfInstance->uIGame->text->text, "Ad");
    tap(2, 2);
    EXPECT_EQ(cell(2, 2)->type, 0);
    EXPECT_EQ(board->status, GameControl::PAUSE);
    frames(30);
    EXPECT_TRUE(dialogOpen("UiRelife"));
}

TEST_F(DragTest, TouchesMapThroughTheBoardCameraAndOnlyInsideTheBoard) {
    using T = engine::InputEvent::Type;
    pointer(T::PointerDown, pixelOf(cell(3, 6)->gameObject()->position()));
    frames(1);
    EXPECT_EQ(cell(3, 6)->type, 2);
    EXPECT_EQ(board->row, 6);
    EXPECT_EQ(board->col, 3);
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
    for (auto batch : {std::vector{ev(T::PointerDown)}, std::vector<engine::InputEvent>{}, std::vector{ev(T::PointerUp)},
                       std::vector<engine::InputEvent>{}}) {
        input.BeginFrame(batch);
        tb.InvokeUpdate(1 / 60.0f);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace boardtest
