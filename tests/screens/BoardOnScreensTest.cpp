// BoardOnScreensTest.cpp: what the screens show of the board in the whole scene: the hearts,
// the hint count, the out-of-lives and out-of-hints dialogs, the level-complete screen with its
// picture, caption and name, and the board's keys under a popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "screens/ScreenComponents.h"
#include "support/GameSceneFixture.h"
#include "game/TouchBase.h"
#include "game/UIblcok.h"
#include "game/life.h"
#include "screens/UIDialog.h"
#include "screens/UIGame.h"
#include "screens/UILevelComplete.h"

namespace scenetest {
namespace {

using engine::Color;
using engine::Vec3;
using engine::Key;
using T = engine::InputEvent::Type;

// Row 0 (the last string) is filled from column 0 to 3; everything else is empty.
const std::vector<std::string> kBase = {".....", ".....", ".....", ".....", "####."};
const std::vector<std::string>& kRow0 = kBase;

TEST_F(GameSceneFixture, ThirdWrongMovePausesTheBoardAndOpensTheOutOfLivesDialog) {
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

    // Starting again, as the dialog's restart does, replays the level with everything back.
    board->promptNumber = 1;
    const int level = board->level;
    board->CleabBoard();
    board->ClearTip();
    board->CentertainTotal(board->Diff);
    frames(40);
    EXPECT_EQ(board->level, level);
    EXPECT_EQ(board->life, 3);
    EXPECT_EQ(board->promptNumber, 3);
    EXPECT_EQ(board->status, GameControl::RUN);
    EXPECT_EQ(game->text->text, "3");
    for (auto* icon : game->life) EXPECT_TRUE(icon->GetComponent<life>()->lifeRed->activeSelf());
    EXPECT_EQ(countType(2) + countType(1), 0);
}

class DragTest : public GameSceneFixture {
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

TEST_F(GameSceneFixture, FirstEasyPuzzleReportsItsFirstTapAndEveryProgressStepOnce) {
    load();
    ASSERT_TRUE(start(1));  // a fresh player's Easy track is at 0
    ASSERT_EQ(board->level, 0);
    EXPECT_EQ(eventIds("progression"), std::vector<std::string>{"L100000"});
    solveAll();
    ASSERT_TRUE(board->starFade);
    std::vector<std::string> expected{"Flow_Lv1Progess:FirstTap"};
    for (int i = 1; i <= 20; ++i) expected.push_back("Flow_Lv1Progess:Complete_" + std::to_string(i));
    EXPECT_EQ(eventIds("design"), expected);
    ASSERT_EQ(analytics.events().size(), expected.size() + 2);
    const auto& complete = *std::find_if(analytics.events().rbegin(), analytics.events().rend(),
                                         [](auto& e) { return e.kind == "progression"; });
    EXPECT_EQ(complete.id, "L100000");
    EXPECT_EQ(complete.fields["status"], "Complete");

    framesUntilRevealed();
    UIManage::selfInstance->uILevelComplete->Close(false);
    const size_t before = analytics.events().size();
    ASSERT_TRUE(start(1));  // level 2: no first-puzzle flow
    solveAll();
    EXPECT_EQ(eventIds("design").size(), expected.size());
    EXPECT_EQ(analytics.events().size(), before + 2);
}

TEST_F(GameSceneFixture, SpaceKeyRevealsThePictureWithoutSolvingAndAdvancesTheTrack) {
    host.kind = platform::PlatformKind::Editor;  // a developer key: the development editor's alone
    load();
    useBasePicture(kBase, std::vector<std::string>(5, "bbbbb"));
    ASSERT_TRUE(start(0));
    board->btnwrong();
    tap(4, 4);  // the last touched cell is the reveal's centre
    engine::InputEvent key{};
    key.type = engine::InputEvent::Type::KeyDown;
    key.key = engine::Key::Space;
    pending.push_back(key);
    frames(2);
    EXPECT_TRUE(board->starFade);
    EXPECT_EQ(board->status, GameControl::PAUSE);
    EXPECT_FALSE(board->isFinish());
    EXPECT_NE(cell(4, 4)->sprite->color, engine::Color::white());
    EXPECT_EQ(cell(0, 0)->sprite->color, engine::Color::white());
    for (TipNorth* clue : board->tipnorth) EXPECT_TRUE(clue->colorIsEnd);
    framesUntilRevealed();
    EXPECT_TRUE(dialogOpen("UILevelComplete"));
    EXPECT_EQ(GameUser::Instance.Record[0], 6);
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

TEST_F(DragTest, AskingForAHintWithNoneLeftOpensTheHintDialogWithoutPausingOrArming) {
    auto* game = UIManage::selfInstance->uIGame;
    board->promptNumber = 0;
    game->btnTip->SetActive(true);
    game->btnOn->SetActive(false);
    board->prompt();
    EXPECT_FALSE(board->canTip);
    EXPECT_EQ(board->status, GameControl::RUN);
    EXPECT_TRUE(game->btnOn->activeSelf());
    EXPECT_FALSE(game->btnTip->activeSelf());
    frames(30);
    EXPECT_TRUE(dialogOpen("UiRelife"));
}

struct TrackCase {
    int d;
    int stored;     // the track's entry before the board
    int plays;      // level played
    int afterward;  // the track's entry after solving it
};

TEST_F(GameSceneFixture, TracksPlayTheirLevelWrapAtTheirLimitsAndAdvance) {
    const TrackCase cases[] = {
        {2, 21, 21, 23}, {2, 23, 23, 25}, {1, 0, 0, 2},       {1, 362, 0, 364},
        {0, 8, 8, 9},    {0, 9, 0, 1},    {3, 160, 160, 162}, {3, 161, 0, 163},
    };
    load();
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{0, 0, 21, 0, 0}));  // a fresh player
    auto* done = UIManage::selfInstance->uILevelComplete;
    for (const TrackCase& t : cases) {
        GameUser::Instance.Record[t.d] = t.stored;
        ASSERT_TRUE(start(t.d));
        EXPECT_EQ(board->level, t.plays) << t.d << "/" << t.stored;
        EXPECT_EQ(GameUser::Instance.LastLevel, t.plays);
        solveAll();
        EXPECT_TRUE(board->starFade);
        EXPECT_EQ(board->status, GameControl::PAUSE);
        framesUntilRevealed();
        EXPECT_EQ(GameUser::Instance.Record[t.d], t.afterward) << t.d << "/" << t.stored;
        EXPECT_TRUE(dialogOpen("UILevelComplete"));
        EXPECT_EQ(done->row, board->rowIndex);
        EXPECT_FALSE(board->boardBuilt());
        done->Close(false);
    }
    // The record that was saved is the one a restart reads.
    GameUser saved = GameUser::Instance;
    GameUser::ResetForTests();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance.Record, saved.Record);
}

TEST_F(GameSceneFixture, ResumeRestoresFilledCellsLivesAndHintsButNotCrosses) {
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
    auto* game = UIManage::selfInstance->uIGame;
    EXPECT_EQ(game->text->text, "Ad");
    std::vector<bool> hearts;
    for (auto* icon : game->life) hearts.push_back(icon->GetComponent<life>()->lifeRed->activeSelf());
    EXPECT_EQ(hearts, (std::vector<bool>{true, false, false}));
}

TEST_F(GameSceneFixture, ResumeSkipsStoredCellsOffTheBoardAndLivesOutOfRange) {
    load();
    useBasePicture({"#....", ".....", ".....", ".....", "#...."});
    auto* game = UIManage::selfInstance->uIGame;
    auto hearts = [&] {
        int on = 0;
        for (auto* icon : game->life) on += icon->GetComponent<life>()->lifeRed->activeSelf();
        return on;
    };
    const std::pair<int, int> lives[] = {{-4, 0}, {0, 0}, {7, 3}};
    for (auto [stored, shown] : lives) {
        GameUser::Instance.LastLife = stored;
        GameUser::Instance.LastTip = 2;
        GameUser::Instance.Data = {{0, 0}, {4, 0}, {5, 0}, {-1, 0}, {0, 1e30f}, {-1e30f, 2}};
        board->LstCentertainTotal(0, 5);
        frames(30);
        EXPECT_EQ(board->life, stored);
        EXPECT_EQ(hearts(), shown) << stored;
        EXPECT_EQ(countType(2), 2);
        EXPECT_TRUE(board->isFinish());
        tearDown();
    }
}

TEST_F(GameSceneFixture, ColourRevealGoesRingByRingFromTheLastMove) {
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
    auto* done = UIManage::selfInstance->uILevelComplete;
    EXPECT_EQ(done->useColor.size(), 25u);
    EXPECT_EQ(done->useColor[0], (engine::Color{40 / 255.0f, 90 / 255.0f, 200 / 255.0f, 1}));
    EXPECT_EQ(done->baseText->text, "(Base 5X5)");
}

TEST_F(GameSceneFixture, RevealFromACornerTakesTheRingDelayOfTheBoardSizeThenOpensTheLevelComplete) {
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
    auto* done = UIManage::selfInstance->uILevelComplete;
    for (const Case& k : cases) {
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
        EXPECT_TRUE(dialogOpen("UILevelComplete")) << k.d;
        EXPECT_EQ(done->baseText->text, k.label);
        done->Close(false);
    }
}

TEST_F(GameSceneFixture, LevelCompleteGridFillsA460SquareAndReusesItsTiles) {
    load();
    auto* done = UIManage::selfInstance->uILevelComplete;
    done->Show(false);
    std::vector<engine::Color> colours(225, engine::Color::red());
    colours[1] = engine::Color::black();
    done->setList(colours);
    done->cre(5, 5);
    std::vector<float> xs;
    for (UIblcok* tile : done->board[0]) xs.push_back(tile->gameObject()->localPosition.get().x);
    EXPECT_EQ(xs, (std::vector<float>{-184, -92, 0, 92, 184}));
    EXPECT_EQ(done->board[0][0]->gameObject()->rect.sizeDelta, (engine::Vec2{92, 92}));
    EXPECT_EQ(done->board[0][1]->image->color, engine::Color::black());
    std::set<UIblcok*> first;
    for (auto& row : done->board) first.insert(row.begin(), row.end());
    done->cre(15, 15);
    std::set<UIblcok*> second;
    for (auto& row : done->board) second.insert(row.begin(), row.end());
    EXPECT_EQ(second.size(), 225u);
    for (UIblcok* t : first) EXPECT_TRUE(second.count(t));
    EXPECT_FLOAT_EQ(done->board[14][14]->gameObject()->localPosition.get().x, 230 - 460.0f / 30);
}

struct BadCase {
    const char* what;
    int d;
    const char* needle;  // in the logged error
    std::function<void()> prepare;
};

TEST_F(GameSceneFixture, BadCatalogueDataLeavesTheBoardUnstartedWithAnError) {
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
        EXPECT_FALSE(dialogOpen("UIGame"));
        EXPECT_TRUE(errorLogged(b.needle)) << b.what;
        EXPECT_TRUE(errorLogged("Board not started")) << b.what;
        for (auto* line : board->Line) EXPECT_FALSE(line->activeSelf());
    }
}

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
    int firstGrowth[3] = {-1, -1, -1};
    float peak = 0;
    for (int f = 1; f <= 40; ++f) {
        frames(1);
        for (int i = 0; i < 3; ++i) {
            const float s = icon(i)->lifeBg->localScale.get().x;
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
    tap(2, 2);
    frames(60);
    ASSERT_FALSE(heart(2));
    const Vec3 home = icon(1)->lifeBg->localPosition;
    tap(2, 3);
    EXPECT_EQ(board->life, 1);
    float farthest = 0, lateSwing = 0;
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
    board->CentertainTotal(0);
    frames(60);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(heart(i)) << i;
    EXPECT_EQ(board->life, 3);
}

TEST_F(LifeIcons, HintButtonResetShowsTheFillIndicatorWithoutTouchingTheBoardsMode) {
    board->btnwrong();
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
    auto shown = [&]() -> std::string {
        std::string s;
        if (game->btnOn->activeSelf()) s += "fill";
        if (game->btnoff->activeSelf()) s += "cross";
        if (game->btnTip->activeSelf()) s += "hint";
        return s;
    };
    for (const ModeCase& m : cases) {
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
    board->Pause();
    const size_t clicks = AudioSourcePool::Instance()->played().size();
    for (const char* b : {"fill", "cross", "hint"}) press(b);
    EXPECT_EQ(shown(), "fill");
    EXPECT_EQ(board->GameState, 2);
    EXPECT_FALSE(board->canTip);
    EXPECT_EQ(AudioSourcePool::Instance()->played().size(), clicks);
}

TEST_F(GameSceneFixture, PictureGridShowsTheSolvedNameAndBlankSquaresForMissingColours) {
    load();
    UIManage::selfInstance->imageName = "lighthouse";
    auto* done = UIManage::selfInstance->uILevelComplete;
    done->Show(false);
    EXPECT_EQ(done->ImageName->text, "lighthouse");
    done->setList(std::vector<Color>(3, Color::red()));
    done->cre(5, 5);
    ASSERT_EQ(done->board.size(), 5u);
    EXPECT_EQ(done->board[0][2]->image->color, Color::red());
    EXPECT_EQ(done->board[0][3]->image->color, Color::white());
    EXPECT_EQ(done->board[4][4]->image->color, Color::white());
    EXPECT_EQ(done->board[4][4]->gameObject()->parent(), done->farther);
    done->cre(0, 0);
    EXPECT_TRUE(done->board.empty());
    EXPECT_EQ(done->uiblockPool->childCount(), 25u);
    for (size_t i = 0; i < 25; ++i) EXPECT_FALSE(done->uiblockPool->child(i)->activeSelf());
}

// Row 0 (the last string) is filled from column 0 to 3, row 4 at column 0; the rest is empty.
const std::vector<std::string> kKeysBase = {"#....", ".....", ".....", ".....", "####."};

class KeysUnderAPopup : public GameSceneFixture {
protected:
    void SetUp() override {
        load();
        useBasePicture(kKeysBase);
        ASSERT_TRUE(start(0));
    }
    void press(Key k) {
        engine::InputEvent e{};
        e.type = T::KeyDown;
        e.key = k;
        pending.push_back(e);
        frames(1);
    }
};

TEST_F(KeysUnderAPopup, KeysDoNothingWhileADialogHoldsTheBoardOrAPopupIsOverIt) {
    press(Key::Up);
    board->Pause();
    press(Key::Return);
    press(Key::Right);
    EXPECT_EQ(countType(2) + countType(1), 0);
    EXPECT_FALSE(board->keys.cursorShown());

    board->Continue();
    press(Key::Up);
    ASSERT_TRUE(board->keys.cursorShown());
    // The options leave the board running, yet the keys are theirs.
    scene->FindIncludingInactive("Canvas/UIOptions")->GetComponent<UIDialog>()->Show(false);
    frames(1);
    ASSERT_EQ(board->status, GameControl::RUN);
    press(Key::X);
    press(Key::Right);
    EXPECT_EQ(countType(2) + countType(1), 0);
    EXPECT_EQ(board->life, 3);  // no cross on the filled cell under the cursor
    EXPECT_FALSE(board->keys.cursorShown());
}

TEST(BoardWiring, TheBoardIsMadeWithTheScreensWhicheverLayerRegistersFirstAndIsBareAlone) {
    for (const char* order : {"game, screens", "screens, game", "game"}) {
        engine::ComponentRegistry reg;
        const std::string o = order;
        if (o.rfind("screens", 0) == 0) registerScreenComponents(reg);
        registerGameComponents(reg);
        if (o == "game, screens") registerScreenComponents(reg);
        auto made = reg.create("GameControl");
        auto* board = dynamic_cast<GameControl*>(made.get());
        ASSERT_NE(board, nullptr) << order;
        EXPECT_EQ(board->screens != nullptr, o != "game") << order;
    }
}

}  // namespace
}  // namespace scenetest
