// DataDailyChallenge.cpp: choosing, loading and creating the two live month records.
#include "screens/DataDailyChallenge.h"

#include <algorithm>
#include <cstdio>

#include "engine/Services.h"
#include "services/GameSaveData.h"

namespace {

// Holds the daily-challenge records of two neighbouring months and routes queries and changes to
// one of them. Awake() reads the clock once, selects today and fills both records through
// loadOrCreate(). Later calls pick a record by month number or by day of the year and leave day
// checks and storing to the record itself.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

}  // namespace

platform::DateTime DataDailyChallenge::PreviousMonth(const platform::DateTime& date) {
    int year = date.year;
    int month = date.month - 1;
    // January steps back into December of the year before: 2024-01 gives 2023-12.
    if (month < 1) {
        month = 12;
        --year;
    }
    platform::DateTime last = date;
    last.year = year;
    last.month = month;
    // Without the clamp, 31 March 2024 would become 31 February; it gives 29 February instead.
    last.day = std::min(date.day, platform::DateTime::daysInMonth(year, month));
    // Through the epoch form so that the weekday and the day of the year match the new date.
    return platform::DateTime::fromUnix(last.toUnix());
}

std::string DataDailyChallenge::FormatDate(const platform::DateTime& date) {
    // A month outside 1 to 12 gets an empty name rather than an index outside the table.
    const char* name = date.month >= 1 && date.month <= 12 ? kMonthNames[date.month - 1] : "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d %s %02d", date.year, name, date.day);
    return buf;
}

DataDailyChallengeSave DataDailyChallenge::loadOrCreate(int year, int month) {
    std::string key = DataDailyChallengeSave::KeyFor(year, month);
    int days = platform::DateTime::daysInMonth(year, month);
    GameSaveData* store = GameSaveData::Instance();
    std::optional<DataDailyChallengeSave> loaded;
    if (store) loaded = store->Load<DataDailyChallengeSave>(key);
    if (loaded) {
        // The stored lists may not match the month's length, so they are fitted before anyone
        // indexes them by day.
        loaded->FitTo(year, month, days);
        return *loaded;
    }
    DataDailyChallengeSave fresh(year, month, days);
    fresh.Save();
    return fresh;
}

void DataDailyChallenge::Awake() {
    // A single reading serves the selection and both months, so a midnight in between cannot make
    // them disagree.
    platform::DateTime now = services().get<platform::Clock>().localDateTime();
    selectedDate = now;
    platform::DateTime last = PreviousMonth(now);
    thisMonthSave = loadOrCreate(now.year, now.month);
    lastMonthSave = loadOrCreate(last.year, last.month);
}

DataDailyChallengeSave& DataDailyChallenge::GetSelectedData() { return GetDataDailyChallengeSave(selectedDate.month); }

DataDailyChallengeSave& DataDailyChallenge::GetDataDailyChallengeSave(int month) {
    // The year plays no part: with January and December live, 12 picks the December of the year
    // before.
    return month == thisMonthSave.month ? thisMonthSave : lastMonthSave;
}

int DataDailyChallenge::GetStateByDateTime(int month, int day) {
    return GetDataDailyChallengeSave(month).DayRecord(day);
}

bool DataDailyChallenge::GetStateByisUnLockDaily(int month, int day) {
    return GetDataDailyChallengeSave(month).UnLockDaily(day);
}

bool DataDailyChallenge::GetStateByShowCrown(int month, int day) {
    return GetDataDailyChallengeSave(month).ShowCrown(day);
}

void DataDailyChallenge::SetWinCurrentSelectedDaily() { GetSelectedData().SetDailyWin(selectedDate.day); }

bool DataDailyChallenge::SetWinDayOfYear(int dayOfYear) {
    for (DataDailyChallengeSave* month : {&thisMonthSave, &lastMonthSave}) {
        platform::DateTime first;
        first.year = month->year;
        first.month = month->month;
        first.day = 1;
        const int firstDay = platform::DateTime::fromUnix(first.toUnix()).dayOfYear;
        // The number is counted from the month's first day: if 1 May has number 122, then 130
        // gives day 9. For a date in the other month the result falls below 1 or past the month's
        // end, and the loop moves on.
        const int day = dayOfYear - firstDay + 1;
        if (day >= 1 && day <= static_cast<int>(month->dayRecords.size())) {
            month->SetDailyWin(day);
            return true;
        }
    }
    return false;
}

void DataDailyChallenge::SetisUnLockDaily(const platform::DateTime& date, bool isWatch) {
    DataDailyChallengeSave& save = GetDataDailyChallengeSave(date.month);
    // Once the flag is set, a later call with false cannot clear it, and the record is not stored
    // again.
    if (save.UnLockDaily(date.day)) return;
    save.SetisUnLockDaily(date.day, isWatch);
}

void DataDailyChallenge::SetHaveShowCrown(const platform::DateTime& date, bool isShow) {
    DataDailyChallengeSave& save = GetDataDailyChallengeSave(date.month);
    // Works like the flag above: a crown already shown stays shown.
    if (save.ShowCrown(date.day)) return;
    save.SetShowCrown(date.day, isShow);
}

std::string DataDailyChallenge::GetSelectedDateString() const { return FormatDate(selectedDate); }
