// CalendarTest.cpp: the daily calendar on the real layout: the grid by weekday, the two
// months and their buttons, the default day, locked days, medals, the counter and playing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DailyFixture.h"
#include "screens/UIActiveButton.h"
#include "screens/UIDaily.h"
#include "sdk/core/Messenger.h"

namespace dailytest {
namespace {

// The calendar is reached from the home screen, which a returning player starts on.
class CalendarTest : public DailyFixture {
protected:
    // Set in the constructor so that the flag is in place before openOn loads the scene.
    CalendarTest() { returningPlayer = true; }
};

// For each date the test reads the grid cell by cell, then turns back one page and reads it again.
// The cases cover a month starting in the last column, a leap day, a last day with nothing left to
// lock, and a first day of January whose previous month lies in another year.
TEST_F(CalendarTest, EachMonthStartsOnItsWeekdayAndLocksTheDaysAfterToday) {
    struct Case {
        int year, month, day;
        // firstCell is the grid index of day 1 with Sunday as 0, so March 2025, which starts on a
        // Saturday, has 6.
        int firstCell, days;  // this month
        const char* title;
        int lastFirstCell, lastDays;  // the previous month
        const char* lastTitle;
    };
    for (const Case& c : {
             Case{2025, 3, 15, 6, 31, "March 2025", 6, 28, "February 2025"},    // starts on a Saturday
             Case{2024, 2, 29, 4, 29, "February 2024", 1, 31, "January 2024"},  // leap day
             Case{2024, 12, 31, 0, 31, "December 2024", 5, 30, "November 2024"},
             Case{2025, 1, 1, 3, 31, "January 2025", 0, 31, "December 2024"},
         }) {
        SCOPED_TRACE(c.title);
        openOn(c.year, c.month, c.day);
        showCalendar();
        // The grid has a fixed 43 cells. The latest a month can end is cell 36 (first cell 6, 31
        // days), so there are blank cells in any month.
        ASSERT_EQ(calendar->dayList.size(), 43u);
        EXPECT_EQ(text(calendar->mMonthName), c.title);
        for (int i = 0; i < 43; ++i) {
            UIDailyItem* item = calendar->dayList[i];
            // Cell index to day: with firstCell 6, cell 6 gives day 1 and cell 36 gives day 31.
            // Results below 1 or above the month's length mean the cell must be blank.
            const int day = i - c.firstCell + 1;
            const bool inMonth = day >= 1 && day <= c.days;
            ASSERT_EQ(item->shown(), inMonth) << "cell " << i;
            if (!inMonth) continue;
            EXPECT_EQ(item->date.day, day);
            // State -1 is a locked day and 0 an open day not won. On 15 March days 16 to 31 are
            // locked; on 31 December none is.
            EXPECT_EQ(item->state, day > c.day ? -1 : 0) << "day " << day;
            EXPECT_EQ(item->mLock->activeSelf(), day > c.day) << "day " << day;
        }
        EXPECT_EQ(selectedDay(), c.day);
        // Both sides include shown(), so a blank cell compares false with false and whatever date
        // it holds does not matter.
        for (UIDailyItem* item : calendar->dayList)
            EXPECT_EQ(item->shown() && item->todayMarked(), item->shown() && item->date.day == c.day) << item->date.day;
        // On the current month only the way back is open; the forward button gives its place to a
        // lock. After BtnPrevious the two sides swap.
        EXPECT_TRUE(calendar->btnPreviousMonth->activeSelf());
        EXPECT_FALSE(calendar->btnNextMonth->activeSelf());
        EXPECT_TRUE(calendar->btnNextLock->activeSelf());

        // No frames run after this call, so the title, cells and buttons must all be rebuilt
        // before it returns.
        calendar->BtnPrevious();
        EXPECT_EQ(text(calendar->mMonthName), c.lastTitle);
        int shown = 0;
        for (int i = 0; i < 43; ++i) {
            UIDailyItem* item = calendar->dayList[i];
            if (!item->shown()) continue;
            ++shown;
            EXPECT_EQ(item->date.day, i - c.lastFirstCell + 1);
            EXPECT_EQ(item->state, 0) << "every day of the previous month is open";
            EXPECT_FALSE(item->todayMarked());
        }
        // The loop skips blank cells, so only this count notices a day that is missing from the
        // grid.
        EXPECT_EQ(shown, c.lastDays);
        // With nothing won, a past month selects its last day, since no day in it is locked.
        EXPECT_EQ(selectedDay(), c.lastDays);
        EXPECT_TRUE(calendar->btnNextMonth->activeSelf());
        EXPECT_FALSE(calendar->btnPreviousMonth->activeSelf());
        EXPECT_TRUE(calendar->btnPreviousLock->activeSelf());
        // The scene is dropped before the fixture is reset, and the next openOn loads a new one.
        // No win is recorded in this test, so the prefs are left alone.
        scene.reset();
        reset();
    }
}

// One instant is read under three offsets. 23:30 UTC plus 2 hours is 01:30 on 1 July, so both the
// month and the day move on; minus 1 hour is 22:30, still 30 June.
TEST_F(CalendarTest, TodayIsTheLocalDate) {
    struct Case {
        int offsetHours;
        const char* title;
        int today;
    };
    // 30 June 2024, 23:30 UTC.
    for (const Case& c : {Case{0, "June 2024", 30}, Case{2, "July 2024", 1}, Case{-1, "June 2024", 30}}) {
        SCOPED_TRACE(c.offsetHours);
        // The offset is in seconds, so 2 hours is 7200. It is set before load(), as the calendar
        // must already see the local date when it is shown.
        clock.setUtcOffset(c.offsetHours * 3600);
        clock.setUtc(static_cast<double>(date(2024, 6, 30, 23).toUnix() + 30 * 60));
        // Loaded by hand because openOn would set the clock to noon of a given date. The fixture's
        // data and guide stay unset here, so only m and calendar may be used.
        load();
        m = UIManage::selfInstance;
        calendar = m->uIDailyChallenge;
        showCalendar();
        EXPECT_EQ(text(calendar->mMonthName), c.title);
        EXPECT_EQ(selectedDay(), c.today);
        scene.reset();
        reset();
        prefs.DeleteAll();
    }
}

// The default selection goes back from today to the first day without a win: with 8, 9 and 10 won
// it is 7. With all ten won there is no such day and it falls back to today.
TEST_F(CalendarTest, OpensOnTheLatestDayNotWonYet) {
    struct Case {
        std::vector<int> won;
        int expected;
    };
    for (const Case& c :
         {Case{{}, 10}, Case{{8, 9, 10}, 7}, Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10}, Case{{10}, 9}}) {
        openOn(2024, 6, 10);
        // The wins go in after the load and before the calendar is shown, because showing it is
        // what picks the day.
        for (int d : c.won) data->thisMonthSave.SetDailyWin(d);
        showCalendar();
        EXPECT_EQ(selectedDay(), c.expected) << c.won.size() << " days won";
        // Two cases expect the 10th, one with no wins and one with all ten. Only the second
        // selects a won day, so the size tells them apart.
        EXPECT_EQ(text(calendar->btnPlayText), c.expected == 10 && c.won.size() == 10 ? "RePlay" : "Play");
        scene.reset();
        reset();
        prefs.DeleteAll();
    }
}

// Checks the lookup by date first, then real clicks on a locked and a blank cell, and last a click
// on an open day to prove that clicks do arrive.
TEST_F(CalendarTest, LockedAndBlankCellsCannotBeSelected) {
    openOn(2024, 6, 10);
    showCalendar();
    ASSERT_EQ(selectedDay(), 10);
    // A date after today has no cell, so the selection stays.
    EXPECT_EQ(calendar->GetDailyItemByDate(date(2024, 6, 11)), nullptr);
    // The lookup covers only the month on display, so callers must turn to the right page before
    // asking for a date.
    EXPECT_EQ(calendar->GetDailyItemByDate(date(2024, 5, 11)), nullptr) << "another month's date";
    EXPECT_NE(calendar->GetDailyItemByDate(date(2024, 6, 3)), nullptr);
    // cellOfDay finds any shown cell, locked ones included, whereas GetDailyItemByDate gives null
    // for a day after today.
    UIDailyItem* locked = cellOfDay(20);
    UIDailyItem* blank = calendar->dayList[0];  // June 2024 starts on a Saturday
    ASSERT_FALSE(blank->shown());
    for (UIDailyItem* item : {locked, blank}) {
        // The click goes through the cell's button, as a player's would, and not straight to
        // OnItemClick.
        item->click_Btn->OnPointerClick();
        EXPECT_EQ(selectedDay(), 10);
        // The selection is kept in two places, the marked cell and data->selectedDate, and a
        // refused click must change neither.
        EXPECT_EQ(data->selectedDate.day, 10);
    }
    cellOfDay(4)->click_Btn->OnPointerClick();
    EXPECT_EQ(selectedDay(), 4);
    EXPECT_EQ(data->selectedDate.day, 4);
}

// July has 31 days but the counter still reads out of 30. Twelve wins in July and one in June also
// show that each page counts only its own month.
TEST_F(CalendarTest, WonDaysShowMedalsAndCountOutOfThirty) {
    openOn(2024, 7, 20);
    for (int d = 1; d <= 12; ++d) data->thisMonthSave.SetDailyWin(d);
    data->lastMonthSave.SetDailyWin(30);
    showCalendar();
    EXPECT_EQ(text(calendar->mDateCompete), "12/30");
    // The first and last won days stand for the run; day 13, just past it, must have neither medal
    // nor note.
    for (int d : {1, 12}) {
        EXPECT_TRUE(cellOfDay(d)->medalShown()) << d;
        EXPECT_TRUE(data->thisMonthSave.ShowCrown(d)) << "the medal is noted once shown";
    }
    EXPECT_FALSE(cellOfDay(13)->medalShown());
    EXPECT_FALSE(data->thisMonthSave.ShowCrown(13));
    calendar->BtnPrevious();
    EXPECT_EQ(text(calendar->mDateCompete), "1/30");
    EXPECT_TRUE(cellOfDay(30)->medalShown());
    // The 30th is won and still selected: turning back to a month takes its last day and does not
    // look for one without a win, as the first showing does.
    EXPECT_EQ(selectedDay(), 30);
    EXPECT_EQ(text(calendar->btnPlayText), "RePlay");
    // Selecting another day must refresh the button text within the call, as no frame runs before
    // the check.
    cellOfDay(29)->OnItemClick();
    EXPECT_EQ(text(calendar->btnPlayText), "Play");
}

// A day counts as late when it is played after its date without having been won. Today's daily and
// a replay of a won day are therefore not marked, while yesterday and 31 May are.
TEST_F(CalendarTest, PlayingADayStartsItsDailyBoardAndMarksLatePlaysOnce) {
    struct Case {
        const char* what;
        int month, day;  // June 2024 is the current month, today the 10th
        bool won;
        bool late;
    };
    for (const Case& c :
         {Case{"today", 6, 10, false, false}, Case{"yesterday", 6, 9, false, true},
          Case{"a day of the previous month", 5, 31, false, true}, Case{"a won day replayed", 6, 8, true, false}}) {
        SCOPED_TRACE(c.what);
        openOn(2024, 6, 10);
        if (c.won) data->GetDataDailyChallengeSave(c.month).SetDailyWin(c.day);
        showCalendar();
        // The previous month has to be on display first, or the lookup on the next line would
        // return null.
        if (c.month != 6) calendar->BtnPrevious();
        calendar->GetDailyItemByDate(date(2024, c.month, c.day))->OnItemClick();
        // The second round plays the same day again without a new click, so the selection must
        // survive the reopening and the late mark must neither flip nor appear on a second play.
        for (int round = 0; round < 2; ++round) {
            calendar->PlayDaily();
            frames(30);
            EXPECT_TRUE(m->inDaily);
            // A daily's level number is its day of the year: 10 June 2024 is 152 + 10 = 162, and
            // 31 May is 152.
            EXPECT_EQ(GameUser::Instance.everyLevel, date(2024, c.month, c.day).dayOfYear);
            EXPECT_EQ(board->Diff, 4);
            EXPECT_EQ(text(m->uIGame->difficultText), "Daily");
            EXPECT_FALSE(calendar->gameObject()->activeSelf());
            EXPECT_TRUE(m->uIGame->gameObject()->activeSelf());
            EXPECT_EQ(data->GetStateByisUnLockDaily(c.month, c.day), c.late);
            EXPECT_EQ(data->GetStateByDateTime(c.month, c.day), c.won ? 1 : 0);
            // The board is cleared by hand and inDaily dropped because this round goes back to the
            // calendar without finishing the puzzle.
            board->CleabBoard();
            board->ClearTip();
            m->inDaily = false;
            showCalendar();
        }
        // The prefs key is the year followed by the month without padding, so June 2024 is
        // "20246". The lists inside start at 0, hence day - 1.
        auto stored = nlohmann::json::parse(prefs.GetString(c.month == 6 ? "20246" : "20245"));
        EXPECT_EQ(stored["isUnLockDailyList"][c.day - 1], c.late);
        scene.reset();
        reset();
        prefs.DeleteAll();
    }
}

// A daily left for the home screen and continued later wins the day it is the puzzle of, not
// the day the calendar has selected meanwhile; and the home screen's daily button plays today.
TEST_F(CalendarTest, AResumedDailyWinsTheDayItsPuzzleBelongsTo) {
    const struct {
        const char* what;
        int played;  // day of June 2024 (today the 20th) or of May when above 30
        int selectedLater;
    } cases[] = {{"an earlier day of this month", 10, 20}, {"a day of the previous month", 31, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openOn(2024, 6, 20);
        frames(200);  // the loading screen has gone and home is settled
        // June has only 30 days, so 31 can only mean 31 May.
        const int playedMonth = c.played > 30 ? 5 : 6;
        showCalendar();
        if (playedMonth == 5) calendar->BtnPrevious();
        calendar->GetDailyItemByDate(date(2024, playedMonth, c.played))->OnItemClick();
        calendar->PlayDaily();
        frames(60);
        ASSERT_TRUE(board->boardBuilt());
        m->uIGame->backMenue();
        frames(400);  // the interstitial's loading screen without an ad network
        m->uIHome->btnDaily();
        frames(60);
        // The calendar reopens on the month of the selected day. After the May daily that is May,
        // so it must move forward before a June cell can be found.
        calendar->BtnNext();
        calendar->GetDailyItemByDate(date(2024, 6, c.selectedLater))->OnItemClick();
        calendar->btnHome();
        frames(60);
        // Home must have finished opening before its continue button is used.
        ASSERT_TRUE(m->uIHome->settledOpen());
        m->uIHome->btnContinue();
        frames(60);
        // The resumed board must carry the day that was played, even though the calendar now has
        // another day selected.
        ASSERT_EQ(board->level, date(2024, playedMonth, c.played).dayOfYear);
        solveAll();
        EXPECT_EQ(data->GetStateByDateTime(playedMonth, c.played), 1);
        // The day selected meanwhile must stay without a win, which proves the win was not
        // credited to the selection.
        EXPECT_EQ(data->GetStateByDateTime(6, c.selectedLater), 0);
        auto stored = nlohmann::json::parse(prefs.GetString(playedMonth == 6 ? "20246" : "20245"));
        EXPECT_EQ(stored["dayRecords"][c.played - 1], 1);
        framesUntilRevealed();
        frames(30);
        EXPECT_FALSE(m->uILevelComplete->btnplay->activeSelf()) << "still a daily's screen";
        scene.reset();
        reset();
        prefs.DeleteAll();
    }

    // Second part: the 10th is selected in the calendar, yet home's daily button must start the
    // 20th, level 172 and not 162.
    openOn(2024, 6, 20);
    frames(200);
    showCalendar();
    calendar->GetDailyItemByDate(date(2024, 6, 10))->OnItemClick();
    calendar->btnHome();
    frames(60);
    m->uIHome->playDilay();
    frames(60);
    EXPECT_EQ(GameUser::Instance.everyLevel, date(2024, 6, 20).dayOfYear) << "home's daily is today's";
    EXPECT_EQ(board->level, date(2024, 6, 20).dayOfYear);
}

// Listens for the messages PlayDaily sends, then checks where it puts the camera and how far it
// zooms.
TEST_F(CalendarTest, PlayAnnouncesTheDayAndFramesTheBoardAsAHardOne) {
    openOn(2024, 6, 10);
    showCalendar();
    int loads = 0;
    std::vector<std::string> prepared;
    // The callbacks are kept in named variables because the same ones are needed again to remove
    // the listeners.
    VelmorSDK::Callback<> onLoad = [&] { ++loads; };
    VelmorSDK::Callback<std::string> onPrepare = [&](std::string level) { prepared.push_back(level); };
    // The event name has a blank after the underscore and must be spelled exactly so to match.
    VelmorSDK::Messenger::AddListener("load_ dailylevel_data", onLoad);
    VelmorSDK::Messenger::AddListener("game_prepare", onPrepare);
    cellOfDay(3)->OnItemClick();
    calendar->PlayDaily();
    // Checked with no frame in between, so both messages must be sent during PlayDaily itself.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(prepared, std::vector<std::string>{"155"});  // 3 June 2024
    engine::GameObject* cam = board->mainCamera->gameObject();
    EXPECT_FLOAT_EQ(cam->localPosition.get().x, -1.3f);
    EXPECT_FLOAT_EQ(cam->localPosition.get().y, 0.3f);  // a 540 by 960 window is narrower than 0.74
    // With a change of 0 the size check below would hold at any number of steps, so the step must
    // be positive for it to prove anything.
    ASSERT_GT(m->camerChange, 0) << "the home screen has chosen the camera values";
    EXPECT_FLOAT_EQ(board->mainCamera->orthographicSize, static_cast<float>(m->camerSize + 2 * m->camerChange));
    VelmorSDK::Messenger::RemoveListener("load_ dailylevel_data", onLoad);
    VelmorSDK::Messenger::RemoveListener("game_prepare", onPrepare);
}

// Two components offer btnHome: the calendar in the scene and a UIDaily. Each round opens the
// calendar and leaves it through one of them, with the same result expected.
TEST_F(CalendarTest, HomeButtonsLeaveTheCalendarForTheHomeScreen) {
    openOn(2024, 2, 29);
    // This UIDaily sits on a bare object without any layout, so GetDay and btnHome have to work
    // without child widgets.
    engine::GameObject* plain = scene->CreateObject("UIDaily");
    UIDaily* other = plain->AddComponent<UIDaily>();
    EXPECT_EQ(other->GetDay(), 29);
    for (int round = 0; round < 2; ++round) {
        showCalendar();
        // Home is closed first, so that finding it open afterwards is the work of the button.
        m->uIHome->Close(false);
        if (round == 0)
            calendar->btnHome();
        else
            other->btnHome();
        frames(30);
        EXPECT_FALSE(calendar->gameObject()->activeSelf()) << round;
        EXPECT_TRUE(m->uIHome->gameObject()->activeSelf()) << round;
    }
}

// The calendar is closed with 5 May selected and must come back on May, although the current month
// is June.
TEST_F(CalendarTest, ReopeningShowsTheMonthOfTheSelectedDay) {
    openOn(2024, 6, 10);
    showCalendar();
    calendar->BtnPrevious();
    cellOfDay(5)->OnItemClick();
    calendar->Back();
    frames(30);
    // The win is recorded while the calendar is closed, so reopening has to read the medal,
    // counter and button text afresh. The 5th also stays selected although it is now won.
    data->lastMonthSave.SetDailyWin(5);
    calendar->Show(false);
    frames(1);
    EXPECT_EQ(text(calendar->mMonthName), "May 2024");
    EXPECT_EQ(selectedDay(), 5);
    EXPECT_TRUE(cellOfDay(5)->medalShown());
    EXPECT_EQ(text(calendar->mDateCompete), "1/30");
    EXPECT_EQ(text(calendar->btnPlayText), "RePlay");
}

// A stored record may be unreadable, of the wrong length or hold odd values. The calendar must
// still show all 30 days and count only what fits the month.
TEST_F(CalendarTest, DamagedMonthRecordsStillShowTheWholeMonth) {
    // Builds a June record with a win for each of the given days: record(2) ends in
    // "dayRecords":[1,1].
    auto record = [](int days) {
        std::string s = R"({"year":2024,"month":6,"dayRecords":[1)";
        for (int i = 1; i < days; ++i) s += ",1";
        return s + "]}";
    };
    struct Case {
        const char* what;
        std::string stored;
        int won;     // the counter
        int medals;  // days after today (the 10th) are locked and show none
    };
    // Forty entries count as 30, the length of June, but only days 1 to 10 are open and show
    // medals. Of -3, 1 and -1 only the 1 is a win.
    for (const Case& c :
         {Case{"not JSON", "{{{", 0, 0}, Case{"too short", record(2), 2, 2}, Case{"too long", record(40), 30, 10},
          Case{"negative counts", R"({"year":2024,"month":6,"dayRecords":[-3,1,-1]})", 1, 1}}) {
        SCOPED_TRACE(c.what);
        // The record is stored before openOn, so that the load finds it there.
        prefs.SetString("20246", c.stored);
        openOn(2024, 6, 10);
        showCalendar();
        int shown = 0, medals = 0;
        for (UIDailyItem* item : calendar->dayList) {
            shown += item->shown();
            medals += item->medalShown();
        }
        EXPECT_EQ(shown, 30);
        EXPECT_EQ(text(calendar->mDateCompete), std::to_string(c.won) + "/30");
        EXPECT_EQ(medals, c.medals);
        scene.reset();
        reset();
        prefs.DeleteAll();
    }
}

// Months count from 1. The numbers just outside the range, 0 and 13, give an empty string and do
// not fail.
TEST_F(CalendarTest, MonthNamesCarryATrailingBlank) {
    EXPECT_EQ(UIDailyChallenge::GetMonthName(1), "January ");
    EXPECT_EQ(UIDailyChallenge::GetMonthName(12), "December ");
    EXPECT_EQ(UIDailyChallenge::GetMonthName(0), "");
    EXPECT_EQ(UIDailyChallenge::GetMonthName(13), "");
}

// Checks the calendar's part of the JSON snapshot, which the game's dumps are also read for.
TEST_F(CalendarTest, SnapshotDescribesTheShownMonth) {
    openOn(2024, 6, 3);
    data->thisMonthSave.SetDailyWin(2);
    showCalendar();
    nlohmann::json s = snapshot.Build()["daily"];
    EXPECT_EQ(s["title"], "June 2024");
    EXPECT_EQ(s["counter"], "1/30");
    EXPECT_EQ(s["selectedDate"]["day"], 3);
    // Blank cells are kept as null, so an index in the list is the grid cell. June 2024 starts at
    // cell 6: cell 5 is blank, cell 7 is day 2 and cell 9 is day 4, locked because today is the
    // 3rd.
    ASSERT_EQ(s["cells"].size(), 43u);
    EXPECT_TRUE(s["cells"][5].is_null());
    EXPECT_EQ(s["cells"][7]["day"], 2);
    EXPECT_EQ(s["cells"][7]["medal"], true);
    EXPECT_EQ(s["cells"][9]["state"], -1);
}

}  // namespace
}  // namespace dailytest
