// BoardOnScreensTest.cpp: what the screens show of the board in the whole scene: the hearts,
// the hint count, the out-of-lives and out-of-hints dialogs, the level-complete screen with its
// picture, caption and name, and the board's keys under a popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "screens/ScreenComponents.h"
#include "support/BoardScenarios.h"
#include "support/GameSceneFixture.h"
#include "game/UIblcok.h"
#include "game/life.h"
#include "screens/UIDialog.h"
#include "screens/UIGame.h"
#include "screens/UILevelComplete.h"

namespace scenetest {
namespace {

using engine::Color;
using engine::Vec3;

using boardscenarios::kRow0;

// Whether each heart of the in-game screen is lit, left to right.
std::vector<bool> hearts(UIGame* game) {
    std::vector<bool> out;
    // The lit state is that of the red heart inside the icon, not of the icon itself, which stays
    // active when its life is lost.
    for (auto* icon : game->life) out.push_back(icon->GetComponent<life>()->lifeRed->activeSelf());
    return out;
}

TEST_F(GameSceneFixture, ThirdWrongMovePausesTheBoardAndOpensTheOutOfLivesDialog) {
    boardscenarios::thirdWrongMovePausesTheBoard(
        *this, [&] { EXPECT_FALSE(dialogOpen("UIWindow")); },
        [&] {
            // A lost heart goes out at the end of a 0.4 s shake, which is 24 frames, so 40 frames
            // are enough for the last one to be dark.
            frames(40);
            EXPECT_TRUE(dialogOpen("UIWindow"));
            EXPECT_EQ(hearts(UIManage::selfInstance->uIGame), (std::vector<bool>{false, false, false}));
        },
        [&] {
            auto* game = UIManage::selfInstance->uIGame;
            // A positive hint count is shown as a number. With none left the label reads "Ad"
            // instead.
            EXPECT_EQ(game->text->text, "3");
            EXPECT_EQ(hearts(game), (std::vector<bool>{true, true, true}));
        });
}

class DragTest : public GameSceneFixture {
protected:
    void SetUp() override { boardscenarios::startFullTenByTen(*this); }
    // Callers give row then column, but the touch takes x then y, so the two are swapped: drag(2,
    // 5) touches {5, 2}.
    void drag(int r, int c) { board->HoldTouch({static_cast<float>(c), static_cast<float>(r)}); }
};

TEST_F(GameSceneFixture, FirstEasyPuzzleReportsItsFirstTapAndEveryProgressStepOnce) {
    // The level-complete screen is closed as a player would before the next board.
    boardscenarios::firstEasyPuzzleReportsItsFirstTapAndEveryProgressStepOnce(
        *this, [&] { UIManage::selfInstance->uILevelComplete->Close(false); });
}

TEST_F(GameSceneFixture, SpaceKeyRevealsThePictureWithoutSolvingAndAdvancesTheTrack) {
    boardscenarios::spaceKeyRevealsThePictureWithoutSolving(*this,
                                                            [&] { EXPECT_TRUE(dialogOpen("UILevelComplete")); });
}

TEST_F(DragTest, HintModeWithTwoHintsRevealsTwoCellsAndTheThirdTapOpensTheHintDialog) {
    // The first callback holds the label check once the hints are used up, the second the dialog
    // check after the further tap.
    boardscenarios::hintModeWithTwoHintsRevealsTwoCells(
        *this, [&] { EXPECT_EQ(UIManage::selfInstance->uIGame->text->text, "Ad"); },
        [&] {
            // The dialog is given 30 frames to open rather than being expected in the same frame
            // as the tap.
            frames(30);
            EXPECT_TRUE(dialogOpen("UiRelife"));
        });
}

TEST_F(DragTest, AskingForAHintWithNoneLeftOpensTheHintDialogWithoutPausingOrArming) {
    auto* game = UIManage::selfInstance->uIGame;
    boardscenarios::askingForAHintWithNoneLeft(
        *this,
        [&] {
            // Puts the screen into the look of hint mode by hand. Without this the fill indicator
            // could already be showing, and the checks afterwards would not prove that it was
            // switched back.
            game->btnTip->SetActive(true);
            game->btnOn->SetActive(false);
        },
        [&] {
            EXPECT_TRUE(game->btnOn->activeSelf());
            EXPECT_FALSE(game->btnTip->activeSelf());
            frames(30);
            EXPECT_TRUE(dialogOpen("UiRelife"));
        });
}

TEST_F(GameSceneFixture, TracksPlayTheirLevelWrapAtTheirLimitsAndAdvance) {
    boardscenarios::tracksPlayTheirLevelWrapAtTheirLimitsAndAdvance(
        *this, [] {},
        [&] {
            auto* done = UIManage::selfInstance->uILevelComplete;
            EXPECT_TRUE(dialogOpen("UILevelComplete"));
            // The screen must have been given the row just played, so the two are compared before
            // the dialog is closed.
            EXPECT_EQ(done->row, board->rowIndex);
            // Closed again for the next level, whose check that the dialog is open would otherwise
            // be met by this one.
            done->Close(false);
        });
}

TEST_F(GameSceneFixture, ResumeRestoresFilledCellsLivesAndHintsButNotCrosses) {
    boardscenarios::resumeRestoresFilledCellsLivesAndHintsButNotCrosses(*this, [&] {
        auto* game = UIManage::selfInstance->uIGame;
        EXPECT_EQ(game->text->text, "Ad");
        // Lives are lost from the right, so a single remaining life lights the leftmost heart.
        EXPECT_EQ(hearts(game), (std::vector<bool>{true, false, false}));
    });
}

TEST_F(GameSceneFixture, ResumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange) {
    // Values outside 0 to 3 are shown as the nearest limit: -4 lights no heart and 7 lights three.
    const std::map<int, int> shownFor = {{-4, 0}, {0, 0}, {7, 3}};  // stored lives: hearts lit
    boardscenarios::resumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange(*this, [&](int stored) {
        const auto lit = hearts(UIManage::selfInstance->uIGame);
        // at() throws for a stored value that is not in the table, so a new value in the scenario
        // fails the test instead of being compared with a default 0.
        EXPECT_EQ(std::count(lit.begin(), lit.end(), true), shownFor.at(stored)) << stored;
    });
}

TEST_F(GameSceneFixture, ColourRevealGoesRingByRingFromTheLastMove) {
    boardscenarios::colourRevealGoesRingByRingFromTheLastMove(*this, [&] {
        auto* done = UIManage::selfInstance->uILevelComplete;
        // One colour for each cell of the 5 by 5 board.
        EXPECT_EQ(done->useColor.size(), 25u);
        // The comparison is exact, so the expected channels are built by the same division of a
        // byte value by 255.
        EXPECT_EQ(done->useColor[0], (engine::Color{40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}));
        EXPECT_EQ(done->baseText->text, "(Base 5X5)");
    });
}

TEST_F(GameSceneFixture, RevealFromACornerTakesTheRingDelayOfTheBoardSizeThenOpensTheLevelComplete) {
    boardscenarios::revealFromACornerTakesTheRingDelayOfTheBoardSize(*this, [] {}, [&](const char* label) {
        auto* done = UIManage::selfInstance->uILevelComplete;
        EXPECT_TRUE(dialogOpen("UILevelComplete"));
        // The caption depends on the board size, and the scenario passes in the one that belongs
        // to the board just finished.
        EXPECT_EQ(done->baseText->text, label);
        done->Close(false);
    });
}

TEST_F(GameSceneFixture, LevelCompleteGridFillsA460SquareAndReusesItsTiles) {
    load();
    auto* done = UIManage::selfInstance->uILevelComplete;
    done->Show(false);
    // 225 colours are enough for the 15 by 15 grid, so the same list serves both calls of cre. The
    // second entry is black to show that the list runs along the first row: it must land at row 0,
    // column 1.
    std::vector<engine::Color> colours(225, engine::Color::red());
    colours[1] = engine::Color::black();
    done->setList(colours);
    done->cre(5, 5);
    std::vector<float> xs;
    for (UIblcok* tile : done->board[0]) xs.push_back(tile->gameObject()->localPosition.get().x);
    // Five tiles share 460 units, so each is 92 wide. The first centre lies at -230 + 46 = -184
    // and the others follow in steps of 92.
    EXPECT_EQ(xs, (std::vector<float>{-184, -92, 0, 92, 184}));
    EXPECT_EQ(done->board[0][0]->gameObject()->rect.sizeDelta, (engine::Vec2{92, 92}));
    EXPECT_EQ(done->board[0][1]->image->color, engine::Color::black());
    std::set<UIblcok*> first;
    for (auto& row : done->board) first.insert(row.begin(), row.end());
    done->cre(15, 15);
    std::set<UIblcok*> second;
    for (auto& row : done->board) second.insert(row.begin(), row.end());
    // A set of 225 pointers proves that no tile is used for two cells.
    EXPECT_EQ(second.size(), 225u);
    // The 25 tiles of the small grid must all turn up in the large one, so growing the grid adds
    // 200 tiles and leaves none behind.
    for (UIblcok* t : first) EXPECT_TRUE(second.count(t));
    // A tile is now 460 / 15 wide, so the last centre lies half of that, 460 / 30 or about 15.33,
    // inside the right edge at 230.
    EXPECT_FLOAT_EQ(done->board[14][14]->gameObject()->localPosition.get().x, 230 - 460.0f / 30);
}

TEST_F(GameSceneFixture, BadCatalogueDataLeavesTheBoardUnstartedWithAnError) {
    boardscenarios::badCatalogueDataLeavesTheBoardUnstartedWithAnError(*this,
                                                                       [&] { EXPECT_FALSE(dialogOpen("UIGame")); });
}

// Starts from a running board with three lit hearts and the entrance animation finished, so any
// movement a test sees was caused by that test.
class LifeIcons : public GameSceneFixture {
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
    // -1 means not grown yet. The first frame with a scale other than 0 is recorded once and then
    // kept.
    int firstGrowth[3] = {-1, -1, -1};
    float peak = 0;
    for (int f = 1; f <= 40; ++f) {
        frames(1);
        for (int i = 0; i < 3; ++i) {
            // The pop is played on the background inside the icon, so its scale is the one to
            // watch.
            const float s = icon(i)->lifeBg->localScale.get().x;
            if (firstGrowth[i] < 0 && s != 0.0f) firstGrowth[i] = f;
            peak = std::max(peak, s);
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(game->life[i]->activeSelf());
        EXPECT_TRUE(heart(i));
        // The overshoot must end at exactly one, not merely near it.
        EXPECT_EQ(icon(i)->lifeBg->localScale, Vec3::one());
    }
    // 0.06 s apart is 3.6 frames.
    EXPECT_EQ(firstGrowth[0], 1);
    // Frames are whole numbers, so a gap of 3.6 shows up as 3 or 4. The tolerance of 1.0 allows
    // for that rounding.
    EXPECT_NEAR(firstGrowth[1] - firstGrowth[0], 3.6, 1.0);
    EXPECT_NEAR(firstGrowth[2] - firstGrowth[0], 7.2, 1.0);
    EXPECT_GT(peak, 1.0f);
}

TEST_F(LifeIcons, LosingTheSecondLifeShakesIconOneThenPutsItsHeartOut) {
    tap(2, 2);
    // Lets the shake of icon 2 finish, so that just icon 1 moves in the measurement below.
    frames(60);
    ASSERT_FALSE(heart(2));
    // Read before the second wrong move, because from then on the position includes the shake.
    const Vec3 home = icon(1)->lifeBg->localPosition;
    tap(2, 3);
    EXPECT_EQ(board->life, 1);
    float farthest = 0, lateSwing = 0;
    // Covers frames 1 to 23, during which the heart has to stay lit. The shake is sideways, so y
    // must not change at all.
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
    // This is frame 24, and 24 / 60 is 0.4 s. Now the heart goes out and the icon is back exactly
    // where it started, with no offset left over.
    frames(1);  // 0.4 s
    EXPECT_FALSE(heart(1));
    EXPECT_EQ(icon(1)->lifeBg->localPosition, home);
    EXPECT_TRUE(heart(0));
    EXPECT_FALSE(heart(2));
}

TEST_F(LifeIcons, ALifeGivenBackDuringTheShakeKeepsItsHeart) {
    const Vec3 home = icon(0)->lifeBg->localPosition;
    game->lifeClose(0);
    // Ten frames is well inside the 24 of the shake, so the heart is still due to go out when the
    // life comes back.
    frames(10);
    game->OpenLife(0);
    // Runs past the moment when the heart would have gone out. A leftover end of the shake would
    // darken it here or leave the icon displaced.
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
    // The board is cleared and the hint state reset before the new puzzle is started. The shake of
    // the last life is still running then and must not darken the fresh heart.
    board->CleabBoard();
    board->ClearTip();
    board->CentertainTotal(0);
    frames(60);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(heart(i)) << i;
    EXPECT_EQ(board->life, 3);
}

TEST_F(LifeIcons, HintButtonResetShowsTheFillIndicatorWithoutTouchingTheBoardsMode) {
    board->btnwrong();
    // Changes the indicators and nothing else: the board stays in cross mode, state 1, although
    // the fill indicator is lit. Init is what brings both back to fill, state 2.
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
    // A hint does not replace the mode underneath. Pressing hint from cross keeps state 1 and arms
    // the hint, and pressing fill or cross from there disarms it.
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
    // Joins the names of the lit indicators. If two were lit at once the result would be something
    // like "fillcross", which matches no expected value, so the comparison also proves that one
    // alone is shown.
    auto shown = [&]() -> std::string {
        std::string s;
        if (game->btnOn->activeSelf()) s += "fill";
        if (game->btnoff->activeSelf()) s += "cross";
        if (game->btnTip->activeSelf()) s += "hint";
        return s;
    };
    for (const ModeCase& m : cases) {
        // Returns to fill mode with no hint armed, so no case depends on how the one before it
        // ended.
        game->Init();
        if (std::string(m.before) == "cross") game->btnClose();
        if (std::string(m.before) == "hint") game->btnPromot();
        ASSERT_EQ(shown(), m.before);
        // Counted after the setup presses, which click as well, so the growth below comes from the
        // press under test.
        const size_t clicks = AudioSourcePool::Instance()->played().size();
        press(m.press);
        EXPECT_EQ(shown(), m.shown) << m.before << " then " << m.press;
        EXPECT_EQ(board->GameState, m.state) << m.before << " then " << m.press;
        EXPECT_EQ(board->canTip, m.armed) << m.before << " then " << m.press;
        EXPECT_GT(AudioSourcePool::Instance()->played().size(), clicks);
        EXPECT_EQ(AudioSourcePool::Instance()->played().back(), "ui_click.mp3");
    }
    game->Init();
    board->Pause();
    const size_t clicks = AudioSourcePool::Instance()->played().size();
    // While paused the buttons must be fully inert: same indicator, same mode, no hint armed and
    // no click sound.
    for (const char* b : {"fill", "cross", "hint"}) press(b);
    EXPECT_EQ(shown(), "fill");
    EXPECT_EQ(board->GameState, 2);
    EXPECT_FALSE(board->canTip);
    EXPECT_EQ(AudioSourcePool::Instance()->played().size(), clicks);
}

TEST_F(GameSceneFixture, PictureGridShowsTheSolvedNameAndBlankSquaresForMissingColours) {
    load();
    // Set before Show, after which the label is expected to carry it.
    UIManage::selfInstance->imageName = "lighthouse";
    auto* done = UIManage::selfInstance->uILevelComplete;
    done->Show(false);
    EXPECT_EQ(done->ImageName->text, "lighthouse");
    // Three colours for 25 cells: indexes 0 to 2 are red, and from index 3 on the tiles fall back
    // to white.
    done->setList(std::vector<Color>(3, Color::red()));
    done->cre(5, 5);
    ASSERT_EQ(done->board.size(), 5u);
    EXPECT_EQ(done->board[0][2]->image->color, Color::red());
    EXPECT_EQ(done->board[0][3]->image->color, Color::white());
    EXPECT_EQ(done->board[4][4]->image->color, Color::white());
    EXPECT_EQ(done->board[4][4]->gameObject()->parent(), done->farther);
    // An empty grid is allowed. The 25 tiles are not destroyed but go back to the pool, switched
    // off and ready for the next grid.
    done->cre(0, 0);
    EXPECT_TRUE(done->board.empty());
    EXPECT_EQ(done->uiblockPool->childCount(), 25u);
    for (size_t i = 0; i < 25; ++i) EXPECT_FALSE(done->uiblockPool->child(i)->activeSelf());
}

class KeysUnderAPopup : public GameSceneFixture {
protected:
    void SetUp() override {
        load();
        useBasePicture(boardscenarios::kKeysBase);
        ASSERT_TRUE(start(0));
    }
};

TEST_F(KeysUnderAPopup, KeysDoNothingWhileADialogHoldsTheBoardOrAPopupIsOverIt) {
    // The options leave the board running, yet the keys are theirs.
    boardscenarios::keysDoNothingWhileTheBoardIsPausedOrUnderAPopup(*this, [&] {
        // The options screen may still be inactive, which an ordinary lookup could pass over, so
        // the search includes inactive objects.
        scene->FindIncludingInactive("Canvas/UIOptions")->GetComponent<UIDialog>()->Show(false);
    });
}

TEST(BoardWiring, TheBoardIsMadeWithTheScreensWhicheverLayerRegistersFirstAndIsBareAlone) {
    for (const char* order : {"game, screens", "screens, game", "game"}) {
        // A new registry for every order, so that no registration carries over and hides a
        // dependence on the order.
        engine::ComponentRegistry reg;
        const std::string o = order;
        // Tests whether the text begins with "screens". Together with the condition after the game
        // registration, the screens are registered once at most, either before the game or after
        // it.
        if (o.rfind("screens", 0) == 0) registerScreenComponents(reg);
        registerGameComponents(reg);
        if (o == "game, screens") registerScreenComponents(reg);
        auto made = reg.create("GameControl");
        // The pointer is borrowed: made owns the component and has to outlive the checks below.
        auto* board = dynamic_cast<GameControl*>(made.get());
        ASSERT_NE(board, nullptr) << order;
        // The board gets its screens in both orders, and has a null pointer there when the game
        // layer is registered alone.
        EXPECT_EQ(board->screens != nullptr, o != "game") << order;
    }
}

}  // namespace
}  // namespace scenetest
