// TutorialTest.cpp: the tutorial script on the real layout: what each stage unlocks, taps and
// presses a stage has not unlocked, the finished picture, the activation reset and the hand.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "DailyFixture.h"
#include "engine/Tween.h"
#include "engine/ui/UiLayout.h"
#include "game/UIblcok.h"
#include "screens/UILoading.h"
#include "screens/guidetext.h"
#include "screens/tweenText.h"

namespace dailytest {
namespace {

// Helpers that play the tutorial by hand. returningPlayer is not set here, so the game opens in
// the guide and not at home.
class TutorialTest : public DailyFixture {
protected:
    // Returns once the guide has settled and the loading screen is gone. It is void because the
    // fatal assertions inside need a function without a return value.
    void openGuide() {
        openOn(2024, 6, 1);
        ASSERT_TRUE(runUntil([this] { return guide->settledOpen(); })) << "a first-time player starts in the tutorial";
        ASSERT_TRUE(runUntil([this] { return !m->uILoading->gameObject()->activeSelf(); }));
    }
    // Advances frame by frame until the condition holds, at most limit frames, and returns whether
    // it does. A condition that is already true costs no frame.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        return done();
    }
    bool reachStage(int stage) {
        // The stage number alone is not enough: it can change before the stage accepts input, and
        // taps made in between would be lost.
        return runUntil([&] { return guide->stage() == stage && stageUnlocked(stage); });
    }
    // A stage counts as reached once its cells (or its button) take input.
    bool stageUnlocked(int stage) {
        switch (stage) {
            // Stages 5 and 6 begin by waiting for a button, so their cells are still closed and
            // the button's own flag is what tells.
            case 5: return guide->btnCanClickWrong;
            case 6: return guide->btnCanClickRight;
            default: return !clickable().empty();
        }
    }
    // The taps follow each other without a frame in between, and cells that are not open may be
    // included to test that they refuse.
    void tap(std::initializer_list<int> cells) {
        for (int i : cells) guide->guideBlock[i]->OnPointerClick();
    }
    std::set<int> clickable() {
        std::set<int> out;
        for (int i = 0; i < 25; ++i)
            if (guide->guideBlock[i]->canClick) out.insert(i);
        return out;
    }
    // The dialog text on show (-1 for none).
    int shownText() {
        // Gives the lowest index if more than one text is active.
        for (size_t i = 0; i < guide->dialogText.size(); ++i)
            if (guide->dialogText[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    // The filled cells for true, the crossed ones for false.
    std::set<int> marked(bool fills) {
        std::set<int> out;
        for (int i = 0; i < 25; ++i)
            if (fills ? guide->guideBlock[i]->filled() : guide->guideBlock[i]->crossed()) out.insert(i);
        return out;
    }
};

// Walks through the whole tutorial and tries at each step what should not work yet: the buttons
// too early, closed cells, and marked cells a second time.
TEST_F(TutorialTest, EachStageUnlocksItsCellsAndWaitsForThem) {
    openGuide();
    EXPECT_EQ(guide->stage(), 0);
    EXPECT_TRUE(guide->windows->activeSelf());
    EXPECT_TRUE(clickable().empty());
    // Both buttons are tried too early, this one before the intro is closed and the cross button
    // right after it. Each must leave its flag as it was.
    guide->btnRight();
    EXPECT_FALSE(guide->sbool0) << "the fill button is not live before the intro is closed";

    guide->closeWindows();
    guide->btnWrong();
    EXPECT_FALSE(guide->sbool41) << "crossing is not open before its stage";
    guide->btnRight();
    ASSERT_TRUE(reachStage(1));

    // Each stage waits on its own condition: taps come one at a time with frames between them,
    // so a stage that ended a fill too early (or too late) shows.
    struct Stage {
        int stage;
        int text;                    // the dialog text while the stage waits
        std::set<int> open;          // clickable once the stage begins
        std::vector<int> wrongTaps;  // taps that must change nothing
        std::vector<int> taps;       // the taps that finish it
    };
    // The wrong taps are cells that are closed or already filled. In stage 1, cell 5 belongs to
    // the next row, while cell 0 has just been filled by the first tap.
    const Stage stages[] = {
        {1, 1, {0, 1, 2, 3, 4}, {5, 0}, {0, 1, 2, 3, 4}},
        {2, 2, {5, 6, 7, 8}, {9, 5}, {6, 7, 8}},  // cell 5 is filled for the player
        {3, 3, {10, 11, 13, 14}, {12, 9}, {10, 11, 13, 14}},
        {4, 4, {15, 17, 18, 19}, {16, 14}, {15, 17, 18, 19}},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.stage);
        ASSERT_TRUE(reachStage(s.stage));
        EXPECT_EQ(clickable(), s.open);
        EXPECT_EQ(shownText(), s.text);
        // The counter starts again from 0 for each stage. In stage 2 it is 0 although cell 5 is
        // already filled, so the automatic fill is not counted as a tap.
        EXPECT_EQ(guide->Rightpress, 0);
        if (s.stage == 2) {
            EXPECT_TRUE(guide->guideBlock[5]->filled());
        }
        // Taken after cell 5 was filled, so stage 2 goes from 6 to 9, exactly its three taps.
        const auto before = marked(true);
        for (size_t k = 0; k < s.taps.size(); ++k) {
            tap({s.taps[k]});
            // The wrong taps come after the first right one, because cell 0 must be filled before
            // tapping it again means anything.
            if (k == 0)
                for (int w : s.wrongTaps) tap({w});  // a blocked cell, or a filled one again
            frames(5);
            // The last tap is left out here, since it ends the stage and the checks for that
            // follow below.
            if (k + 1 < s.taps.size()) {
                SCOPED_TRACE("after fill " + std::to_string(k + 1));
                EXPECT_EQ(guide->Rightpress, static_cast<int>(k + 1));
                EXPECT_EQ(clickable(), s.open) << "the stage still waits";
                EXPECT_EQ(shownText(), s.text);
            }
        }
        ASSERT_TRUE(runUntil([&] { return shownText() == s.text + 1; })) << "the last fill ends the stage";
        // Stage 4 is the exception: its open cells still have canClick set after the last fill,
        // while the other rows are closed by then.
        for (int i : s.open)  // the fourth row's cells stay open until the crossing begins
            EXPECT_EQ(guide->guideBlock[i]->canClick, s.stage == 4) << i;
        auto after = marked(true);
        for (int t : s.taps) EXPECT_TRUE(after.count(t)) << t;
        // The exact size shows that the wrong taps filled nothing.
        EXPECT_EQ(after.size(), before.size() + s.taps.size());
        if (s.stage == 4) {
            guide->btnWrong();
            EXPECT_FALSE(guide->sbool41) << "crossing opens only after the fourth row";
        }
    }

    // Stage 5 has two waits, first for the cross button and then for seven crosses, each with its
    // own dialog text.
    ASSERT_TRUE(reachStage(5));
    EXPECT_EQ(shownText(), 5);
    EXPECT_TRUE(guide->hand->activeSelf()) << "the hand shows the cross button";
    EXPECT_FALSE(guide->crossMode());
    frames(30);
    EXPECT_EQ(shownText(), 5) << "the stage waits for the cross button";
    guide->btnWrong();
    EXPECT_TRUE(guide->crossMode());
    const std::set<int> crossing{9, 12, 16, 20, 21, 23, 24};
    ASSERT_TRUE(runUntil([&] { return clickable() == crossing; }));
    EXPECT_EQ(shownText(), 6);
    guide->btnRight();
    EXPECT_TRUE(guide->crossMode()) << "the fill button is not live while crossing";
    // Eight taps but only six count: 22 is closed and the second tap on 9 adds nothing. Cell 24 is
    // held back to show that the stage waits for it.
    tap({22, 9, 9, 12, 16, 20, 21, 23});
    frames(5);
    EXPECT_EQ(guide->wrongPress, 6) << "cell 22 is not open and a crossed cell does not count twice";
    EXPECT_FALSE(guide->guideBlock[22]->crossed());
    EXPECT_EQ(clickable(), crossing) << "six crosses of seven: the stage still waits";
    EXPECT_EQ(shownText(), 6);
    tap({24});
    EXPECT_EQ(marked(false), crossing);
    ASSERT_TRUE(runUntil([&] { return shownText() == 7; })) << "the seventh cross ends the stage";
    EXPECT_TRUE(clickable().empty()) << "crossed cells take no more taps";

    // Stage 6 works like stage 5: cell 22 opens only after the fill button has been pressed.
    ASSERT_TRUE(reachStage(6));
    EXPECT_FALSE(guide->sbool6) << "cleared before the stage waits on it";
    tap({22});
    EXPECT_FALSE(guide->guideBlock[22]->filled() || guide->guideBlock[22]->crossed());
    frames(30);
    EXPECT_FALSE(guide->guideBlock[22]->canClick) << "the stage waits for the fill button";
    guide->btnRight();
    EXPECT_FALSE(guide->crossMode());
    ASSERT_TRUE(runUntil([this] { return guide->guideBlock[22]->canClick; }));
    // Crossed cells are not filled over: only the trunk cell ends the tutorial.
    tap({9, 12, 24});
    frames(5);
    for (int i : crossing) EXPECT_FALSE(guide->guideBlock[i]->filled()) << i;
    EXPECT_EQ(guide->stage(), 6);
    EXPECT_TRUE(guide->gameObject()->activeSelf());
    tap({22});
    EXPECT_TRUE(guide->guideBlock[22]->filled());
    // 17 cells from the rows plus cell 22 make 18; with the 7 crosses that accounts for all 25.
    EXPECT_EQ(marked(true).size(), 18u);
    ASSERT_TRUE(runUntil([this] { return guide->stage() == 7; }));
}

// Plays the tutorial without wrong taps, then follows the way out: the finished picture, the
// dialog over it, the completion button and home.
TEST_F(TutorialTest, FinishedPictureShowsOnlyItsCompletionButtonAndLeadsHome) {
    openGuide();
    m->uILevelComplete->baseText->text = "(Base 15X15)";  // as a board played before would leave it
    guide->closeWindows();
    guide->btnRight();
    // Only the taps each stage needs. Cell 5 is absent from stage 2 because the game fills it.
    for (auto [stage, cells] : std::vector<std::pair<int, std::vector<int>>>{
             {1, {0, 1, 2, 3, 4}}, {2, {6, 7, 8}}, {3, {10, 11, 13, 14}}, {4, {15, 17, 18, 19}}}) {
        ASSERT_TRUE(reachStage(stage));
        for (int c : cells) tap({c});
    }
    ASSERT_TRUE(reachStage(5));
    guide->btnWrong();
    // Cell 9 is in the crossing set, so its opening tells that the cells now take crosses.
    ASSERT_TRUE(runUntil([this] { return guide->guideBlock[9]->canClick; }));
    tap({9, 12, 16, 20, 21, 23, 24});
    ASSERT_TRUE(reachStage(6));
    guide->btnRight();
    ASSERT_TRUE(runUntil([this] { return guide->guideBlock[22]->canClick; }));
    tap({22});
    // The guide closes by itself after the last cell; no button is pressed for it.
    ASSERT_TRUE(runUntil([this] { return !guide->gameObject()->activeSelf(); }));

    UILevelComplete* done = m->uILevelComplete;
    ASSERT_TRUE(done->gameObject()->activeSelf());
    EXPECT_EQ(text(done->baseText), "(Base 5X5)") << "the tutorial's board size, though no board ran";
    EXPECT_FALSE(done->btnplay->activeSelf());
    EXPECT_FALSE(done->btnHome->activeSelf());
    EXPECT_TRUE(done->btnComplete->activeSelf());
    EXPECT_TRUE(m->uIFinishedGuide->gameObject()->activeSelf());
    EXPECT_EQ(m->imageName, "tree");
    EXPECT_EQ(text(done->ImageName), "tree");
    ASSERT_EQ(done->row, 5);
    ASSERT_EQ(done->col, 5);
    // Bottom-left tile is the picture's bottom-left pixel, the top-right tile its top-right.
    auto img = resources.LoadImage("levels/5X5/tree#c");
    ASSERT_TRUE(img);
    for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {4, 4}, {2, 2}}) {
        // The image takes the column first and the board the row first, hence at(c, r) against
        // board[r][c].
        engine::Color want = img->at(c, r), got = done->board[r][c]->image->color;
        EXPECT_NEAR(got.r, want.r, 1e-4) << r << "," << c;
        EXPECT_NEAR(got.g, want.g, 1e-4) << r << "," << c;
    }

