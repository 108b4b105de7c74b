// UIHome.cpp: the home screen, the camera values and the framing of each track.
#include "screens/UIHome.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "screens/UIManage.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "screens/BoardStart.h"
#include "screens/DataDailyChallenge.h"
#include "screens/SavingNotice.h"
#include "screens/ScreenButtons.h"
#include "screens/UIStats.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIGame.h"
#include "screens/UIMenu.h"
#include "screens/UIOptions.h"

using platform::Log;

// Sprite and colour are written together because describe() later recognises a background by
// comparing both. A null image is skipped, so callers can pass fields the layout left unset.
void UIHome::SpriteLook::applyTo(engine::Image* image) const {
    if (!image) return;
    image->sprite = sprite;
    image->color = color;
}

// The height test comes first, so a zero height gives false instead of a division by zero. For
// example, 1080 by 2400 is 0.45 and counts as tall, while 1080 by 1920 is 0.5625 and does not.
bool UIHome::IsIphoneX(float width, float height) { return height > 0 && width / height <= 0.51f; }

std::string UIHome::GetMonthName(int monthindex) {
    static const char* const kNames[] = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                                         "July ",    "August ",   "September ", "October ", "November ", "December "};
    // The range check guards the array index. The names end in a space because writeDate() appends
    // the day number directly.
    return monthindex >= 1 && monthindex <= 12 ? kNames[monthindex - 1] : "";
}

// The result is also the multiplier that FrameBoard() applies to the camera steps, so changing a
// class changes the zoom and position as well.
int UIHome::SizeClass(int difficult) { return difficult == 0 ? 0 : (difficult == 1 || difficult == 2) ? 1 : 2; }

const char* UIHome::Caption(int difficult) {
    switch (difficult) {
        case 0: return "Base";
        case 1: return "Easy";
        case 2: return "Normal";
        default: return "Hard";
    }
}

// Fills the registry with a base camera size and position plus the amounts added per size class.
// This has to happen before FrameBoard() or FrameHard(), which only read these values. The two
// wider cases differ only in cameraOffectY, which moves the camera up on bigger boards.
void UIHome::ComputeCameraValues(UIManage& m, float r) {
    if (r <= 0.51f) {
        m.camerSize = 7, m.camerChange = 6, m.cameraOX = -0.6f, m.cameraOY = 0.3f, m.cameraOffectX = -0.4f;
        m.cameraOffectY = 0;
    } else if (r <= 0.74f) {
        m.camerSize = 6, m.camerChange = 5, m.cameraOX = -0.5f, m.cameraOY = 0.3f, m.cameraOffectX = -0.5f;
        m.cameraOffectY = 0;
    } else {
        m.camerSize = 6, m.camerChange = 5, m.cameraOX = -0.5f, m.cameraOY = 0.3f, m.cameraOffectX = -0.5f;
        m.cameraOffectY = 0.3f;
    }
}

// Each value is the base plus c steps. At ratio 0.5625, class 1 gives size 6 + 5 = 11 at x -0.5 -
// 0.5 = -1.0 and y 0.3; class 2 gives size 16 at x -1.5.
void UIHome::FrameBoard(UIManage& m, int c) {
    if (!m.bgCamera) return;
    m.bgCamera->orthographicSize = static_cast<float>(m.camerSize + c * m.camerChange);
    m.bgCamera->gameObject()->localPosition = {m.cameraOX + c * m.cameraOffectX, m.cameraOY + c * m.cameraOffectY, -10};
}

// Only the position is fixed here; the size is the same two-step value FrameBoard() uses for class
// 2, for example 6 + 2 * 5 = 16, or 7 + 2 * 6 = 19 on tall windows. Ratios above 0.74 take a
// higher y, 0.6 instead of 0.3.
void UIHome::FrameHard(UIManage& m, float r) {
    if (!m.bgCamera) return;
    m.bgCamera->gameObject()->localPosition = {-1.3f, 0.3f, -10};
    m.bgCamera->orthographicSize = static_cast<float>(m.camerSize + 2 * m.camerChange);
    if (r > 0.74f) {
        m.bgCamera->gameObject()->localPosition = {-1.3f, 0.6f, -10};
        m.bgCamera->orthographicSize = static_cast<float>(m.camerSize + 2 * m.camerChange);
    }
}

