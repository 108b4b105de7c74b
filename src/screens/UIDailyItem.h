// UIDailyItem.h: one day cell of the daily-challenge calendar (template "Prefabs/UIDailyItem"):
// an open face and a locked face with the day number, a selection highlight and the won-day
// medal. A blank or locked cell takes no clicks: its button is switched off with its state.
//
// Layout settings: "mText", "mLockText", "selecttext" (Text objects), "click_Btn" (a
// UIActiveButton), "mDay", "mSelected", "mOpen", "mLock" (objects), "medals" (objects),
// "todayMark" (an object shown on the cell of today's date, so today stays findable when
// another day is selected).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/Clock.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class UIActiveButton;

class UIDailyItem : public engine::Component {
public:
    using ItemCallback = std::function<void(UIDailyItem*)>;

    engine::Text* mText = nullptr;
    engine::Text* mLockText = nullptr;
    UIActiveButton* click_Btn = nullptr;
    engine::GameObject* mDay = nullptr;
    engine::GameObject* mSelected = nullptr;
    engine::GameObject* mOpen = nullptr;
    engine::GameObject* mLock = nullptr;
    std::vector<engine::GameObject*> medals;
    platform::DateTime date;
    int state = -1;  // -1 locked or blank, 0 open, 1 won
    bool retroactiveState = false;
    ItemCallback callback;
    engine::Text* selecttext = nullptr;

    static constexpr const char* kTemplate = "Prefabs/UIDailyItem";

    // A cell from the template under parent: local position 0, scale 1, active, mDay hidden.
    static UIDailyItem* Create(engine::GameObject* parent, ItemCallback callback);

    void UpdateState(bool isShow, const platform::DateTime& date, int state, bool retroactiveState);
    void ShowSelected(bool show);
    void ShowMedal();
    void OnItemClick();
    void OnClickBtn();

    // Whether the cell shows a day (blank cells keep mDay hidden).
    bool shown() const;
    bool medalShown() const;
    bool selected() const;
    bool isToday() const;
    bool todayMarked() const;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;

private:
    engine::GameObject* todayMark_ = nullptr;
};
