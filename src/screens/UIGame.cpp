// UIGame.cpp: the in-game screen.
#include "screens/UIGame.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "game/Blocks.h"
#include "game/BoardView.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "screens/UIManage.h"
#include "game/life.h"
#include "game/PlayStats.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "screens/DataDailyChallenge.h"
#include "screens/KeyboardNavigation.h"
#include "screens/ScreenButtons.h"
#include "screens/UIHome.h"
#include "screens/UIOptions.h"

// Runs the controls around the board and fits them to the window. Awake ties the buttons to
// handlers; the mode handlers show one marker through showOnly and tell gameControl which mode to
// use, while the life and hint displays are changed by calls from outside. arrange measures the
// controls twice, as a bottom row and as a side column, and hands BoardView the area that holds
// the bigger board. backMenue and OnApplicationPause copy the play state into GameUser; backMenue
// has to read the pieces before it clears the board.
void UIGame::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.component("toggle", toggle);
    r.objects("life", life);
    r.component("text", text);
    r.component("difficultText", difficultText);
    r.object("btnOn", btnOn);
    r.object("btnoff", btnoff);
    r.object("btnTip", btnTip);
    r.component("fillButton", fillButton_);
    r.component("crossButton", crossButton_);
    r.component("hintButton", hintButton_);
    r.component("teachButton", teachButton_);
    r.component("optionButton", optionButton_);
    r.component("homeButton", homeButton_);
}

namespace {
// Days since 1970 of the live month's day whose day of the year is `dayOfYear`.
long long dayOfLiveMonths(const DataDailyChallenge& daily, int dayOfYear) {
    // Tries every day of the two live months, this month first. Each record's own year matters:
    // counting 1 January as day 1, day 60 is 29 February in 2024 but 1 March in 2023.
    for (const DataDailyChallengeSave* month : {&daily.thisMonthSave, &daily.lastMonthSave}) {
        // A record whose month lies outside 1 to 12 holds no calendar month and is passed over.
        if (month->month < 1 || month->month > 12) continue;
        const int days = platform::DateTime::daysInMonth(month->year, month->month);
        for (int d = 1; d <= days; ++d) {
            const long long day = PlayStats::dayNumber(month->year, month->month, d);
            // A day has 86400 seconds, so the product is the Unix time at which that day starts.
            if (platform::DateTime::fromUnix(day * 86400).dayOfYear == dayOfYear) return day;
        }
    }
    return -1;
}
}  // namespace

void UIGame::Awake() {
    UIDialog::Awake();
    // The layout's own setting wins; the search by name is the fallback, and it also finds a
    // controller whose object is inactive.
    if (!gameControl)
        if (auto* o = scene().FindIncludingInactive("GameControl")) gameControl = o->GetComponent<GameControl>();
    if (fillButton_) fillButton_->AddListener([this] { btnRight(); });
    if (crossButton_) crossButton_->AddListener([this] { btnClose(); });
    if (hintButton_) hintButton_->AddListener([this] { btnPromot(); });
    if (teachButton_) teachButton_->AddListener([this] { btnTeach(); });
    screens::BindButton(optionButton_, this, [this] { btnOption(); });
    screens::BindButton(homeButton_, this, [this] { backMenue(); });
    if (toggle) toggle->onValueChanged.push_back([this](bool on) { GetState(on); });
}

// No top screen at all counts as this one being on top, so the board's keys still work then.
bool UIGame::boardOnTop() const {
    const engine::GameObject* top = KeyboardNavigation::TopScreen(scene());
    return !top || top == gameObject();
}

// Marks the win first and looks the date up afterwards, so a returned day belongs to a win that
// SetWinDayOfYear accepted. Without a calendar instance the result is -1 as well.
long long UIGame::recordDailyWin(int dayOfYear) {
    DataDailyChallenge* daily = DataDailyChallenge::Instance();
    if (!daily || !daily->SetWinDayOfYear(dayOfYear)) {
        platform::Log::info("No live month has day " + std::to_string(dayOfYear) + " of the year; the daily win is not kept");
        return -1;
    }
    return dayOfLiveMonths(*daily, dayOfYear);
}

void UIGame::OnEnable() {
    screens::AskForBanner();
    Init();
    // A zero size can't match a real window, because arrange returns before its comparison when
    // either side is zero or less. The next arrange therefore does the full work.
    arrangedPixels_ = {};
    arrange();
}

