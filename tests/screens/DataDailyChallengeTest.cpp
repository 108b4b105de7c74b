// DataDailyChallengeTest.cpp: the two live month records chosen from the local date, their
// keys and lengths, the stored form, and every change being stored at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScreensFixture.h"
#include "screens/DataDailyChallenge.h"

namespace {

// Test bed that sets the clock to a local date and then asks for the singleton, which picks its
// two months from that date. The preference store outlives freshScene, so relaunch reads back what
// the earlier run stored. A reference from launchOn belongs to the old run once freshScene or
// relaunch has been called.
class DataDailyChallengeTest : public ScreensFixture {
protected:
    // The game as first opened at this local date (the clock runs on UTC, offset 0).
    DataDailyChallenge& launchOn(int year, int month, int day, int hour = 12) {
        platform::DateTime d;
        d.year = year;
        d.month = month;
        d.day = day;
        d.hour = hour;
        // The clock is set before Instance() is asked for, because the months are chosen from the
        // date it finds.
        clock.setUtc(static_cast<double>(d.toUnix()));
        return *DataDailyChallenge::Instance();
    }
    // The game opened again on the same store, as after a restart.
    DataDailyChallenge& relaunch() {
        freshScene();
        return *DataDailyChallenge::Instance();
    }
    // The old scene goes before the singletons are reset, and the new one is made current last, so
    // the next Instance() call finds a live scene to work in.
    void freshScene() {
        scene.reset();
        VelmorSDK::ResetAllSingletonsForTests();
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
    }
    // A key that was never stored parses as JSON null instead of throwing, thanks to the default
    // text. The ordered type keeps members in the order they were written, which the member order
    // test relies on.
    nlohmann::ordered_json stored(const std::string& key) {
        return nlohmann::ordered_json::parse(prefs.GetString(key, "null"));
    }
};

TEST_F(DataDailyChallengeTest, FirstLaunchStoresTheCurrentAndThePreviousMonth) {
    struct Case {
        int year, month, day;
        std::string thisKey, lastKey;
        size_t thisDays, lastDays;
    };
    // Keys are the year followed by the month without padding: January 2025 is "20251" and the
    // month before it "202412". The March cases check February's length, 29 days in 2024 and 28 in
    // 2023.
    for (const Case& c : {Case{2024, 5, 15, "20245", "20244", 31, 30}, Case{2025, 1, 10, "20251", "202412", 31, 31},
                          Case{2024, 3, 31, "20243", "20242", 31, 29}, Case{2023, 3, 31, "20233", "20232", 31, 28},
                          Case{2024, 11, 30, "202411", "202410", 30, 31}}) {
        // With an empty store, the HasKey checks below can be met by this launch alone.
        prefs.DeleteAll();
        DataDailyChallenge& daily = launchOn(c.year, c.month, c.day);
        SCOPED_TRACE(c.thisKey);
        for (auto [key, days] : {std::pair{c.thisKey, c.thisDays}, std::pair{c.lastKey, c.lastDays}}) {
            ASSERT_TRUE(prefs.HasKey(key)) << key;
            auto j = stored(key);
            EXPECT_EQ(j["dailySaveStr"], key);
            EXPECT_EQ(j["dayRecords"].size(), days) << key;
            EXPECT_EQ(j["isUnLockDailyList"].size(), days) << key;
            EXPECT_EQ(j["isShowCrown"].size(), days) << key;
        }
        EXPECT_EQ(daily.thisMonthSave.dailySaveStr, c.thisKey);
        EXPECT_EQ(daily.lastMonthSave.dailySaveStr, c.lastKey);
        EXPECT_EQ(daily.selectedDate.day, c.day);
        // Lets the next case's launchOn build its months from its own date instead of getting this
        // case's object back.
        freshScene();
    }
}

TEST_F(DataDailyChallengeTest, StoredRecordKeepsItsMembersInOrder) {
    launchOn(2024, 5, 15);
    auto j = stored("20245");
    std::vector<std::string> keys;
    // items() follows the stored order here; the plain json type would sort the names and hide a
    // change of order.
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"dailySaveStr", "year", "month", "dayRecords", "isUnLockDailyList",
                                              "isShowCrown", "time", "bestTime"}));
    EXPECT_EQ(j["year"], 2024);
    EXPECT_EQ(j["month"], 5);
    EXPECT_EQ(j["dayRecords"][0], 0);
    EXPECT_EQ(j["isShowCrown"][0], false);
}

