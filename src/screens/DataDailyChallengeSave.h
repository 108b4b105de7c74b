// DataDailyChallengeSave.h: one calendar month of daily-challenge progress (days won, days
// played late, medals shown, last and best time), stored as JSON under "<year><month>"
// ("20245" for May 2024) in the game's save-object store. Every change is stored at once.
//
// Day d is at index d - 1 of each list. A day outside the lists is a caller's mistake: it
// reads as 0 / false and is not written (and is logged), rather than corrupting memory.
#pragma once

#include <string>
#include <vector>

#include "sdk/core/GameSaveData.h"

class DataDailyChallengeSave {
public:
    std::string dailySaveStr;
    int year = 0;
    int month = 0;
    std::vector<int> dayRecords;
    std::vector<bool> isUnLockDailyList;
    std::vector<bool> isShowCrown;
    int time = 0;
    int bestTime = 0;

    // For loading: empty lists.
    DataDailyChallengeSave() = default;
    DataDailyChallengeSave(int year, int month, int days);

    static std::string KeyFor(int year, int month);

    void SetDailyWin(int day);
    void SetisUnLockDaily(int day, bool isWatch);
    void SetShowCrown(int day, bool isShow);
    void SetDailyTime(int time);
    void Save();

    // 0 = not won, 1 = won (stored values above 1 read as 1).
    int DayRecord(int day) const;
    bool UnLockDaily(int day) const;
    bool ShowCrown(int day) const;

    // Makes a loaded record fit the month it was stored for: its own key, year and month,
    // and lists of exactly `days` entries (missing days not won, extra entries dropped,
    // negative counts not won).
    void FitTo(int year, int month, int days);

    GAMESAVE_FIELDS_INTRUSIVE(DataDailyChallengeSave, dailySaveStr, year, month, dayRecords, isUnLockDailyList,
                              isShowCrown, time, bestTime)

private:
    bool validDay(int day, const char* what) const;
};