    m->uIFinishedGuide->Close();
    EXPECT_FALSE(m->uIFinishedGuide->gameObject()->activeSelf()) << "hidden at once, without its close animation";
    // Closing the dialog does not end the tutorial. The flag is cleared only once the completion
    // button has been pressed.
    ASSERT_TRUE(GameUser::Instance.needGuide);
    // The button is pressed only after the screen has finished opening.
    ASSERT_TRUE(runUntil([done] { return done->settledOpen(); }));
    done->btnComplete->GetComponent<engine::Button>()->OnPointerClick();
    frames(30);
    EXPECT_FALSE(GameUser::Instance.needGuide);
    EXPECT_TRUE(m->uIHome->gameObject()->activeSelf());
    EXPECT_FALSE(done->gameObject()->activeSelf());
    // The flag must also reach the prefs, or the next launch would start the tutorial again.
    auto stored = nlohmann::json::parse(prefs.GetString("key_" + Storage::TypeInfos));
    EXPECT_EQ(stored["needGuide"], false);
}

// Sends real pointer events at screen positions, where the other tests call the cells directly.
TEST_F(TutorialTest, ADragFromACellFillsEveryOpenCellItPasses) {
    openGuide();
    guide->closeWindows();
    guide->btnRight();
    ASSERT_TRUE(reachStage(1));
    // The middle of a cell in screen pixels, worked out from the layout for the current screen
    // size.
    auto centre = [this](int i) {
        engine::Rect r = engine::UiLayout::PixelRect(*guide->guideBlock[i]->gameObject(), screen.size());
        return engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    pointer(engine::InputEvent::Type::PointerDown, centre(0));
    frames(1);
    for (int i = 1; i < 4; ++i) {
        pointer(engine::InputEvent::Type::PointerMove, centre(i));
        frames(1);
    }
    EXPECT_EQ(marked(true), (std::set<int>{0, 1, 2, 3}));
    // Cell 0 is filled by the press itself and cells 1 to 3 by the moves, which makes four.
    EXPECT_EQ(guide->Rightpress, 4) << "each cell counts once";
    pointer(engine::InputEvent::Type::PointerUp, centre(3));
    frames(1);
    pointer(engine::InputEvent::Type::PointerMove, centre(4));
    frames(1);
    // Cell 4 is still open, as the stage has only four of its five fills, so nothing but the
    // lifted pointer keeps it empty.
    EXPECT_FALSE(guide->guideBlock[4]->filled()) << "a finger lifted fills nothing more";
    EXPECT_EQ(guide->Rightpress, 4);
}

// Leaves the tutorial half way through stage 1 and shows it again. Progress, counter and cells are
// reset, while sbool6 and sbool7 keep their values.
TEST_F(TutorialTest, ShowingAgainStartsOverButKeepsTheLastTwoFlags) {
    openGuide();
    guide->closeWindows();
    guide->btnRight();
    ASSERT_TRUE(reachStage(1));
    tap({0, 1});
    // Set by hand, since this run never gets far enough to change it; a reset would show as false.
    guide->sbool7 = true;
    guide->Close(false);
    guide->Show(false);
    frames(1);
    EXPECT_EQ(guide->stage(), 0);
    EXPECT_TRUE(guide->windows->activeSelf());
    EXPECT_FALSE(guide->sbool0);
    EXPECT_TRUE(guide->sbool6);
    EXPECT_TRUE(guide->sbool7);
    EXPECT_EQ(guide->Rightpress, 0);
    EXPECT_TRUE(marked(true).empty()) << "a new run starts from clean cells";
    EXPECT_TRUE(clickable().empty());
    // Only the first row of five cells is visible at the start.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(guide->guideBlock[i]->gameObject()->activeSelf(), i < 5) << i;
}

// Compares the end points of the hand and row movements with positions taken from the layout.
TEST_F(TutorialTest, HandAndRowsMoveWhereTheLayoutSays) {
    openGuide();
    const engine::Vec3 r = guide->right->position(), head = guide->handHead->position();
    // The end point lies beyond the fill button by half the distance from the hand's head to it:
    // with the head at 0 and the button at 10 it would be 15.
    EXPECT_FLOAT_EQ(guide->handEndPos.x, r.x + 0.5f * (r.x - head.x));
    EXPECT_FLOAT_EQ(guide->handEndPos.y, guide->handpos.y);
    // The hand's fingertip ends on the fill button and starts on the cross button.
    EXPECT_NEAR(guide->handEndPos.x + (head.x - guide->handpos.x), r.x, 1e-3);
    // handpos.x cancels out, so this says that the head starts at the cross button's x.
    EXPECT_NEAR(guide->handpos.x + (head.x - guide->handpos.x), guide->wrong->position().x, 1e-3);

    guide->closeWindows();  // the hand slides to the fill button after 0.4 s, in 1.6 s
    // 0.4 s and 1.6 s make 2 s, which is 120 frames at 60 a second; one more lets the slide
    // finish.
    frames(121);
    EXPECT_NEAR(guide->hand->position().x, guide->handEndPos.x, 1e-3);

    guide->stepTweenToPos(2);
    // Checked before any frame runs: the call itself puts the row at the previous row's saved
    // height, and from there it slides to its own.
    EXPECT_NEAR(guide->step[2]->position().y, guide->savePos[1].y, 1e-3);
    frames(37);
    EXPECT_NEAR(guide->step[2]->position().y, guide->savePos[2].y, 1e-3);
}

// Two looping animations: a clue that grows until it is told to stop, and a decoration that swings
// between two positions.
TEST_F(TutorialTest, ClueTextPulsesUntilSetBack) {
    openGuide();
    guidetext* clue = guide->guidetexts[0];
    clue->StarBig();
    frames(40);
    EXPECT_GT(clue->text->localScale.get().x, 1.0f);
    // Normal must both stop the pulse and restore the scale; if the pulse went on, the size would
    // have moved off 1 within these frames.
    clue->Normal();
    frames(5);
    EXPECT_FLOAT_EQ(clue->text->localScale.get().x, 1.0f);

    engine::GameObject* deco = scene->CreateObject("deco");
    // The component is put on a bare object and must start moving by itself, since nothing else is
    // called on it.
    deco->AddComponent<tweenText>();
    frames(62);
    EXPECT_NEAR(deco->position().x, 1.0f, 1e-2);
    frames(60);
    EXPECT_NEAR(deco->position().x, 0.0f, 1e-2) << "and back again";
}

}  // namespace
}  // namespace dailytest