void UIGame::Update() { arrange(); }

void UIGame::LateUpdate() {
    UIDialog::LateUpdate();
    arrange();
}

void UIGame::arrange() {
    auto* screen = services().find<engine::Screen>();
    if (!screen) return;
    const engine::Vec2 px = screen->size();
    const engine::Rect safe = engine::SafeAreaOf(scene(), px);
    if (px.x <= 0 || px.y <= 0) return;
    // Recorded once, before the first move. Taken later, the side column's positions would be
    // stored as the portrait ones and the row could not be restored.
    if (modePlaces_.empty())
        for (engine::Button* b : {fillButton_, crossButton_, hintButton_, teachButton_})
            if (b) {
                engine::GameObject* o = b->gameObject();
                modePlaces_.push_back({o, o->rect.anchorMin, o->rect.anchorMax, o->rect.pivot, o->localPosition,
                                       o->localScale});
            }
    // Nothing moved, but the area is still passed on each time, so a BoardView that appears later
    // gets it without a window change.
    if (px == arrangedPixels_ && safe == arrangedSafe_) {
        if (auto* view = scene().FindObjectOfType<BoardView>()) view->SetArea(boardArea_);
        return;
    }
    arrangedPixels_ = px;
    arrangedSafe_ = safe;
    // Climbs to the nearest object with a Canvas, or to the topmost parent if there is none;
    // without a canvas nothing is placed.
    const engine::GameObject* root = gameObject();
    while (root->parent() && !root->GetComponent<engine::Canvas>()) root = root->parent();
    const auto* canvas = root->GetComponent<engine::Canvas>();
    if (!canvas) return;
    const engine::Vec2 units = canvas->canvasSize(px);
    auto isMode = [this](const engine::GameObject* o) {
        for (const Placement& p : modePlaces_)
            if (p.object == o) return true;
        return false;
    };
    // Where the top row ends: its lowest edge (the life icons count while hidden, so the
    // board does not move when they go).
    auto topRowBottom = [&] {
        float bottom = safe.y + safe.h;
        // A direct child with a non-empty rectangle counts unless it is a mode button, so a new
        // control placed low on the screen takes height from the board.
        for (auto& c : gameObject()->children()) {
            if (isMode(c.get())) continue;
            engine::Rect r = engine::UiLayout::PixelRect(*c, px);
            if (r.w > 0 && r.h > 0) bottom = std::min(bottom, r.y);
        }
        return bottom;
    };
    auto place = [](const Placement& p) {
        p.object->rect.anchorMin = p.anchorMin;
        p.object->rect.anchorMax = p.anchorMax;
        p.object->rect.pivot = p.pivot;
        p.object->localPosition = p.position;
        p.object->localScale = p.scale;
    };
    // The portrait column: the mode buttons in a row at the bottom, the board between the rows.
    for (const Placement& p : modePlaces_) place(p);
    // Measured only after the portrait places are restored, as the buttons may still stand in the
    // column from the last arrangement.
    const float top = topRowBottom();
    // Starts at the safe area's lower edge, so with no active mode button the board reaches down
    // to there.
    float rowTop = safe.y;
    for (const Placement& p : modePlaces_)
        if (p.object->activeSelf()) {
            engine::Rect r = engine::UiLayout::Extent(*p.object, px);
            rowTop = std::max(rowTop, r.y + r.h);
        }
    const engine::Rect portrait{safe.x, rowTop, safe.w, std::max(0.0f, top - rowTop)};
    // The side column: the mode buttons stacked at the right under the options button, as
    // large as the height allows, the board left of them over the full height below the top row.
    constexpr float kColumnTop = 200, kColumnBottom = 20, kSlot = 270, kFirst = 115, kFromRight = 160;
    const float slots = static_cast<float>(modePlaces_.size());
    // Scale that fits all slots into the height. With four buttons and 1080 units: (1080 - 220) /
    // (4 * 270) = 0.80. From 1300 units up it stays 1, and below 652 it stops at 0.4. Hidden
    // buttons keep their slot. The test for zero slots avoids a division by zero.
    const float k = slots > 0 ? std::clamp((units.y - kColumnTop - kColumnBottom) / (slots * kSlot), 0.4f, 1.0f) : 1;
    for (size_t i = 0; i < modePlaces_.size(); ++i) {
        // A copy, so modePlaces_ keeps the portrait values for the next arrangement.
        Placement p = modePlaces_[i];
        p.anchorMin = p.anchorMax = {1, 1};
        p.pivot = {0.5f, 0.5f};
        // Offsets run from the parent's top right corner, so both are negative. At full scale the
        // first button's centre is at -200 - 115 = -315 and the second's at -585.
        p.position = {-kFromRight, -kColumnTop - k * (kFirst + static_cast<float>(i) * kSlot), 0};
        p.scale = {k, k, 1};
        place(p);
    }
    // The left edge can be measured only now that the buttons stand in the column.
    float columnLeft = safe.x + safe.w;
    for (const Placement& p : modePlaces_)
        if (p.object->activeSelf()) columnLeft = std::min(columnLeft, engine::UiLayout::Extent(*p.object, px).x);
    const engine::Rect side{safe.x, safe.y, std::max(0.0f, columnLeft - safe.x), std::max(0.0f, top - safe.y)};
    // A board is about square: the arrangement that holds the bigger square wins.
    auto square = [](const engine::Rect& r) { return std::min(r.w, r.h); };
    // The column must win by more than two percent: against a portrait square of 700 it needs over
    // 714. Near ties therefore stay with the portrait row.
    sideColumn_ = square(side) > square(portrait) * 1.02f;
    // The column was only a trial, and its buttons have to go back to the row.
    if (!sideColumn_)
        for (const Placement& p : modePlaces_) place(p);
    boardArea_ = sideColumn_ ? side : portrait;
    if (auto* view = scene().FindObjectOfType<BoardView>()) view->SetArea(boardArea_);
}

