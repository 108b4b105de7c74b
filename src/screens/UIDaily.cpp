// UIDaily.cpp: the plain daily screen.
#include "screens/UIDaily.h"

#include "engine/Services.h"
#include "screens/UIManage.h"
#include "platform/Log.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIHome.h"

// Logs the length of the current month on start; a home tap shows the home screen and then closes
// the calendar, each step being skipped when UIManage or that screen is null.
int UIDaily::GetDay() const {
    const platform::DateTime now = services().get<platform::Clock>().localDateTime();
    return platform::DateTime::daysInMonth(now.year, now.month);
}

void UIDaily::Start() { platform::Log::info(std::to_string(GetDay())); }

void UIDaily::btnHome() {
    platform::Log::info("UIDaily: home");
    UIManage* m = UIManage::selfInstance;
    if (m && m->uIHome) m->uIHome->Show(true);
    if (m && m->uIDailyChallenge) m->uIDailyChallenge->Close(true);
}