// With no screen service or a zero height the result is 0.5625, a 9 by 16 portrait window, which
// lands in the middle case of ComputeCameraValues().
float UIHome::screenRatio() const {
    auto* screen = services().find<engine::Screen>();
    return screen && screen->height > 0 ? screen->width / screen->height : 0.5625f;
}

void UIHome::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.component("textDate", textDate);
    r.component("textUnsaved", textUnsaved);
    // A missing key keeps the look set in the header, and a missing colour keeps that look's
    // colour. The reads after each fail() count on it not returning: the sprite is fetched and the
    // colour dereferenced with no further check.
    auto look = [&r](const char* key, SpriteLook& out) {
        if (!r.has(key)) return;
        const auto& v = r.json()[key];
        if (!v.is_object() || !v.contains("sprite") || !v["sprite"].is_string())
            r.fail(std::string("'") + key + "' must be {\"sprite\": name, \"color\": \"#rrggbb\"}");
        out.sprite = v["sprite"].get<std::string>();
        if (v.contains("color")) {
            auto c = v["color"].is_string() ? engine::Color::fromHex(v["color"].get<std::string>()) : std::nullopt;
            if (!c) r.fail(std::string("'") + key + "' has a colour that is not \"#rrggbb\" or \"#rrggbbaa\"");
            out.color = *c;
        }
    };
    look("blueBkg", blueBkg);
    look("whiteBkg", whiteBkg);
    r.object("continueGame", continueGame);
    r.component("continueBkg", continueBkg);
    r.component("newGameBkg", newGameBkg);
    r.component("newGameText", newGameText);
    TextBlueColor = r.getColor("TextBlueColor", TextBlueColor);
    TextWhiteColor = r.getColor("TextWhiteColor", TextWhiteColor);
    r.object("dailyBtnPlay", dailyBtnPlay);
    r.object("dailyBtnComplete", dailyBtnComplete);
    r.component("CompleteSprie", CompleteSprie);
    r.component("btnStarGame", btnStarGame_);
    r.component("btnContinue", btnContinue_);
    r.component("btnDaily", btnDaily_);
    r.component("btnPlayDaily", btnPlayDaily_);
    r.component("btnOPtion", btnOPtion_);
    r.component("btnStats", btnStats_);
    r.component("btnStarEsay", btnStarEsay_);
    starEsayDifficult_ = r.getInt("starEsayDifficult", starEsayDifficult_);
}

void UIHome::Awake() {
    UIDialog::Awake();
    // A control given by the layout wins; the search by name is only the fallback, and it also
    // finds the object while it is inactive.
    if (!gameControl)
        if (auto* o = scene().FindIncludingInactive("GameControl")) gameControl = o->GetComponent<GameControl>();
    screens::BindButton(btnStarGame_, this, [this] { btnStarGame(); });
    screens::BindButton(btnContinue_, this, [this] { btnContinue(); });
    screens::BindButton(btnDaily_, this, [this] { btnDaily(); });
    screens::BindButton(btnPlayDaily_, this, [this] { playDilay(); });
    screens::BindButton(btnOPtion_, this, [this] { btnOPtion(); });
    // The statistics popup is looked up at each click rather than kept from Awake(), so it need
    // not exist yet when this screen wakes.
    screens::BindButton(btnStats_, this, [this] {
        screens::PlayClick();
        if (UIStats* s = UIStats::Find(scene())) s->Show(true);
    });
    screens::BindButton(btnStarEsay_, this, [this] { btnStarEsay(starEsayDifficult_); });
}

void UIHome::OnEnable() {
    // The first activation fixes the camera values and the date line for the whole run.
    if (!cameraSet_) {
        cameraSet_ = true;
        if (UIManage* m = UIManage::selfInstance) ComputeCameraValues(*m, screenRatio());
        writeDate();
    }
    // Runs on every activation, unlike the block above, so a board saved or a daily won since the
    // last visit shows on return.
    refreshButtons();
    refreshSavingNotice();
}

