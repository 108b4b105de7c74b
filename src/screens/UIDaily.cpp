// UIDaily.cpp: the plain daily screen.
#include "screens/UIDaily.h"

#include "engine/ComponentRegistry.h"
#include "engine/Services.h"
#include "game/UIManage.h"
#include "platform/Log.h"
#include "screens/UIDailyChallenge.h"

#if __has_include("screens/UIHome.h")
#include "screens/UIHome.h"
#define DAILY_HAS_UIHOME 1
#endif


int UIDaily::GetDay() const {
    const platform::DateTime now = services().get<platform::Clock>().localDateTime();
    return platform::DateTime::daysInMonth(now.year, now.month);
}

void UIDaily::Start() { platform::Log::info(std::to_string(GetDay())); }

void UIDaily::btnHome() {
    platform::Log::info("UIDaily: home");
    UIManage* m = UIManage::selfInstance;
#ifdef DAILY_HAS_UIHOME
    if (m && m->uIHome) static_cast<UIDialog*>(m->uIHome)->Show(true);
#endif
    if (m && m->uIDailyChallenge) m->uIDailyChallenge->Close(true);
}
