// DailyFixture.h: the real main scene (board fixture) opened at a chosen local date, with
// the calendar and the tutorial at hand.
#pragma once

#include <string>

#include "support/GameSceneFixture.h"
#include "screens/DataDailyChallenge.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIDailyItem.h"
#include "screens/UIFinishedGuide.h"
#include "screens/UIGame.h"
#include "screens/UIGuide.h"
#include "screens/UIHome.h"
#include "screens/UILevelComplete.h"
#include "screens/guideblock.h"

namespace dailytest {

inline platform::DateTime date(int year, int month, int day, int hour = 12) {
    platform::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    return platform::DateTime::fromUnix(d.toUnix());
}

class DailyFixture : public scenetest::GameSceneFixture {
protected:
    // The game opened on this local date (the clock's zone is UTC).
    void openOn(int year, int month, int day) {
        clock.setUtc(static_cast<double>(date(year, month, day).toUnix()));
        load();
        m = UIManage::selfInstance;
        calendar = m->uIDailyChallenge;
        guide = m->uIGuide;
        data = DataDailyChallenge::Instance();
    }
    // Shows the calendar as the home screen's daily button does (home closes) and lets its
    // first month build.
    void showCalendar() {
        if (m->uIHome->gameObject()->activeSelf()) m->uIHome->Close(false);
        calendar->Show(false);
        frames(2);
    }
    UIDailyItem* cellOfDay(int day) {
        for (UIDailyItem* item : calendar->dayList)
            if (item->shown() && item->date.day == day) return item;
        return nullptr;
    }
    int selectedDay() {
        for (UIDailyItem* item : calendar->dayList)
            if (item->selected()) return item->date.day;
        return 0;
    }
    std::string text(engine::Text* t) { return t ? t->text.get() : "<none>"; }

    UIManage* m = nullptr;
    UIDailyChallenge* calendar = nullptr;
    UIGuide* guide = nullptr;
    DataDailyChallenge* data = nullptr;
};

}  // namespace dailytest
