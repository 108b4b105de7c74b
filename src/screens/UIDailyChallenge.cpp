// UIDailyChallenge.cpp: the calendar's month building, day selection and daily start.
#include "screens/UIDailyChallenge.h"

#include <algorithm>

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "screens/UIManage.h"
#include "platform/Log.h"
#include "screens/BoardStart.h"
#include "screens/DataDailyChallenge.h"
#include "screens/ScreenButtons.h"
#include "screens/UIActiveButton.h"
#include "screens/UIDailyItem.h"
#include "screens/UIGame.h"
#include "screens/UIHome.h"
#include "sdk/core/Messenger.h"

namespace {

// Lays one month at a time over a fixed set of day cells and starts the puzzle of the selected
// day. BtnNext and BtnPrevious choose this month's or last month's record, UpdateItemState spreads
// its days over the cells, and a click on one cell made from code sets the selection. The cells
// get SelectThisDay as their callback; it stores the date in DataDailyChallenge, where
// PlaySelectedDay reads it later. OnEnable makes the cells, and the first month follows a frame
// later; until inited is set, BeforeShow leaves the cells alone.
constexpr const char* kMonthTitles[] = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                                        "July ",    "August ",   "September ", "October ", "November ", "December "};

// A date with its weekday and day of the year filled in.
platform::DateTime makeDate(int year, int month, int day) {
    // Only year, month and day are set by hand; the trip through Unix seconds and back computes
    // the weekday and day of the year that FirstWeekday and GetDailyItemByDate depend on.
    platform::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    return platform::DateTime::fromUnix(d.toUnix());
}

void setShown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void clickSound() {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("ui_click.mp3");
}

}  // namespace

std::string UIDailyChallenge::GetMonthName(int monthindex) {
    // Months count from 1 and the table from 0, so month 3 reads entry 2, "March ". The trailing
    // blank lets setTitle append the year directly.
    return monthindex >= 1 && monthindex <= 12 ? kMonthTitles[monthindex - 1] : "";
}

int UIDailyChallenge::FirstWeekday(int year, int month) { return makeDate(year, month, 1).dayOfWeek; }

void UIDailyChallenge::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.object("parent", parent);
    r.component("mMonthName", mMonthName);
    r.component("mDateListGrid", mDateListGrid);
    r.component("gameControl", gameControl);
    r.object("btnPlayGo", btnPlayGo);
    r.object("btnNextMonth", btnNextMonth);
    r.object("btnPreviousMonth", btnPreviousMonth);
    r.object("btnNextLock", btnNextLock);
    r.object("btnPreviousLock", btnPreviousLock);
    r.component("mDateCompete", mDateCompete);
    r.component("previons_Btn", previons_Btn);
    r.component("next_Btn", next_Btn);
    r.component("play_Btn", play_Btn);
    r.component("home_Btn", home_Btn_);
    r.component("btnPlayText", btnPlayText);
}

void UIDailyChallenge::Awake() {
    UIDialog::Awake();
    // The month buttons click; BtnNext itself also builds the first month, silently.
    if (previons_Btn)
        previons_Btn->onClick().AddListener([this] {
            clickSound();
            BtnPrevious();
        });
    if (next_Btn)
        next_Btn->onClick().AddListener([this] {
            clickSound();
            BtnNext();
        });
    if (play_Btn) play_Btn->onClick().AddListener([this] { PlayDaily(); });
    if (home_Btn_) home_Btn_->onClick().AddListener([this] { btnHome(); });

    if (auto* snap = services().find<engine::SnapshotRegistry>()) {
        // The provider below captures this, so the flag tells OnDestroy to remove it; otherwise
        // the registry would keep a callback into a destroyed calendar.
        snapshotAdded_ = true;
        snap->add("daily", [this] {
            nlohmann::json cells = nlohmann::json::array();
            for (UIDailyItem* item : dayList) {
                if (!item->shown()) {
                    // Blank cells are written as null instead of being left out, so a position in
                    // the array stays equal to the cell's index in dayList.
                    cells.push_back(nullptr);
                    continue;
                }
                cells.push_back({{"day", item->date.day},
                                 {"state", item->state},
                                 {"medal", item->medalShown()},
                                 {"selected", item->selected()},
                                 {"late", item->retroactiveState}});
            }
            auto* data = DataDailyChallenge::Instance();
            nlohmann::json selected = nullptr;
            if (data)
                selected = {{"year", data->selectedDate.year},
                            {"month", data->selectedDate.month},
                            {"day", data->selectedDate.day}};
            auto shown = [](engine::GameObject* o) { return o && o->activeSelf(); };
            return nlohmann::json{{"open", gameObject()->activeInHierarchy()},
                                  {"inited", inited},
                                  {"title", mMonthName ? mMonthName->text.get() : ""},
                                  {"counter", mDateCompete ? mDateCompete->text.get() : ""},
                                  {"play", btnPlayText ? btnPlayText->text.get() : ""},
                                  {"previousMonthButton", shown(btnPreviousMonth)},
                                  {"nextMonthButton", shown(btnNextMonth)},
                                  {"selectedDate", selected},
                                  {"cells", cells}};
        });
    }
}

