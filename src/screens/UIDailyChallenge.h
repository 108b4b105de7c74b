// UIDailyChallenge.h: the daily-challenge calendar: one month of day cells (the current month
// or the previous one) with a medal on each won day, the won-days counter, the month title,
// the two month buttons with their disabled looks, and the play button for the selected day.
//
// Dates come from the injected clock's local date. The 43 cells are made once, on the first
// activation, and reused for both months; the month is built on the frame after that.
//
// Layout settings: "parent" (the grid object), "mMonthName", "mDateCompete", "btnPlayText"
// (Text objects), "mDateListGrid" (a GridLayoutGroup), "gameControl", "btnPlayGo",
// "btnNextMonth", "btnPreviousMonth", "btnNextLock", "btnPreviousLock" (objects),
// "previons_Btn", "next_Btn", "play_Btn", "home_Btn" (UIActiveButton objects).
#pragma once

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "screens/UIDialog.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class Text;
}  // namespace engine
class DataDailyChallengeSave;
class GameControl;
class UIActiveButton;
class UIDailyItem;

class UIDailyChallenge : public UIDialog {
public:
    static inline const std::string MESSAGE_REWARDED_VIDEO_COMPLETE = "MESSAGE_REWARDED_VIDEO_COMPLETE";
    static constexpr int kCellCount = 43;
    static constexpr float kCellSize = 70;

    UIDialog* uIDialog = nullptr;
    engine::GameObject* parent = nullptr;
    engine::Text* mMonthName = nullptr;
    engine::GridLayoutGroup* mDateListGrid = nullptr;
    GameControl* gameControl = nullptr;
    bool inited = false;
    engine::GameObject* btnPlayGo = nullptr;
    engine::GameObject* btnNextMonth = nullptr;
    engine::GameObject* btnPreviousMonth = nullptr;
    engine::GameObject* btnNextLock = nullptr;
    engine::GameObject* btnPreviousLock = nullptr;
    std::vector<UIDailyItem*> dayList;
    engine::Text* mDateCompete = nullptr;
    UIActiveButton* previons_Btn = nullptr;
    UIActiveButton* next_Btn = nullptr;
    UIActiveButton* play_Btn = nullptr;
    engine::Text* btnPlayText = nullptr;

    void BtnNext();
    void BtnPrevious();
    // The play button: the selected day, pressed on the calendar.
    void PlayDaily();
    // The selected day's puzzle through screens::StartBoard, pressed on `from` (the calendar,
    // or the home screen's daily button). Nothing changes while a start would be refused.
    void PlaySelectedDay(UIDialog* from);
    void btnHome();
    void Back();
    void ActiveFace(UIDialog* d);
    void SelectThisDay(UIDailyItem* item);
    void UpdateItemState(DataDailyChallengeSave& dataSave);
    UIDailyItem* GetDailyItemByDate(const platform::DateTime& date);
    UIDailyItem* GetOneDailyItemByDay(int day);
    // "January " .. "December " (with the trailing blank); "" outside 1..12.
    static std::string GetMonthName(int monthindex);
    // Weekday of the first of a month, Sunday 0.
    static int FirstWeekday(int year, int month);

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    void BeforeShow() override;

private:
    platform::DateTime today() const;
    void setTitle(const DataDailyChallengeSave& record);
    void showMonthButtons(bool current);
    engine::Routine firstBuild();
    UIActiveButton* home_Btn_ = nullptr;
    bool cellsMade_ = false;
    bool snapshotAdded_ = false;
};
