// ProgressTest.cpp: how far the player has come in each track, as the menu and the
// level-complete screen show it, read from the record's track entries.
#include <gtest/gtest.h>

#include "features/FeaturesFixture.h"
#include "game/TrackProgress.h"
#include "screens/UILevelComplete.h"
#include "screens/UIMenu.h"

namespace {

struct ProgressCase {
    int track, stored, baseReached;
    int next, solved, total;
};

TEST(TrackProgress, NumbersFromTheStoredTrackIncludingTheWrap) {
    const ProgressCase cases[] = {
        {0, 0, 0, 1, 0, 9},      {0, 4, 0, 5, 4, 9},        {0, 8, 0, 9, 8, 9},
        {0, 9, 0, 1, 9, 9},      // ninth board solved: Base plays its first again
        {0, 0, 9, 1, 9, 9},      // the record started Base over; the statistics remember
        {0, 2, 9, 3, 9, 9},      {1, 0, 0, 1, 0, 181},      {1, 22, 0, 12, 11, 181},
        {1, 360, 0, 181, 180, 181}, {1, 362, 0, 1, 181, 181}, {1, 364, 0, 1, 181, 181},
        {2, 21, 0, 1, 0, 170},   {2, 23, 0, 2, 1, 170},     {2, 359, 0, 170, 169, 170},
        {2, 361, 0, 1, 170, 170}, {3, 0, 0, 1, 0, 81},      {3, 160, 0, 81, 80, 81},
        {3, 162, 0, 1, 81, 81},
    };
    for (const auto& c : cases) {
        const TrackProgress::Progress p = TrackProgress::of(c.track, c.stored, c.baseReached);
        EXPECT_EQ(p.next, c.next) << "track " << c.track << " at " << c.stored;
        EXPECT_EQ(p.solved, c.solved) << "track " << c.track << " at " << c.stored;
        EXPECT_EQ(p.total, c.total) << "track " << c.track << " at " << c.stored;
    }
    EXPECT_EQ(TrackProgress::boardLine(1, 22), "Easy \xC2\xB7 12 of 181");
    EXPECT_EQ(TrackProgress::boardLine(2, 0), "Normal \xC2\xB7 1 of 170");  // the wrapped-round puzzle
}

class ProgressGame : public featuretest::FeaturesFixture {
protected:
    // Solves the board of track d and waits for the level-complete screen.
    std::string solveTrack(int d) {
        EXPECT_TRUE(start(d));
        solveAll();
        framesUntilRevealed();
        frames(2);
        auto* done = scene->FindIncludingInactive("Canvas/UILevelComplete")->GetComponent<UILevelComplete>();
        return done && done->boardText ? done->boardText->text.get() : "";
    }
    nlohmann::json track(int d) { return snap("progress")[d]; }
    std::string menuText(int d) {
        auto* o = scene->FindIncludingInactive("Canvas/UIMenu/Panel/Track" + std::to_string(d) + "/Progress");
        return o ? o->GetComponent<engine::Text>()->text.get() : "";
    }
};

TEST_F(ProgressGame, EachTrackCountsItsSolvedBoards) {
    load();
    EXPECT_EQ(solveTrack(0), "Base \xC2\xB7 1 of 9");
    EXPECT_EQ(solveTrack(1), "Easy \xC2\xB7 1 of 181");
    EXPECT_EQ(solveTrack(1), "Easy \xC2\xB7 2 of 181");
    EXPECT_EQ(solveTrack(2), "Normal \xC2\xB7 1 of 170");
    EXPECT_EQ(solveTrack(3), "Hard \xC2\xB7 1 of 81");
    const int expected[][3] = {{2, 1, 9}, {3, 2, 181}, {2, 1, 170}, {2, 1, 81}};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(track(d)["next"], expected[d][0]) << d;
        EXPECT_EQ(track(d)["solved"], expected[d][1]) << d;
        EXPECT_EQ(track(d)["total"], expected[d][2]) << d;
    }
    UIManage::selfInstance->uIMenu->Show(false);
    frames(1);
    EXPECT_EQ(menuText(1), "Board 3 of 181 \xC2\xB7 2 solved");
}

TEST_F(ProgressGame, TheWrapStartsTheNumbersOverAndKeepsTheCount) {
    load();
    GameUser::Instance.Record[1] = 360;
    GameUser::Instance.Record[0] = 8;
    EXPECT_EQ(solveTrack(1), "Easy \xC2\xB7 181 of 181");
    EXPECT_EQ(track(1)["next"], 1);
    EXPECT_EQ(track(1)["solved"], 181);
    EXPECT_EQ(solveTrack(1), "Easy \xC2\xB7 1 of 181");  // past the end: puzzle 0 again
    EXPECT_EQ(track(1)["solved"], 181);

    EXPECT_EQ(solveTrack(0), "Base \xC2\xB7 9 of 9");
    EXPECT_EQ(track(0)["next"], 1);
    EXPECT_EQ(track(0)["solved"], 9);
    // Starting Base again resets its record entry to 0; the count stays.
    EXPECT_EQ(solveTrack(0), "Base \xC2\xB7 1 of 9");
    EXPECT_EQ(GameUser::Instance.Record[0], 1);
    EXPECT_EQ(track(0)["next"], 2);
    EXPECT_EQ(track(0)["solved"], 9);
}

}  // namespace
