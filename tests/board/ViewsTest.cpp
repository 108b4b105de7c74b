// ViewsTest.cpp: cell marks and flashes, the colour reveal of a cell, clue colours and pools,
// the life icons and the in-game screen operations the board calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "game/UIblcok.h"
#include "game/life.h"
#include "screens/UIGame.h"
#include "screens/UILevelComplete.h"

namespace boardtest {
namespace {

using engine::Color;
using engine::SpriteRenderer;
using engine::TextMesh;
using engine::Vec3;

// Row 0 (the last string) is filled from column 0 to 3; everything else is empty.
const std::vector<std::string> kRow0 = {".....", ".....", ".....", ".....", "####."};

SpriteRenderer* fillOf(Blocks* b) { return b->rightBlock->GetComponent<SpriteRenderer>(); }

// Compares all four channels to within 1e-5, for colours a tween has computed; the checks against
// white use exact equality.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
           std::abs(a.a - b.a) < 1e-5f;
}

struct MarkCase {
    int ty;
    bool fill, cross;
};

TEST_F(BoardFixture, ChangeTypeShowsTheMatchingMarkAndOtherValuesOnlySetTheType) {
    load();
    useBasePicture(kRow0);
    ASSERT_TRUE(start(0));
    Blocks* b = cell(2, 2);
    // The cases run one after another on the same cell, so they also show that the previous mark
    // is hidden: after 2, type 1 must switch the fill off as well as the cross on.
    const MarkCase cases[] = {{2, true, false}, {1, false, true}, {0, false, false}};
    for (const MarkCase& m : cases) {
        b->ChangeType(m.ty);
        EXPECT_EQ(b->type, m.ty);
        EXPECT_EQ(b->rightBlock->activeSelf(), m.fill) << m.ty;
        EXPECT_EQ(b->wrongBlock->activeSelf(), m.cross) << m.ty;
    }
    b->ChangeType(1);
    b->ChangeType(7);
    EXPECT_EQ(b->type, 7);
    EXPECT_TRUE(b->wrongBlock->activeSelf());  // the marks stay as they were
}

TEST_F(BoardFixture, WrongMoveGrowsTheRedOverlayForOneSecondThenShowsTheCross) {
    load();
    useBasePicture(kRow0);
    ASSERT_TRUE(start(0));
    Blocks* b = cell(1, 0);  // empty, tapped in fill mode
    tap(1, 0);
    // Turned off by hand so that the last check means something: the end of the flash turns touch
    // back on.
    board->canTouch = false;
    // The three waits add up to 60 frames, one second. Halfway, the overlay is between zero and
    // full size; at frame 59 it still shows; at 60 it is hidden and the cell takes its cross.
    // Until then the type stays 0.
    frames(30);
    EXPECT_TRUE(b->redBlock->activeSelf());
    EXPECT_GT(b->redBlock->localScale.get().x, 0.0f);
    EXPECT_LT(b->redBlock->localScale.get().x, 1.0f);
    EXPECT_EQ(b->type, 0);
    EXPECT_FALSE(b->wrongBlock->activeSelf());
    frames(29);
    EXPECT_TRUE(b->redBlock->activeSelf());  // still growing just before 1 s
    frames(1);
    EXPECT_FALSE(b->redBlock->activeSelf());
    EXPECT_EQ(b->redBlock->localScale, Vec3::zero());
    EXPECT_EQ(b->type, 1);
    EXPECT_TRUE(b->wrongBlock->activeSelf());
    EXPECT_TRUE(board->canTouch);
}

TEST_F(BoardFixture, CompletedLineFlashesFilledCellsDeepBlueFor016SecondsAndCrossedCellsKeepTheirLook) {
    load();
    useBasePicture({"#....", ".....", ".....", ".....", "####."});  // (4, 0) keeps the board unsolved
    ASSERT_TRUE(start(0));
    tap(0, 0);
    tap(0, 1);
    tap(0, 2);
    board->btnwrong();
    tap(0, 4);
    frames(30);  // earlier flashes of the empty lines are over
    board->btnright();
    Blocks* filled = cell(0, 1);
    Blocks* crossed = cell(0, 4);
    const Color crossedSprite = crossed->sprite->color;
    // Cell (0, 1) is the only filled cell of column 1, so that column was finished by its own tap.
    // The flash watched here comes from row 0 alone; column 3, finished by this same tap, contains
    // neither watched cell.
    tap(0, 3);  // row 0 complete
    int deepAt = -1, whiteAgainAt = -1;
    for (int f = 1; f <= 20; ++f) {
        frames(1);
        if (deepAt < 0 && near(fillOf(filled)->color, filled->spriteDeepBlue)) deepAt = f;
        // The fill starts out white, so white counts only after deep blue has been reached;
        // without that condition an early frame could pass for the return.
        if (deepAt > 0 && whiteAgainAt < 0 && fillOf(filled)->color == Color::white()) whiteAgainAt = f;
        EXPECT_EQ(crossed->sprite->color, crossedSprite);
        EXPECT_FALSE(crossed->rightBlock->activeSelf());
        EXPECT_TRUE(crossed->wrongBlock->activeSelf());
    }
    // 0.16 s is 9.6 frames; the snap back to white is a zero-length tween of the next frame.
    EXPECT_EQ(deepAt, 10);
    EXPECT_EQ(whiteAgainAt, 11);
}

TEST_F(BoardFixture, ColourRevealOfACellHidesItsMarksAndEndsOnItsColourAfterItsDelay) {
    load();
    useBasePicture(kRow0);
    ASSERT_TRUE(start(0));
    Blocks* b = cell(0, 0);
    b->ChangeType(2);
    b->targetColor = Color{0.2f, 0.6f, 0.3f, 1};
    // The argument is only the delay; the end colour is targetColor, set beforehand. The delay of
    // 0.5 s is 30 frames and the fade of 0.6 s is 36, so fadeEnd is still false at frame 65 and
    // true at 66.
    b->tweenToColor(0.5f);
    EXPECT_FALSE(b->rightBlock->activeSelf());
    EXPECT_FALSE(b->wrongBlock->activeSelf());
    frames(30);
    EXPECT_EQ(b->sprite->color, Color::white());  // the delay is not over
    frames(35);
    EXPECT_FALSE(b->fadeEnd);
    frames(1);  // 0.5 s + 0.6 s
    EXPECT_TRUE(b->fadeEnd);
    EXPECT_TRUE(near(b->sprite->color, b->targetColor));
}

TEST_F(BoardFixture, ResetClearsEveryTraceOfTheLastBoardAndReturnedCellsStayActiveOutOfView) {
    load();
    useBasePicture(kRow0);
    ASSERT_TRUE(start(0));
    Blocks* b = cell(1, 1);
    const Vec3 at = b->gameObject()->position();
    // Leaves the cell filled, faded, recoloured and with its red overlay at full size, so that
    // init has real traces to undo.
    b->ChangeType(2);
    b->fadeEnd = true;
    b->sprite->color = Color::red();
    fillOf(b)->color = b->spriteDeepBlue;
    b->redBlock->SetActive(true);
    b->redBlock->localScale = Vec3::one();
    b->init(0, 0);
    frames(1);  // the zero-length tweens back to white
    EXPECT_EQ(b->type, 0);
    EXPECT_EQ(b->solution, 0);
    EXPECT_FALSE(b->fadeEnd);
    EXPECT_EQ(b->sprite->color, Color::white());
    EXPECT_EQ(fillOf(b)->color, Color::white());
    EXPECT_FALSE(b->rightBlock->activeSelf());
    EXPECT_FALSE(b->wrongBlock->activeSelf());
    EXPECT_FALSE(b->redBlock->activeSelf());
    EXPECT_EQ(b->redBlock->localScale, Vec3::zero());

    b->onDispoe();
    EXPECT_EQ(b->gameObject()->parent(), scene->Find("blockPool"));
    EXPECT_TRUE(b->gameObject()->activeSelf());
    // World positions are compared because the parent changes too. Putting the cell away shifts it
    // by 1000 on each axis, and the 1e-3 tolerance absorbs float rounding, whose step near 1000 is
    // about 0.00006.
    const Vec3 moved = b->gameObject()->position() - at;
    EXPECT_NEAR(moved.x, 1000, 1e-3);
    EXPECT_NEAR(moved.y, 1000, 1e-3);
    EXPECT_NEAR(moved.z, 1000, 1e-3);
}

TEST_F(BoardFixture, ColumnClueDimsOnlyItsSolvedRunAndARowClueIgnoresRunsItDoesNotHave) {
    load();
    // Column 0, bottom to top: 2, 1, 2, 2, 1: runs 1 and 2.
    useBasePicture({".....", "#....", "#....", ".....", "#...."});
    ASSERT_TRUE(start(0));
    Tip* col0 = board->crosslist[0];
    ASSERT_EQ(col0->listText.size(), 2u);
    const Color start = col0->listText[1]->GetComponent<TextMesh>()->color;
    // Labels count from the bottom, so listText[0] is the run of 1 in row 0, which this tap
    // solves. The run of 2 in rows 2 and 3 is still open, so the clue as a whole isn't finished.
    tap(0, 0);
    EXPECT_EQ(col0->listText[0]->GetComponent<TextMesh>()->color, ClueView::kSolvedRun);
    EXPECT_EQ(col0->listText[1]->GetComponent<TextMesh>()->color, start);
    EXPECT_FALSE(col0->old);

    TipNorth* row0 = board->tipnorth[0];  // one run
    // Read after the tap, because that tap also finished row 0 and may have changed its label. No
    // frame runs before the comparison, so only the two calls could alter the colour; with a
    // single run, 0 is the one valid index.
    const Color before = row0->listText[0]->GetComponent<TextMesh>()->color;
    row0->textDarkGetPOs(1);
    row0->textDarkGetPOs(-1);
    EXPECT_EQ(row0->listText[0]->GetComponent<TextMesh>()->color, before);
}

TEST_F(BoardFixture, ARebuiltClueStartsFromItsStartColoursAndADisposedOneGoesBackToItsPool) {
    load();
    useBasePicture(kRow0);
    ASSERT_TRUE(start(0));
    Tip* column = board->crosslist[0];
    TipNorth* row = board->tipnorth[0];
    for (ClueView* clue : std::initializer_list<ClueView*>{column, row}) {
        clue->texttxt(0);
        frames(10);
        ASSERT_TRUE(clue->colorIsEnd);
        ASSERT_EQ(clue->sprite->color, clue->darkColor);
    }
    // The way the board recycles them: back to the pool, then built for the next board.
    column->onDispose();
    row->onDispose();
    EXPECT_TRUE(column->listText.empty());
    EXPECT_FALSE(column->gameObject()->activeSelf());
    EXPECT_EQ(column->gameObject()->parent(), scene->FindIncludingInactive("vertipPool"));
    EXPECT_EQ(row->gameObject()->parent(), scene->FindIncludingInactive("nortipPool"));
    // No frame has run since the return, so the number labels must leave the clue at once. The
    // rebuilt clue then has exactly 4 children: these 2 and a label for each of its runs, 2 and 1.
    EXPECT_EQ(column->gameObject()->childCount(), 2u);  // frame and label template only
    EXPECT_EQ(row->gameObject()->childCount(), 2u);

    column->CretextPos({2, 2, 1, 2, 1}, 0.94f, 1.2f);
    row->CretextPos({2, 2, 1, 2, 1}, 0.94f, 1.2f);
    frames(1);
    for (ClueView* clue : std::initializer_list<ClueView*>{column, row}) {
        EXPECT_FALSE(clue->old);
        EXPECT_FALSE(clue->colorIsEnd);
        EXPECT_EQ(clue->sprite->color, clue->oriColor);
        EXPECT_EQ(clue->listText.size(), 2u);
        EXPECT_EQ(clue->gameObject()->childCount(), 4u);
    }
    // A column clue takes the two sizes as width and height; a row clue swaps them, because its
    // numbers run sideways.
    EXPECT_EQ(column->sprite->size, (engine::Vec2{0.94f, 1.2f}));
    EXPECT_EQ(row->sprite->size, (engine::Vec2{1.2f, 0.94f}));
}

// Each test starts with three lives on a 5-by-5 board. The 60-frame wait lets the entrance finish,
// so the positions and scales the tests read first are resting values.
class LifeIcons : public BoardFixture {
protected:
    void SetUp() override {
        load();
        useBasePicture(kRow0);
        ASSERT_TRUE(start(0));
        game = UIManage::selfInstance->uIGame;
        ASSERT_EQ(game->life.size(), 3u);
        frames(60);  // the entrance is over
    }
    ::life* icon(int i) { return game->life[i]->GetComponent<::life>(); }
    bool heart(int i) { return icon(i)->lifeRed->activeSelf(); }
    UIGame* game = nullptr;
};

TEST_F(LifeIcons, IconsPopInOneAfterAnotherWithAnOvershoot) {
    game->closeLife();
    for (auto* o : game->life) EXPECT_FALSE(o->activeSelf());
    game->initLife();
    int firstGrowth[3] = {-1, -1, -1};
    float peak = 0;
    for (int f = 1; f <= 40; ++f) {
        frames(1);
        for (int i = 0; i < 3; ++i) {
            const float s = icon(i)->lifeBg->localScale.get().x;
            // Records the first frame where the scale leaves 0; -1 means not seen yet. Growth
            // shows only on whole frames, so the gaps checked below allow one frame either way: 3
            // or 4 for 3.6, and 7 or 8 for 7.2.
            if (firstGrowth[i] < 0 && s != 0.0f) firstGrowth[i] = f;
            peak = std::max(peak, s);
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(game->life[i]->activeSelf());
        EXPECT_TRUE(heart(i));
        EXPECT_EQ(icon(i)->lifeBg->localScale, Vec3::one());
    }
    // 0.06 s apart is 3.6 frames.
    EXPECT_EQ(firstGrowth[0], 1);
    EXPECT_NEAR(firstGrowth[1] - firstGrowth[0], 3.6, 1.0);
    EXPECT_NEAR(firstGrowth[2] - firstGrowth[0], 7.2, 1.0);
    EXPECT_GT(peak, 1.0f);
}

TEST_F(LifeIcons, LosingTheSecondLifeShakesIconOneThenPutsItsHeartOut) {
    // The icon that goes out has the index of the lives left: the first mistake takes icon 2, the
    // second icon 1. The wait lets the first one finish before icon 1 is measured.
    tap(2, 2);
    frames(60);
    ASSERT_FALSE(heart(2));
    const Vec3 home = icon(1)->lifeBg->localPosition;
    tap(2, 3);
    EXPECT_EQ(board->life, 1);
    float farthest = 0, lateSwing = 0;
    // The shake takes 0.4 s, 24 frames, and the heart goes out at its end. This loop covers frames
    // 1 to 23, where the icon moves only sideways and its heart is still on.
    for (int f = 1; f < 24; ++f) {
        frames(1);
        const float off = std::abs(icon(1)->lifeBg->localPosition.get().x - home.x);
        farthest = std::max(farthest, off);
        if (f > 12) lateSwing = std::max(lateSwing, off);  // the eased shake has died down
        EXPECT_EQ(icon(1)->lifeBg->localPosition.get().y, home.y);
        EXPECT_TRUE(heart(1)) << f;
    }
    EXPECT_GT(farthest, 5.0f);
    EXPECT_LE(farthest, 20.0f);
    EXPECT_LT(lateSwing, 2.0f);
    frames(1);  // 0.4 s
    EXPECT_FALSE(heart(1));
    EXPECT_EQ(icon(1)->lifeBg->localPosition, home);
    EXPECT_TRUE(heart(0));
    EXPECT_FALSE(heart(2));
}

TEST_F(LifeIcons, ALifeGivenBackDuringTheShakeKeepsItsHeart) {
    const Vec3 home = icon(0)->lifeBg->localPosition;
    game->lifeClose(0);
    frames(10);
    // This comes 10 frames into the 24-frame shake. If the shake's pending end survived it, the
    // heart would go out at frame 24, so the 60-frame wait runs well past that point.
    game->OpenLife(0);
    frames(60);
    EXPECT_TRUE(heart(0));
    EXPECT_EQ(icon(0)->lifeBg->localPosition, home);
    EXPECT_EQ(icon(0)->lifeBg->localScale, Vec3::one());
    // Out-of-range icons are ignored.
    game->lifeClose(3);
    game->OpenLife(-1);
}

TEST_F(LifeIcons, ABoardStartedAgainRightAfterTheLastLifeShowsThreeHearts) {
    tap(2, 2);
    tap(2, 3);
    tap(2, 4);
    ASSERT_EQ(board->status, GameControl::PAUSE);
    frames(15);  // a quick "start again" while icon 0 still shakes
    board->CleabBoard();
    board->ClearTip();
    // The new board starts 15 frames into icon 0's 24-frame shake. The old shake's end, due 9
    // frames later, must not put out a heart that now belongs to the new board.
    board->CentertainTotal(0);
    frames(60);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(heart(i)) << i;
    EXPECT_EQ(board->life, 3);
}

TEST_F(LifeIcons, HintButtonResetShowsTheFillIndicatorWithoutTouchingTheBoardsMode) {
    board->btnwrong();
    // The indicators on the screen and the board's mode are separate: this call shows fill while
    // the board stays in cross mode, 1. Init brings the two together again, with mode 2.
    game->btnHidenPromot();
    EXPECT_TRUE(game->btnOn->activeSelf());
    EXPECT_FALSE(game->btnoff->activeSelf());
    EXPECT_FALSE(game->btnTip->activeSelf());
    EXPECT_EQ(board->GameState, 1);
    game->Init();
    EXPECT_EQ(board->GameState, 2);
    game->reText("7");
    EXPECT_EQ(game->text->text, "7");
}

struct ModeCase {
    const char* before;  // "fill", "cross" or "hint"
    const char* press;   // "fill", "cross" or "hint"
    const char* shown;   // the indicator shown afterwards
    int state;           // the board's mode afterwards
    bool armed;          // a hint waits for the next touch
};

TEST_F(LifeIcons, ModeButtonsToggleAndDoNothingWhileTheBoardIsPaused) {
    const ModeCase cases[] = {
        {"fill", "fill", "cross", 1, false},  // pressing the shown mode switches to the other
        {"cross", "cross", "fill", 2, false}, {"fill", "cross", "cross", 1, false}, {"cross", "fill", "fill", 2, false},
        {"hint", "fill", "fill", 2, false},  // from a hint, each button selects its own mode
        {"hint", "cross", "cross", 1, false}, {"cross", "hint", "hint", 1, true},
    };
    auto press = [&](const std::string& b) {
        if (b == "fill") game->btnRight();
        if (b == "cross") game->btnClose();
        if (b == "hint") game->btnPromot();
    };
    // Joins the names of all lit indicators, so two lit at once give a string such as "fillcross",
    // which matches no case.
    auto shown = [&]() -> std::string {
        std::string s;
        if (game->btnOn->activeSelf()) s += "fill";
        if (game->btnoff->activeSelf()) s += "cross";
        if (game->btnTip->activeSelf()) s += "hint";
        return s;
    };
    for (const ModeCase& m : cases) {
        // Init returns to fill mode, from which one press reaches cross or hint. The sound count
        // is taken after that press, so only the press under test can raise it.
        game->Init();
        if (std::string(m.before) == "cross") game->btnClose();
        if (std::string(m.before) == "hint") game->btnPromot();
        ASSERT_EQ(shown(), m.before);
        const size_t clicks = AudioSourcePool::Instance()->played().size();
        press(m.press);
        EXPECT_EQ(shown(), m.shown) << m.before << " then " << m.press;
        EXPECT_EQ(board->GameState, m.state) << m.before << " then " << m.press;
        EXPECT_EQ(board->canTip, m.armed) << m.before << " then " << m.press;
        EXPECT_GT(AudioSourcePool::Instance()->played().size(), clicks);
        EXPECT_EQ(AudioSourcePool::Instance()->played().back(), "ui_click.mp3");
    }
    game->Init();
    // A press on a paused board is dropped without even a click sound, so the indicator, the mode
    // and the sound count stay as they were.
    board->Pause();
    const size_t clicks = AudioSourcePool::Instance()->played().size();
    for (const char* b : {"fill", "cross", "hint"}) press(b);
    EXPECT_EQ(shown(), "fill");
    EXPECT_EQ(board->GameState, 2);
    EXPECT_FALSE(board->canTip);
    EXPECT_EQ(AudioSourcePool::Instance()->played().size(), clicks);
}

TEST_F(BoardFixture, PictureGridShowsTheSolvedNameAndBlankSquaresForMissingColours) {
    load();
    UIManage::selfInstance->imageName = "lighthouse";
    auto* done = UIManage::selfInstance->uILevelComplete;
    done->Show(false);
    EXPECT_EQ(done->ImageName->text, "lighthouse");
    // Three colours for 25 squares: the grid takes them row by row, so [0][2] gets the last red
    // one, while [0][3] and everything after it, up to index 24 at [4][4], turn white.
    done->setList(std::vector<Color>(3, Color::red()));
    done->cre(5, 5);
    ASSERT_EQ(done->board.size(), 5u);
    EXPECT_EQ(done->board[0][2]->image->color, Color::red());
    EXPECT_EQ(done->board[0][3]->image->color, Color::white());
    EXPECT_EQ(done->board[4][4]->image->color, Color::white());
    EXPECT_EQ(done->board[4][4]->gameObject()->parent(), done->farther);
    // A grid of no rows puts the old squares back in the pool, where all 5 x 5 = 25 wait inactive.
    done->cre(0, 0);
    EXPECT_TRUE(done->board.empty());
    EXPECT_EQ(done->uiblockPool->childCount(), 25u);
    for (size_t i = 0; i < 25; ++i) EXPECT_FALSE(done->uiblockPool->child(i)->activeSelf());
}

}  // namespace
}  // namespace boardtest