// The player learns it where every game starts, without a dialog in the way; it goes once
// saving resumes.
void UIHome::refreshSavingNotice() { screens::RefreshSavingNotice(textUnsaved, services()); }

// Checked every frame because the saving state can change while home stays open, with no new
// activation to trigger it.
void UIHome::Update() { refreshSavingNotice(); }

void UIHome::writeDate() {
    auto* clock = services().find<platform::Clock>();
    if (!clock) return;
    platform::DateTime now = clock->localDateTime();
    Month = now.month;
    Day = now.day;
    // Month 3 and day 5 give "On March 5".
    if (textDate) textDate->text = "On " + GetMonthName(Month) + std::to_string(Day);
}

void UIHome::refreshButtons() {
    ShowBanner();
    GameUser& user = GameUser::Instance;
    // The look without a saved board is set first and then overridden, so the outcome depends only
    // on the current LastData and not on what an earlier refresh left behind.
    if (continueGame) continueGame->SetActive(false);
    blueBkg.applyTo(newGameBkg);
    if (newGameText) newGameText->color = TextWhiteColor;
    if (user.LastData) {
        if (continueGame) continueGame->SetActive(true);
        // With a saved board, continue takes the blue highlight and new game steps back to white,
        // so its text must turn blue to stay readable.
        blueBkg.applyTo(continueBkg);
        whiteBkg.applyTo(newGameBkg);
        if (newGameText) newGameText->color = TextBlueColor;
    }
    bool won = false;
    auto* clock = services().find<platform::Clock>();
    platform::DateTime today = clock ? clock->localDateTime() : platform::DateTime{};
    // Only a day record of 1 counts as won. With no daily data, or with empty records, the button
    // stays in its play form.
    if (DataDailyChallenge* daily = DataDailyChallenge::Instance())
        won = !daily->GetSelectedData().dayRecords.empty() && daily->thisMonthSave.DayRecord(today.day) == 1;
    if (won) {
        if (dailyBtnComplete) dailyBtnComplete->SetActive(true);
        if (dailyBtnPlay) dailyBtnPlay->SetActive(false);
        UIManage* m = UIManage::selfInstance;
        // Today's line sits at the day of the year past kOffset15; playDilay() stores the same day
        // number in everyLevel.
        const int index = UIManage::kOffset15 + today.dayOfYear;
        if (CompleteSprie && m && index < static_cast<int>(m->lineArray15.size())) {
            const std::string& line = m->lineArray15[index];
            // Drops the last four characters, so a line "cat.png" would give "levels/15X15/cat".
            // The size test keeps the unsigned subtraction from wrapping on shorter lines.
            std::string path = "levels/15X15/" + line.substr(0, line.size() >= 4 ? line.size() - 4 : 0);
            auto* res = services().find<platform::Resources>();
            auto picture = res ? res->LoadImage(path) : std::nullopt;
            if (picture)
                CompleteSprie->SetTexture(std::make_shared<platform::Image>(std::move(*picture)));
            else
                Log::info("UIHome: no picture '" + path + "' for today's won daily");
        }
    } else {
        // Both branches set both objects, so the two forms swap cleanly whichever was showing
        // before.
        if (dailyBtnComplete) dailyBtnComplete->SetActive(false);
        if (dailyBtnPlay) dailyBtnPlay->SetActive(true);
    }
}

void UIHome::ShowBanner() { screens::AskForBanner(); }

void UIHome::btnStarGame() {
    screens::PlayClick();
    if (UIManage* m = UIManage::selfInstance; m && m->uIMenu) m->uIMenu->Show(true);
}