void UIDailyChallenge::OnDestroy() {
    if (snapshotAdded_)
        if (auto* snap = services().find<engine::SnapshotRegistry>()) snap->remove("daily");
}

void UIDailyChallenge::OnEnable() {
    screens::AskForBanner();
    if (!cellsMade_ && parent) {
        // Kept apart from inited because the calendar can be disabled again before the first month
        // is built; the next activation must not add a second set of cells.
        cellsMade_ = true;
        for (int i = 0; i < kCellCount; ++i)
            if (UIDailyItem* item = UIDailyItem::Create(parent, [this](UIDailyItem* it) { SelectThisDay(it); }))
                dayList.push_back(item);
    }
    if (!inited) (void)StartCoroutine(firstBuild());
}

engine::Routine UIDailyChallenge::firstBuild() {
    co_await engine::NextFrame{};
    // Two activations ahead of the first build can each start this routine; the later one leaves
    // here, so it does not replace a selection already made.
    if (inited) co_return;
    BtnNext();
    inited = true;
}

void UIDailyChallenge::BeforeShow() {
    // The first build belongs to the coroutine. Later shows refresh the cells from the selected
    // record, so a day won since the last visit gets its new state; title and month buttons stay
    // as they were.
    if (!inited) return;
    if (auto* data = DataDailyChallenge::Instance()) UpdateItemState(data->GetSelectedData());
}

platform::DateTime UIDailyChallenge::today() const { return services().get<platform::Clock>().localDateTime(); }

void UIDailyChallenge::setTitle(const DataDailyChallengeSave& record) {
    if (mMonthName) mMonthName->text = GetMonthName(record.month) + std::to_string(record.year);
}

void UIDailyChallenge::showMonthButtons(bool current) {
    // Each button and its lock are opposites: on the current month only "previous" is live and
    // "next" shows its lock, and on last month the two pairs swap.
    setShown(btnNextMonth, !current);
    setShown(btnPreviousMonth, current);
    setShown(btnNextLock, current);
    setShown(btnPreviousLock, !current);
}

void UIDailyChallenge::BtnNext() {
    auto* data = DataDailyChallenge::Instance();
    if (!data) return;
    DataDailyChallengeSave& record = data->thisMonthSave;
    setTitle(record);
    // The cells must hold this month's dates before the lookup below can find one. This call may
    // also reselect the stored date, which the click further down then replaces.
    UpdateItemState(record);
    const platform::DateTime now = today();
    int pick = now.day;
    // Walks back from today to the latest day not yet won. If today is the 10th and the 10th and
    // 9th are won, the 8th is picked; if every day so far is won, pick stays on today.
    for (int day = now.day; day >= 1; --day)
        if (data->GetStateByDateTime(record.month, day) != 1) {
            pick = day;
            break;
        }
    if (UIDailyItem* item = GetDailyItemByDate(makeDate(record.year, record.month, pick))) item->OnItemClick();
    showMonthButtons(true);
}

void UIDailyChallenge::BtnPrevious() {
    auto* data = DataDailyChallenge::Instance();
    if (!data) return;
    DataDailyChallengeSave& record = data->lastMonthSave;
    setTitle(record);
    UpdateItemState(record);
    const platform::DateTime now = today();
    // One day (86400 seconds) before the first of this month is the last day of the previous one,
    // whatever its length and across a new year: any day in January gives 31 December. That day is
    // selected whether or not it is won.
    const platform::DateTime last = platform::DateTime::fromUnix(makeDate(now.year, now.month, 1).toUnix() - 86400);
    if (UIDailyItem* item = GetDailyItemByDate(last)) item->OnItemClick();
    showMonthButtons(false);
}

void UIDailyChallenge::UpdateItemState(DataDailyChallengeSave& record) {
    auto* data = DataDailyChallenge::Instance();
    const platform::DateTime now = today();
    // The first w cells stay blank, the next n take the days, and the rest are blank again. A
    // 30-day month starting on a Wednesday (w = 3) fills cells 3 to 32. The longest case, 6 blanks
    // plus 31 days, needs 37 cells and so fits in kCellCount.
    const int w = FirstWeekday(record.year, record.month);
    const int n = static_cast<int>(record.dayRecords.size());
    const bool current = data && record.month == data->thisMonthSave.month;
    if (mDateListGrid) mDateListGrid->cellSize = {kCellSize, kCellSize};
    int day = 1, won = 0;
    for (int i = 0; i < static_cast<int>(dayList.size()); ++i) {
        UIDailyItem* item = dayList[i];
        if (i < w || day > n) {
            // State -1 matters as much as hiding the cell: the blank is handed today's date, and
            // only its state keeps GetDailyItemByDate from returning it for today.
            item->UpdateState(false, now, -1, false);
            continue;
        }
        // Capped at 1 so that a record above 1 still adds a single won day to the counter.
        const int v = std::min(record.DayRecord(day), 1);
        // In the current month, days after today are locked whatever their record says: on the
        // 10th, day 11 gets -1 and day 10 gets its record. Last month has no future days, so its
        // capped record is used.
        const int state = current ? (day > now.day ? -1 : record.DayRecord(day)) : v;
        item->UpdateState(true, makeDate(record.year, record.month, day), state, record.UnLockDaily(day));
        won += v;
        ++day;
    }
    if (mDateCompete) mDateCompete->text = std::to_string(won) + "/30";
    // Clicks the stored date again so that highlight and play label follow the new states. When
    // that date lies outside the month shown, no cell matches and the selection is left to the
    // caller.
    if (data)
        if (UIDailyItem* item = GetDailyItemByDate(data->selectedDate)) item->OnItemClick();
}