void UIGame::reText(const std::string& t) {
    if (text) text->text = t;
}

// Keeps at most one marker visible, which btnRight and btnClose rely on. If `shown` is null, all
// three are hidden.
void UIGame::showOnly(engine::GameObject* shown) {
    for (engine::GameObject* o : {btnOn, btnoff, btnTip})
        if (o) o->SetActive(o == shown);
}

void UIGame::Init() {
    showOnly(btnOn);
    if (gameControl) gameControl->btnright();
}

void UIGame::initLife() {
    for (size_t i = 0; i < life.size(); ++i) {
        if (!life[i]) continue;
        life[i]->SetActive(true);
        // Each icon gets a value 0.06 above its left neighbour's: 0, 0.06, 0.12. The `::` is
        // needed because the member `life` hides the class of that name.
        if (auto* view = life[i]->GetComponent<::life>()) view->init(static_cast<float>(i) * 0.06f);
    }
}

void UIGame::closeLife() {
    for (engine::GameObject* icon : life)
        if (icon) icon->SetActive(false);
}

// `s` is the icon's index from 0; an index outside the list or an empty entry is ignored.
void UIGame::lifeClose(int s) {
    if (s < 0 || s >= static_cast<int>(life.size()) || !life[s]) return;
    if (auto* view = life[s]->GetComponent<::life>()) view->shakeLife();
}

void UIGame::OpenLife(int s) {
    if (s < 0 || s >= static_cast<int>(life.size()) || !life[s]) return;
    if (auto* view = life[s]->GetComponent<::life>()) view->Open();
}

void UIGame::btnHidenPromot() { showOnly(btnOn); }

// A missing controller counts as paused, so handlers that return on true may use gameControl
// afterwards without a null test.
bool UIGame::boardPaused() const { return !gameControl || gameControl->status == GameControl::PAUSE; }

void UIGame::click() { screens::PlayClick(); }

void UIGame::btnRight() {
    if (boardPaused()) return;
    click();
    // Pressing the button of the mode already shown switches to the other mode. The two handlers
    // can't call each other endlessly, since showOnly leaves the other marker hidden.
    if (btnOn && btnOn->activeSelf()) {
        btnClose();
        return;
    }
    showOnly(btnOn);
    gameControl->btnright();
}

void UIGame::btnClose() {
    if (boardPaused()) return;
    click();
    if (btnoff && btnoff->activeSelf()) {
        btnRight();
        return;
    }
    showOnly(btnoff);
    gameControl->btnwrong();
}

void UIGame::btnPromot() {
    if (boardPaused()) return;
    click();
    showOnly(btnTip);
    gameControl->prompt();
}