void UIHome::btnStarEsay(int d) {
    screens::PlayClick();
    UIManage* m = UIManage::selfInstance;
    if (!m) return;
    screens::BoardStart start;
    start.difficulty = d;
    start.from = this;
    // The caption and camera changes are handed to StartBoard() as a callback instead of being
    // made here. It captures m and d by value, so it does not depend on this function's locals.
    start.prepare = [m, d] {
        if (d == 0 && m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = "Base";
        FrameBoard(*m, SizeClass(d));
    };
    screens::StartBoard(scene(), start);
}

void UIHome::btnContinue() {
    screens::PlayClick();
    UIManage* m = UIManage::selfInstance;
    if (!m) return;
    GameUser& user = GameUser::Instance;
    const int d = user.LastDiff;
    screens::BoardStart start;
    start.difficulty = d;
    start.resumeLevel = user.LastLevel;
    start.from = this;
    // The captured user refers to GameUser::Instance itself, so the corrections below change the
    // stored values and not a copy.
    start.prepare = [this, m, d, &user] {
        Log::info(std::to_string(d));
        // Lives and hints outside what a board can hold would leave it unlosable or hint-less
        // for good; they resume at the nearest value that fits.
        user.LastLife = std::clamp(user.LastLife, 1, 3);
        // Examples: 0 lives become 1 and 7 become 3, while -2 hints become 0. Hints have no upper
        // limit here.
        user.LastTip = std::max(user.LastTip, 0);
        if (m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = Caption(d);
        // Difficulty 3 takes the fixed Hard framing; the others are framed by size class.
        if (d == 3)
            FrameHard(*m, screenRatio());
        else
            FrameBoard(*m, SizeClass(d));
    };
    // After a failed start home is still the screen in use, so the buttons are redrawn to match
    // whatever LastData holds now.
    if (screens::StartBoard(scene(), start) == screens::BoardStartResult::Failed) refreshButtons();
}

void UIHome::btnDaily() {
    screens::PlayClick();
    UIManage* m = UIManage::selfInstance;
    if (!m) return;
    // Home closes only when the challenge screen reports that it opened; otherwise the player
    // would be left without a screen.
    if (m->ShowDailyChallenge()) Close(true);
}

void UIHome::playDilay() {
    UIManage* m = UIManage::selfInstance;
    if (!m || !m->uIDailyChallenge) {
        Log::info("UIManage: no uIDailyChallenge to play");
        return;
    }
    // This must come before the writes below, or a second tap during a start would change the
    // selected day and level under the board being started.
    if (screens::BoardStartBusy(scene(), this)) return;
    auto* clock = services().find<platform::Clock>();
    const platform::DateTime today = clock ? clock->localDateTime() : platform::DateTime{};
    // This button plays today's puzzle, whichever day the calendar last had selected.
    if (DataDailyChallenge* daily = DataDailyChallenge::Instance()) daily->selectedDate = today;
    // The date and level number are set before PlaySelectedDay(), which is told only the calling
    // screen. On 1 February the number is 32.
    GameUser::Instance.everyLevel = today.dayOfYear;
    if (m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = "Daily";
    m->uIDailyChallenge->PlaySelectedDay(this);
}

void UIHome::btnOPtion() {
    screens::PlayClick();
    if (UIManage* m = UIManage::selfInstance; m && m->uIOptions) m->uIOptions->Show(true);
}

void UIHome::describe(nlohmann::json& out) const {
    out["textDate"] = textDate ? textDate->text.get() : "";
    // A hidden notice is reported as empty, so its leftover text is not mistaken for one on
    // display.
    out["textUnsaved"] = textUnsaved && textUnsaved->gameObject()->activeSelf() ? textUnsaved->text.get() : "";
    out["continueGame"] = continueGame && continueGame->activeSelf();
    // Which background each button wears: "blue" or "white".
    auto wears = [this](const engine::Image* image) -> std::string {
        // Sprite and colour must both match, since the default looks share one sprite and differ
        // only in tint. Blue is tested first, so two identical looks would report "blue".
        if (!image) return "";
        if (image->sprite == blueBkg.sprite && image->color == blueBkg.color) return "blue";
        if (image->sprite == whiteBkg.sprite && image->color == whiteBkg.color) return "white";
        return "other";
    };
    out["newGameBkg"] = wears(newGameBkg);
    out["continueBkg"] = wears(continueBkg);
    // Anything but the exact blue is reported as "white", including a missing text.
    out["newGameTextColor"] = newGameText && newGameText->color == TextBlueColor ? "blue" : "white";
    out["dailyBtnPlay"] = dailyBtnPlay && dailyBtnPlay->activeSelf();
    out["dailyBtnComplete"] = dailyBtnComplete && dailyBtnComplete->activeSelf();
}