UIDailyItem* UIDailyChallenge::GetDailyItemByDate(const platform::DateTime& date) {
    // The year is not compared: the cells hold a single month, in which a day of the year occurs
    // once. Locked and blank cells are passed over, so callers must expect null.
    for (UIDailyItem* item : dayList)
        if (item->state != -1 && item->date.dayOfYear == date.dayOfYear) return item;
    return nullptr;
}

UIDailyItem* UIDailyChallenge::GetOneDailyItemByDay(int day) {
    for (UIDailyItem* item : dayList)
        if (item->date.day == day) return item;
    return nullptr;
}

void UIDailyChallenge::SelectThisDay(UIDailyItem* item) {
    if (!item) return;
    // Clearing every cell first keeps a single highlight without having to remember which cell had
    // it.
    for (UIDailyItem* other : dayList) other->ShowSelected(false);
    item->ShowSelected(true);
    if (auto* data = DataDailyChallenge::Instance()) data->selectedDate = item->date;
    if (item->state == 1) {
        if (btnPlayText) btnPlayText->text = "RePlay";
    } else {
        if (btnPlayText) btnPlayText->text = "Play";
        setShown(btnPlayGo, true);
    }
}

void UIDailyChallenge::PlayDaily() { PlaySelectedDay(this); }

void UIDailyChallenge::PlaySelectedDay(UIDialog* from) {
    // A second tap while the first start is under way changes nothing: no click, no message,
    // no second board.
    if (screens::BoardStartBusy(scene(), from)) return;
    clickSound();
    uIDialog = nullptr;
    auto* data = DataDailyChallenge::Instance();
    if (!data) return;
    screens::BoardStart start;
    start.difficulty = 4;
    start.from = from;
    // The day's changes sit in this callback and not ahead of StartBoard, so a refused start
    // leaves the level number and the unlock record as they were.
    start.prepare = [this, data] {
        VelmorSDK::Messenger::Broadcast("load_ dailylevel_data");
        const platform::DateTime d = data->selectedDate;
        // The day of the year serves as the level number, so 1 February gives 32. It must be set
        // before "game_prepare" is broadcast, which carries it as text.
        GameUser::Instance.everyLevel = d.dayOfYear;
        if (data->GetStateByDateTime(d.month, d.day) == 1) {
            platform::Log::info("playDaily1");
        } else {
            const platform::DateTime now = today();
            // Only a day that is neither won nor today is marked as unlocked: on 10 March,
            // starting an open 8 March marks it, while starting 10 March does not.
            if (d.month != now.month || d.day != now.day) data->SetisUnLockDaily(d, true);
        }
        VelmorSDK::Messenger::Broadcast("game_prepare", std::to_string(GameUser::Instance.everyLevel));
        UIManage* m = UIManage::selfInstance;
        if (m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = "Daily";
        engine::Camera* cam = m->bgCamera ? m->bgCamera : (gameControl ? gameControl->mainCamera : nullptr);
        if (cam) {
            auto* screen = services().find<engine::Screen>();
            // The height test avoids dividing by zero; without a usable screen the ratio falls
            // back to 9:16. A 3:4 screen gives 0.75 and the higher offset 0.6, while 9:16 gives
            // 0.5625 and 0.3.
            const float ratio = screen && screen->height > 0 ? screen->width / screen->height : 0.5625f;
            cam->gameObject()->localPosition = {-1.3f, ratio > 0.74f ? 0.6f : 0.3f, -10};
            cam->orthographicSize = static_cast<float>(m->camerSize + 2 * m->camerChange);
        }
    };
    // inDaily is set only after a start that succeeded, so a refused one does not leave the game
    // marked as daily.
    if (screens::StartBoard(scene(), start) != screens::BoardStartResult::Started) return;
    if (UIManage* m = UIManage::selfInstance) m->inDaily = true;
}

void UIDailyChallenge::btnHome() {
    clickSound();
    if (UIManage* m = UIManage::selfInstance; m && m->uIHome) m->uIHome->Show(true);
    Close(true);
}

void UIDailyChallenge::Back() { Close(true); }

void UIDailyChallenge::ActiveFace(UIDialog* d) {
    // Remembered until the next PlaySelectedDay that gets past its busy check, which resets it to
    // null. Passing null here just clears it.
    uIDialog = d;
    if (d) d->Close(true);
}
