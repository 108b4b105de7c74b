// DataDailyChallengeSave.cpp: a month's daily-challenge record and its storage.
#include "screens/DataDailyChallengeSave.h"

#include "services/GameSaveData.h"
#include "platform/Log.h"

// Keeps one month's wins, flags and times in lists indexed by day minus one, and stores itself
// under a key made of year and month. Each setter saves the whole record at once. Day access goes
// through validDay(), which logs a day outside the month; the setters then change nothing and the
// readers return 0 or false.
DataDailyChallengeSave::DataDailyChallengeSave(int y, int m, int days)
    : dailySaveStr(KeyFor(y, m)),
      year(y),
      month(m),
      dayRecords(days > 0 ? days : 0, 0),
      isUnLockDailyList(days > 0 ? days : 0, false),
      isShowCrown(days > 0 ? days : 0, false) {}

// The month is not padded: May 2024 gives "20245" and December "202412". Another format would no
// longer find the months already stored.
std::string DataDailyChallengeSave::KeyFor(int y, int m) { return std::to_string(y) + std::to_string(m); }

bool DataDailyChallengeSave::validDay(int day, const char* what) const {
    // Only dayRecords is measured, so the three lists must keep the same length, as the
    // constructor and FitTo() ensure.
    if (day >= 1 && day <= static_cast<int>(dayRecords.size())) return true;
    platform::Log::error(std::string("DataDailyChallengeSave: ") + what + " of day " + std::to_string(day) +
                         " outside month " + dailySaveStr);
    return false;
}

void DataDailyChallengeSave::SetDailyWin(int day) {
    if (!validDay(day, "win")) return;
    int& record = dayRecords[day - 1];
    record += 1;
    // A repeated win leaves the record at 1.
    if (record > 1) record = 1;
    Save();
}

void DataDailyChallengeSave::SetisUnLockDaily(int day, bool isWatch) {
    if (!validDay(day, "late flag")) return;
    isUnLockDailyList[day - 1] = isWatch;
    Save();
}

void DataDailyChallengeSave::SetShowCrown(int day, bool isShow) {
    if (!validDay(day, "medal flag")) return;
    isShowCrown[day - 1] = isShow;
    Save();
}

void DataDailyChallengeSave::SetDailyTime(int t) {
    time = t;
    // Zero stands for no best time yet: times of 90, 120 and 75 leave 90, 90 and 75.
    if (bestTime == 0 || t < bestTime) bestTime = t;
    Save();
}

void DataDailyChallengeSave::Save() {
    if (GameSaveData* store = GameSaveData::Instance()) store->Save(dailySaveStr, *this);
}

int DataDailyChallengeSave::DayRecord(int day) const {
    if (!validDay(day, "read")) return 0;
    return dayRecords[day - 1] > 1 ? 1 : dayRecords[day - 1];
}

bool DataDailyChallengeSave::UnLockDaily(int day) const { return validDay(day, "read") && isUnLockDailyList[day - 1]; }

bool DataDailyChallengeSave::ShowCrown(int day) const { return validDay(day, "read") && isShowCrown[day - 1]; }

// Days already recorded keep their values, added days start empty and surplus ones are dropped.
// The result is not saved here.
void DataDailyChallengeSave::FitTo(int y, int m, int days) {
    dailySaveStr = KeyFor(y, m);
    year = y;
    month = m;
    if (days < 0) days = 0;
    dayRecords.resize(days, 0);
    // A negative count would take more than one win to reach "won": it reads as not won.
    for (int& record : dayRecords)
        if (record < 0) record = 0;
    isUnLockDailyList.resize(days, false);
    isShowCrown.resize(days, false);
}
