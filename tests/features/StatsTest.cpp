// StatsTest.cpp: the statistics: a board's time counts only while it is on show in the
// foreground, a kill neither loses a solved board nor counts it twice, and the daily streaks
// run across month ends and break on a missed day.
#include <gtest/gtest.h>

#include "features/FeaturesFixture.h"
#include "game/PlayStats.h"

namespace {

using PlayStats::dayNumber;

// Checks the statistics on two levels. The PlayStatsRule tests call the PlayStats functions
// directly on hand-made values; the StatsGame tests play boards in the running scene, with kills
// that keep only the store, a pause and daily puzzles, and then read the keeper's stats or the
// snapshot. Times are in milliseconds, and the game tests compare them with ranges, since a few
// frames may fall on either side of a start or a stop.
TEST(PlayStatsRule, StreaksAcrossAMonthEndAndAMissedDay) {
    const int jan30 = static_cast<int>(dayNumber(2027, 1, 30)), jan31 = jan30 + 1;
    const int feb1 = static_cast<int>(dayNumber(2027, 2, 1)), feb2 = feb1 + 1, feb4 = feb1 + 3;
    // The cases below rely on day numbers being consecutive across the month end, so the test
    // stops here if they are not.
    ASSERT_EQ(feb1, jan31 + 1);
    struct Case {
        const char* what;
        std::vector<int> days;
        int64_t today;
        int current, longest;
    };
    // The current streak is the run that ends today or yesterday, so a day not yet played does not
    // break it. With wins on January 30 and 31 and today February 2, the last win is two days
    // back: current is 0, while longest keeps 2.
    const Case cases[] = {
        {"none", {}, feb2, 0, 0},
        {"across the month end, today won", {jan30, jan31, feb1, feb2}, feb2, 4, 4},
        {"today not played yet", {jan30, jan31, feb1}, feb2, 3, 3},
        {"yesterday missed", {jan30, jan31}, feb2, 0, 2},
        {"a missed day splits the run", {jan30, jan31, feb1, feb4}, feb4, 1, 3},
        {"a day in December", {static_cast<int>(dayNumber(2026, 12, 31)), static_cast<int>(dayNumber(2027, 1, 1))},
         dayNumber(2027, 1, 1), 2, 2},
    };
    for (const auto& c : cases) {
        const PlayStats::Streaks s = PlayStats::streaks(c.days, c.today);
        EXPECT_EQ(s.current, c.current) << c.what;
        EXPECT_EQ(s.longest, c.longest) << c.what;
    }
    const auto medals = PlayStats::medalsPerMonth({jan30, jan31, feb1, feb4});
    // Medals are counted per calendar month, whatever the gaps: February 1 and 4 both count
    // although they belong to different streaks.
    EXPECT_EQ(medals, (std::map<std::string, int>{{"2027-01", 2}, {"2027-02", 2}}));
}

TEST(PlayStatsRule, BestAndMeanPerSizeAndAWinOnceADay) {
    PlayStatsSave s;
    // Tracks 1 and 2 share size entry 1 and track 3 has entry 2, while solved is kept per track.
    // The mean of entry 1 is (90000 + 30000 + 60000) / 3 = 60000.
    const std::pair<int, int64_t> boards[] = {{1, 90000}, {2, 30000}, {3, 200000}, {1, 60000}};
    for (auto [d, ms] : boards) {
        PlayStats::beginBoard(s, d, 4);
        PlayStats::addTime(s, ms);
        PlayStats::solveBoard(s, d, 4);
    }
    EXPECT_EQ(s.solved, (std::vector<int>{0, 2, 1, 1, 0}));
    EXPECT_EQ(s.bestMs[1], 30000);
    EXPECT_EQ(PlayStats::meanMs(s, 1), 60000);
    EXPECT_EQ(PlayStats::meanMs(s, 2), 200000);
    // An entry without a timed board yields -1, which keeps it apart from a real time.
    EXPECT_EQ(PlayStats::meanMs(s, 0), -1);
    EXPECT_EQ(PlayStats::formatTime(s.bestMs[1]), "0:30");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the hour part appears only when there is
    // one.
    EXPECT_EQ(PlayStats::formatTime(3725000), "1:02:05");
    PlayStats::winDaily(s, 20000);
    PlayStats::winDaily(s, 20000);
    // An earlier day won later is sorted into place, and the repeated 20000 is stored once.
    PlayStats::winDaily(s, 19999);
    EXPECT_EQ(s.dailyDays, (std::vector<int>{19999, 20000}));
}

TEST(PlayStatsRule, StoredNonsenseReadsSound) {
    PlayStatsSave s;
    s.solved = {3, -4};
    s.timed = {2, -1, 1};
    s.totalMs = {1000, 5, -7};
    s.bestMs = {400};
    s.dailyDays = {5, 3, 5};
    s.boardDiff = 9;
    // Short lists are filled up, negative counts become 0, and missing best times become -1. The
    // last timed entry falls from 1 to 0: its total is negative and it has no best time.
    const PlayStatsSave f = PlayStats::fit(s);
    EXPECT_EQ(f.solved, (std::vector<int>{3, 0, 0, 0, 0}));
    EXPECT_EQ(f.timed, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(f.bestMs, (std::vector<int64_t>{400, -1, -1}));
    EXPECT_EQ(f.dailyDays, (std::vector<int>{3, 5}));
    EXPECT_EQ(f.boardDiff, -1);
    PlayStatsSave later;
    // Solved counts stored under a newer version are dropped, not interpreted.
    later.version = PlayStatsSave::kVersion + 1;
    later.solved = {7, 7, 7, 7, 7};
    EXPECT_EQ(PlayStats::fit(later).solved, (std::vector<int>{0, 0, 0, 0, 0}));
}

class StatsGame : public featuretest::FeaturesFixture {};

TEST_F(StatsGame, AKillMidBoardKeepsItsTimeAndCountsTheWinOnce) {
    load();
    ASSERT_TRUE(start(1));
    play(10);
    EXPECT_GE(stats().stats.boardMs, 9900);
    killAndRelaunch();
    // The record stayed where it was, so the track plays the same board, whose clock goes on.
    EXPECT_EQ(stats().stats.solved, (std::vector<int>{0, 0, 0, 0, 0}));
    // Copied by value, because the next relaunch replaces the scene and its keeper. The lower
    // bound lets a kill cost up to about one second of play.
    const int64_t kept = stats().stats.boardMs;
    EXPECT_GE(kept, 9000);
    EXPECT_LE(kept, 10100);
    ASSERT_TRUE(start(1));
    play(5);
    solveAll();
    frames(1);
    // Killed during the colour reveal: the win was stored in the frame of the last move.
    killAndRelaunch();
    const PlayStatsSave& s = stats().stats;
    EXPECT_EQ(s.solved, (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(s.timed[1], 1);
    // The total joins both sessions: the time kept from before the first kill plus the five
    // seconds played after it.
    EXPECT_GE(s.totalMs[1], kept + 5000);
    EXPECT_LE(s.totalMs[1], kept + 5200);
    EXPECT_EQ(s.boardDiff, -1);
    // A solved board moves this track's record on by two, so 2 means that exactly one win was
    // recorded.
    EXPECT_EQ(GameUser::Instance.Record[1], 2);
    // The next board starts its own clock.
    ASSERT_TRUE(start(1));
    play(2);
    // A clock carried over from the solved board would already stand above 15 seconds.
    EXPECT_LE(stats().stats.boardMs, 2100);
    EXPECT_EQ(stats().stats.solved[1], 1);
}

TEST_F(StatsGame, TimeInTheBackgroundOrOffTheBoardDoesNotCount) {
    load();
    play(3);  // the home screen
    ASSERT_TRUE(start(3));
    play(4);
    scene->ApplicationPause(true);
    // Frames and clock go on during the pause, so these 60 seconds would show in the total if they
    // were counted. Only 4 + 2 seconds should remain.
    play(60);
    scene->ApplicationPause(false);
    play(2);
    const int64_t ms = stats().stats.boardMs;
    EXPECT_GE(ms, 5900);
    EXPECT_LE(ms, 6100);
    EXPECT_EQ(snap("stats")["boardMs"], ms);
}

TEST_F(StatsGame, AWonDailyPuzzleIsAMedalOfItsDay) {
    load();
    // The sim clock's local date is 2024-06-01; yesterday's puzzle is played late.
    const int days[] = {152, 153};  // May 31 and June 1
    for (int dayOfYear : days) {
        GameUser::Instance.everyLevel = dayOfYear;
        UIManage::selfInstance->inDaily = true;
        ASSERT_TRUE(start(4));
        solveAll();
        framesUntilRevealed();
        frames(2);
    }
    // Both puzzles are solved on the same clock date, yet each win is entered under the day of its
    // puzzle, which gives a streak of two and one medal in each month.
    EXPECT_EQ(stats().stats.dailyDays, (std::vector<int>{static_cast<int>(dayNumber(2024, 5, 31)),
                                                         static_cast<int>(dayNumber(2024, 6, 1))}));
    EXPECT_EQ(stats().stats.solved[4], 2);
    const nlohmann::json st = snap("stats");
    EXPECT_EQ(st["currentStreak"], 2);
    EXPECT_EQ(st["medals"], (nlohmann::json{{"2024-05", 1}, {"2024-06", 1}}));
}

}  // namespace