void UIGame::btnTeach() {
    if (boardPaused()) return;
    click();
    switch (gameControl->teachPrompt()) {
        // Cross mode stays as it is; any other marker, the hint one included, gives way to the
        // fill marker.
        case GameControl::TeachResult::Shown:
            // The overlay shows what to mark; the player marks it in the mode of their choice.
            if (!(btnoff && btnoff->activeSelf())) showOnly(btnOn);
            break;
        case GameControl::TeachResult::Fallback: showOnly(btnTip); break;
        case GameControl::TeachResult::NoHints: btnHidenPromot(); break;
    }
}

// Reads the switch itself and ignores the argument. An absent switch is treated as off, which
// selects cross mode.
void UIGame::GetState(bool /*boo*/) {
    if (!gameControl) return;
    if (toggle && toggle->isOn()) {
        showOnly(btnOn);
        gameControl->btnright();
    } else {
        showOnly(btnoff);
        gameControl->btnwrong();
    }
}

void UIGame::btnOption() {
    click();
    if (UIManage* m = UIManage::selfInstance; m && m->uIOptions) m->uIOptions->Show(true);
}

// Needs a non-null gameControl, which both callers check. It only fills the record in memory;
// backMenue also saves it.
void UIGame::keepPlayState() {
    GameUser& user = GameUser::Instance;
    user.LastLife = gameControl->life;
    user.LastTip = gameControl->promptNumber;
    user.LastDiff = gameControl->Diff;
    user.LastLevel = gameControl->level;
    UIManage* m = UIManage::selfInstance;
    user.lastDaily = m && m->inDaily;
}

void UIGame::backMenue() {
    if (!gameControl) return;
    // A board still revealing its colours is already solved and recorded: its own screen
    // follows in a moment, and nothing is left to continue.
    if (gameControl->starFade) return;
    UIManage* m = UIManage::selfInstance;
    if (!gameControl->boardBuilt()) {
        // No board under this screen (one that failed to start): home all the same, with no
        // board to keep.
        click();
        if (m && m->uIHome) m->uIHome->Show(true);
        Close(true);
        if (m) m->inDaily = false;
        return;
    }
    screens::ShowInterstitial();
    click();
    // Has to run before inDaily is cleared below, since it copies that flag into lastDaily.
    keepPlayState();
    GameUser& user = GameUser::Instance;
    // Rebuilt from nothing so that no cells of an earlier board remain. Each piece of type 2 adds
    // its row and column, and this must happen before CleabBoard.
    user.Data.clear();
    for (int r = 0; r < gameControl->rowIndex; ++r)
        for (int c = 0; c < gameControl->colIndex; ++c)
            if (Blocks* b = gameControl->GetPiece(r, c, "BackMenue"); b && b->type == 2)
                user.Data.push_back({static_cast<float>(r), static_cast<float>(c)});
    user.LastData = true;
    gameControl->CleabBoard();
    gameControl->ClearTip();
    gameControl->Pause();
    if (m && m->uIHome) m->uIHome->Show(true);
    Close(true);
    if (m) m->inDaily = false;
    // Saved last, when the state, the cells and LastData are all set.
    GameUser::Save();
}

void UIGame::OnApplicationPause(bool paused) {
    // Only while the screen is showing: backMenue has cleared inDaily by the time it is hidden,
    // and a later pause would overwrite lastDaily with false.
    if (paused && gameControl && gameObject()->activeInHierarchy()) keepPlayState();
}

void UIGame::describe(nlohmann::json& out) const {
    out["difficultText"] = difficultText ? difficultText->text.get() : "";
    out["text"] = text ? text->text.get() : "";
    // Taken from the visible marker, not from the controller's own mode.
    out["mode"] = btnOn && btnOn->activeSelf()     ? "fill"
                  : btnoff && btnoff->activeSelf() ? "cross"
                  : btnTip && btnTip->activeSelf() ? "hint"
                                                   : "";
    // Counts icons that are active and whose lifeRed is active too, so after closeLife the number
    // is 0.
    int lives = 0;
    for (engine::GameObject* icon : life)
        if (icon && icon->activeSelf())
            if (auto* view = icon->GetComponent<::life>(); view && view->lifeRed && view->lifeRed->activeSelf())
                ++lives;
    out["lifeIcons"] = lives;
    out["layout"] = sideColumn_ ? "side" : "portrait";
    out["boardArea"] = {boardArea_.x, boardArea_.y, boardArea_.w, boardArea_.h};
}