TEST_F(DataDailyChallengeTest, PreviousMonthClampsTheDay) {
    struct Case {
        int year, month, day, wantYear, wantMonth, wantDay;
    };
    // The day is cut down to the earlier month's last day: 31 March 2024 gives 29 February, and 30
    // March 2023 gives 28 February. A day that fits is kept, as 15 July to 15 June, and January
    // steps back to December of the year before.
    for (const Case& c :
         {Case{2024, 3, 31, 2024, 2, 29}, Case{2023, 3, 30, 2023, 2, 28}, Case{2025, 1, 31, 2024, 12, 31},
          Case{2024, 5, 31, 2024, 4, 30}, Case{2024, 7, 15, 2024, 6, 15}}) {
        platform::DateTime d;
        d.year = c.year;
        d.month = c.month;
        d.day = c.day;
        platform::DateTime last = DataDailyChallenge::PreviousMonth(d);
        EXPECT_EQ(last.year, c.wantYear);
        EXPECT_EQ(last.month, c.wantMonth);
        EXPECT_EQ(last.day, c.wantDay) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(DataDailyChallengeTest, WinsStayAtOneAndAreStoredAtOnce) {
    DataDailyChallenge& daily = launchOn(2024, 5, 7);
    // Counted after the launch, whose own stores must not be mixed with those of the two wins.
    int flushes = prefs.saveCount();
    daily.SetWinCurrentSelectedDaily();
    daily.SetWinCurrentSelectedDaily();
    EXPECT_EQ(daily.GetStateByDateTime(5, 7), 1);
    EXPECT_EQ(stored("20245")["dayRecords"][6], 1);
    // The second win leaves the record at 1 yet still flushes, so two calls add two saves.
    EXPECT_EQ(prefs.saveCount(), flushes + 2);
    EXPECT_EQ(relaunch().GetStateByDateTime(5, 7), 1);
}

// A daily's puzzle is picked by its day of the year, which names one day of the two live
// months, across a year's end too; a number neither month holds marks nothing.
TEST_F(DataDailyChallengeTest, AWinByDayOfTheYearMarksThatDayOfItsLiveMonth) {
    // 2024 is a leap year, so 31 May is day 31+29+31+30+31 = 152 and 10 June is day 162. Seen from
    // June, day 121 is 30 April and day 183 is 1 July, both outside the two live months. Seen from
    // January 2025, day 366 is 31 December 2024 and day 336 is 1 December.
    struct Case {
        int year, month, day;  // launch date
        int dayOfYear;
        const char* key;  // the month record that takes the win, or null for none
        int wonDay;
    } cases[] = {
        {2024, 6, 20, 162, "20246", 10}, {2024, 6, 20, 152, "20245", 31}, {2024, 6, 20, 122, "20245", 1},
        {2025, 1, 5, 3, "20251", 3},     {2025, 1, 5, 366, "202412", 31}, {2025, 1, 5, 336, "202412", 1},
        {2024, 6, 20, 121, nullptr, 0},  {2024, 6, 20, 183, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dayOfYear) + " on " + std::to_string(c.year) + "-" + std::to_string(c.month));
        DataDailyChallenge& daily = launchOn(c.year, c.month, c.day);
        EXPECT_EQ(daily.SetWinDayOfYear(c.dayOfYear), c.key != nullptr);
        // Wins are summed over both months, so a second mark or one in the other month would show
        // up as well as none at all.
        int won = 0;
        for (auto* month : {&daily.thisMonthSave, &daily.lastMonthSave})
            for (int d = 1; d <= static_cast<int>(month->dayRecords.size()); ++d) won += month->DayRecord(d);
        EXPECT_EQ(won, c.key ? 1 : 0);
        if (c.key) {
            EXPECT_EQ(stored(c.key)["dayRecords"][c.wonDay - 1], 1);
        }
        // A win left in the store would be loaded by the next case with the same key and added to
        // its sum.
        prefs.DeleteAll();
        freshScene();
    }
}

TEST_F(DataDailyChallengeTest, MonthLookupComparesTheMonthNumberOnly) {
    DataDailyChallenge& daily = launchOn(2024, 5, 7);
    daily.lastMonthSave.SetDailyWin(3);
    EXPECT_EQ(daily.GetStateByDateTime(4, 3), 1);
    EXPECT_EQ(daily.GetStateByDateTime(5, 3), 0);
    // Neither live month: the previous month's record.
    EXPECT_EQ(daily.GetStateByDateTime(9, 3), 1);
    // Comparing addresses shows that the lookup hands out the live record itself, so a change made
    // through it reaches that month.
    EXPECT_EQ(&daily.GetDataDailyChallengeSave(5), &daily.thisMonthSave);
    // The selected record is looked up from selectedDate at each call, so changing the month alone
    // moves the selection to April.
    daily.selectedDate.month = 4;
    EXPECT_EQ(&daily.GetSelectedData(), &daily.lastMonthSave);
}

TEST_F(DataDailyChallengeTest, DailyTimeKeepsTheLastAndTheBest) {
    DataDailyChallenge& daily = launchOn(2024, 5, 7);
    daily.thisMonthSave.SetDailyTime(50);
    // After 50 and 70 the last time is 70 and the best 50; the 30 that follows replaces both. The
    // very first time must become the best, whatever a fresh record holds.
    daily.thisMonthSave.SetDailyTime(70);
    EXPECT_EQ(daily.thisMonthSave.time, 70);
    EXPECT_EQ(daily.thisMonthSave.bestTime, 50);
    daily.thisMonthSave.SetDailyTime(30);
    EXPECT_EQ(stored("20245")["bestTime"], 30);
    EXPECT_EQ(stored("20245")["time"], 30);
}

TEST_F(DataDailyChallengeTest, FlagsAreSetOnceAndStayWhatever) {
    DataDailyChallenge& daily = launchOn(2024, 5, 7);
    platform::DateTime day = daily.selectedDate;
    // Passing false to an unset flag leaves it unset, and passing it after true does not take the
    // flag back.
    daily.SetisUnLockDaily(day, false);
    EXPECT_FALSE(daily.GetStateByisUnLockDaily(5, 7));
    daily.SetisUnLockDaily(day, true);
    daily.SetisUnLockDaily(day, false);
    EXPECT_TRUE(daily.GetStateByisUnLockDaily(5, 7));
    daily.SetHaveShowCrown(day, true);
    daily.SetHaveShowCrown(day, false);
    EXPECT_TRUE(daily.GetStateByShowCrown(5, 7));
    auto& j = relaunch();
    EXPECT_TRUE(j.GetStateByisUnLockDaily(5, 7));
    EXPECT_TRUE(j.GetStateByShowCrown(5, 7));
    // Day 8 was never touched, which shows that the flag belongs to one day and not to the whole
    // month.
    EXPECT_FALSE(j.GetStateByShowCrown(5, 8));
}

TEST_F(DataDailyChallengeTest, UnreadableMonthStartsAfreshAndLeavesTheOtherAlone) {
    launchOn(2024, 5, 7).lastMonthSave.SetDailyWin(12);
    // Spoiled after the first run has stored both months, so the relaunch meets one bad record
    // beside one good one.
    prefs.SetString("20245", "{not json");
    DataDailyChallenge& daily = relaunch();
    EXPECT_EQ(daily.thisMonthSave.dayRecords, std::vector<int>(31, 0));
    // The fresh record is also written back, replacing the text that could not be parsed.
    EXPECT_EQ(stored("20245")["dayRecords"].size(), 31u);
    EXPECT_EQ(daily.GetStateByDateTime(4, 12), 1);
    EXPECT_EQ(stored("20244")["dayRecords"][11], 1);
}

TEST_F(DataDailyChallengeTest, StoredRecordsOfTheWrongShapeAreFittedToTheirMonth) {
    // Stored before the launch: three days instead of 31, a wrong name, year and month, and no
    // unlock list.
    prefs.SetString("20245", R"({"dailySaveStr":"x","year":1,"month":2,"dayRecords":[1,5,-3],"isShowCrown":[true]})");
    DataDailyChallenge& daily = launchOn(2024, 5, 7);
    // The name and month come from the date, not from the stored text.
    EXPECT_EQ(daily.thisMonthSave.dailySaveStr, "20245");
    EXPECT_EQ(daily.thisMonthSave.month, 5);
    EXPECT_EQ(daily.GetStateByDateTime(5, 1), 1);
    EXPECT_EQ(daily.GetStateByDateTime(5, 2), 1);  // 5 reads as won
    EXPECT_EQ(daily.GetStateByDateTime(5, 31), 0);
    // A tampered negative count reads as not won, and one win marks the day won.
    EXPECT_EQ(daily.GetStateByDateTime(5, 3), 0);
    daily.thisMonthSave.SetDailyWin(3);
    EXPECT_EQ(daily.GetStateByDateTime(5, 3), 1);
    EXPECT_TRUE(daily.GetStateByShowCrown(5, 1));
    // The unlock list was absent from the stored text, so its last day can be read because the
    // list was made up to 31 entries.
    EXPECT_FALSE(daily.GetStateByisUnLockDaily(5, 31));
    // A day outside the month is refused rather than written past the list.
    daily.thisMonthSave.SetDailyWin(32);
    EXPECT_EQ(daily.thisMonthSave.dayRecords.size(), 31u);
}

TEST_F(DataDailyChallengeTest, SelectedDateStringUsesTheFullEnglishMonthName) {
    DataDailyChallenge& daily = launchOn(2024, 9, 3);
    // The day is padded to two digits, so 3 becomes "03".
    EXPECT_EQ(daily.GetSelectedDateString(), "2024 September 03");
    daily.selectedDate.month = 12;
    daily.selectedDate.day = 25;
    EXPECT_EQ(daily.GetSelectedDateString(), "2024 December 25");
}

}  // namespace
