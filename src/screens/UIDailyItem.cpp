// UIDailyItem.cpp: a calendar day cell's faces, medal and click.
#include "screens/UIDailyItem.h"

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Widgets.h"
#include "platform/Log.h"
#include "screens/DataDailyChallenge.h"
#include "screens/UIActiveButton.h"

namespace {

// Keeps one calendar cell's look and clickability in step with the date and state it is given.
// Create copies the template and stores the owner's callback; UpdateState then refills the same
// cell whenever a month is built. A tap goes from the button to OnClickBtn, which plays the sound,
// and on through OnItemClick to the callback, and the owner answers with ShowSelected. Code that
// selects a day silently calls OnItemClick directly.
void setShown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void UIDailyItem::Deserialize(engine::LayoutReader& r) {
    engine::Component::Deserialize(r);
    r.component("mText", mText);
    r.component("mLockText", mLockText);
    r.component("click_Btn", click_Btn);
    r.object("mDay", mDay);
    r.object("mSelected", mSelected);
    r.object("mOpen", mOpen);
    r.object("mLock", mLock);
    r.objects("medals", medals);
    r.component("selecttext", selecttext);
    r.object("todayMark", todayMark_);
}

void UIDailyItem::Awake() {
    if (click_Btn) click_Btn->onClick().AddListener([this] { OnClickBtn(); });
}

UIDailyItem* UIDailyItem::Create(engine::GameObject* parent, ItemCallback callback) {
    if (!parent) return nullptr;
    engine::GameObject* obj = parent->scene().Instantiate(kTemplate, parent);
    auto* item = obj ? obj->GetComponent<UIDailyItem>() : nullptr;
    // The template must carry this component; otherwise the caller gets null and has to leave the
    // cell out.
    if (!item) {
        platform::Log::error(std::string("UIDailyItem: template '") + kTemplate + "' has no UIDailyItem");
        return nullptr;
    }
    obj->localPosition = engine::Vec3::zero();
    obj->localScale = engine::Vec3::one();
    obj->SetActive(true);
    setShown(item->mDay, false);
    // Until a month is filled in the cell is blank, and blank cells take no clicks.
    if (item->click_Btn) item->click_Btn->interactable = false;
    item->callback = std::move(callback);
    return item;
}

void UIDailyItem::UpdateState(bool isShow, const platform::DateTime& d, int s, bool retroactive) {
    date = d;
    // Values above 1 count as won, so a record of 2 becomes 1, while -1 stays locked.
    state = s > 1 ? 1 : s;
    retroactiveState = retroactive;
    // The calendar's handler selects whatever it is given, so a cell that must not be
    // selected refuses the click here.
    if (click_Btn) click_Btn->interactable = isShow && state != -1;
    setShown(mDay, isShow);
    // Date, state and the button are already set by now, because a blank cell's state is still
    // read by date lookups.
    if (!isShow) return;
    const std::string number = std::to_string(date.day);
    if (mText) mText->text = number;
    if (mLockText) mLockText->text = number;
    // Cells are reused between months, so an old highlight must not carry over to another day.
    setShown(mSelected, false);
    setShown(mLock, state == -1);
    setShown(mOpen, state != -1);
    setShown(todayMark_, isToday());
    // Comes after date and state are stored, since the medal is worked out from both.
    ShowMedal();
}

void UIDailyItem::ShowMedal() {
    auto* data = DataDailyChallenge::Instance();
    const bool won = data && data->GetStateByDateTime(date.month, date.day) == 1;
    // All medals are hidden first, because the cell may have shown a won day before.
    for (engine::GameObject* m : medals) setShown(m, false);
    if (state == 1 && !medals.empty()) setShown(medals[0], true);
    // The mark is saved the first time a won day is displayed; later displays find it set and do
    // not write again. Testing won first also covers a null data.
    if (won && !data->GetStateByShowCrown(date.month, date.day)) data->SetHaveShowCrown(date, true);
}

void UIDailyItem::ShowSelected(bool show) {
    setShown(mSelected, show);
    if (!selecttext) return;
    selecttext->gameObject()->SetActive(show);
    if (show) {
        // Repeats the number already on the cell, or takes it from the date if there is no mText.
        selecttext->text = mText ? mText->text : std::to_string(date.day);
        selecttext->color = engine::Color{1, 1, 1, 1};
    }
}

void UIDailyItem::OnItemClick() {
    if (callback) callback(this);
}

void UIDailyItem::OnClickBtn() {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("ui_click.mp3");
    OnItemClick();
}

bool UIDailyItem::isToday() const {
    const platform::DateTime now = services().get<platform::Clock>().localDateTime();
    // The year is compared too, so the same day and month of another year is not marked.
    return date.year == now.year && date.month == now.month && date.day == now.day;
}

bool UIDailyItem::todayMarked() const { return todayMark_ && todayMark_->activeSelf(); }

bool UIDailyItem::shown() const { return mDay && mDay->activeSelf(); }
// Looking at the first medal is enough, as ShowMedal never turns on another.
bool UIDailyItem::medalShown() const { return !medals.empty() && medals[0] && medals[0]->activeSelf(); }
bool UIDailyItem::selected() const { return mSelected && mSelected->activeSelf(); }
