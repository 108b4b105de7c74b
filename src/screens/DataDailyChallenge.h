// DataDailyChallenge.h: the daily-challenge progress of the two live months (the current
// one and the one before, chosen once when the instance is created from the injected
// clock's local date) and the day selected in the calendar.
//
// A month number picks a record by comparing it with thisMonthSave.month only: equal gives
// thisMonthSave, anything else lastMonthSave. A stored month that is missing or unreadable
// starts afresh (and is stored at once); the other month is left as it was.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "screens/DataDailyChallengeSave.h"
#include "sdk/core/Singleton.h"

class DataDailyChallenge : public Singleton<DataDailyChallenge> {
public:
    DataDailyChallengeSave thisMonthSave;
    DataDailyChallengeSave lastMonthSave;
    platform::DateTime selectedDate;

    // The same date one calendar month earlier, the day clamped to that month's length.
    static platform::DateTime PreviousMonth(const platform::DateTime& date);
    // "yyyy MMMMM dd" with English month names: "2024 May 07".
    static std::string FormatDate(const platform::DateTime& date);

    DataDailyChallengeSave& GetSelectedData();
    DataDailyChallengeSave& GetDataDailyChallengeSave(int month);
    int GetStateByDateTime(int month, int day);
    bool GetStateByisUnLockDaily(int month, int day);
    bool GetStateByShowCrown(int month, int day);
    void SetWinCurrentSelectedDaily();
    // Marks won the day of a live month whose day of the year is `dayOfYear`, the number that
    // picked the daily puzzle; false (nothing marked) when neither live month has that day.
    bool SetWinDayOfYear(int dayOfYear);
    // A day already flagged stays as it is, whatever isWatch says.
    void SetisUnLockDaily(const platform::DateTime& date, bool isWatch);
    void SetHaveShowCrown(const platform::DateTime& date, bool isShow);
    std::string GetSelectedDateString() const;

    void Awake() override;

private:
    static DataDailyChallengeSave loadOrCreate(int year, int month);
};
