// UILevelComplete.cpp: the level-complete screen's picture grid and name label.
#include "screens/UILevelComplete.h"

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "game/TrackProgress.h"
#include "screens/UIManage.h"
#include "game/UIblcok.h"
#include "platform/Log.h"
#include "screens/BoardStart.h"
#include "screens/ScreenButtons.h"
#include "screens/UIGame.h"
#include "screens/UIHome.h"
#include "sdk/core/UIDialog.h"
#include "sdk/rate/RateController.h"

// Shows a finished picture as coloured squares and leads the player on to another board or home. A
// caller hands over the colours with setList and then calls cre, which reads them cell by cell; in
// the other order the grid is built from the previous colours. nextLevel only sets need and
// closes, and AfterClose starts the board from there, while backMenue opens the home screen itself
// and leaves need alone. The captions and the next difficulty are taken from UIManage and
// gameControl, so either may be missing and is checked at each use.
void UILevelComplete::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.object("uiblockPool", uiblockPool);
    uIblcok = r.getString("uIblcok", uIblcok);
    r.object("farther", farther);
    r.object("btnplay", btnplay);
    r.object("btnComplete", btnComplete);
    r.object("btnHome", btnHome);
    r.component("ImageName", ImageName);
    r.component("baseText", baseText);
    r.component("boardText", boardText);
    r.component("gameControl", gameControl);
    r.component("nextButton", nextButton_);
    r.component("homeButton", homeButton_);
    r.component("completeButton", completeButton_);
}

void UILevelComplete::Awake() {
    UIDialog::Awake();
    // A reference set by the layout wins. The search also reaches inactive objects, and when it
    // finds nothing gameControl stays null.
    if (!gameControl)
        if (auto* o = scene().FindIncludingInactive("GameControl")) gameControl = o->GetComponent<GameControl>();
    screens::BindButton(nextButton_, this, [this] { nextLevel(); });
    screens::BindButton(homeButton_, this, [this] { backMenue(); });
    // The tutorial leaves through the home path, which ends it for good.
    screens::BindButton(completeButton_, this, [this] { backMenue(); });
}

void UILevelComplete::OnEnable() {
    // The buttons are put back on each enable because a daily win hides btnplay further down, and
    // the same screen object serves the next ordinary win.
    if (btnComplete) btnComplete->SetActive(false);
    if (btnplay) btnplay->SetActive(true);
    if (btnHome) btnHome->SetActive(true);
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("won_new_cat_fireworks.mp3");
    UIManage* m = UIManage::selfInstance;
    if (ImageName && m) ImageName->text = m->imageName;
    if (boardText && gameControl) boardText->text = TrackProgress::boardLine(gameControl->Diff, gameControl->level);
    // The board controller stored the win, the daily's medal included, when the board was
    // solved; what is left here is what the screen shows.
    if (m && m->inDaily) {
        // This has to follow the SetActive(true) above, or the button would come back. Clearing
        // inDaily uses the flag up, so the next win counts as ordinary unless it is set again.
        if (btnplay) btnplay->SetActive(false);
        m->inDaily = false;
    }
    GameUser::Instance.LastData = false;
}

void UILevelComplete::nextLevel() {
    screens::PlayClick();
    platform::Log::info("ChangeTrue");
    // Set before Close, so that AfterClose finds it however soon the close finishes. Closing by
    // another way leaves it false and starts nothing.
    need = true;
    if (UIManage* m = UIManage::selfInstance; m && m->uIGame) m->uIGame->closeLife();
    Close(true);
    screens::ShowInterstitial();
}

void UILevelComplete::AfterClose() {
    if (!need) return;
    // Cleared before the board starts, so one press starts one board and a later close through the
    // home button does not start another.
    need = false;
    platform::Log::info("CentertainTotal");
    if (!gameControl) return;
    screens::BoardStart start;
    // Only the difficulty is passed. Unlike UIMenu::StartGame, no prepare step is given, so the
    // caption and the camera framing are not set again from here.
    start.difficulty = gameControl->Diff;
    // A refused start would leave an empty board behind this closed screen: home instead.
    if (screens::StartBoard(scene(), start) == screens::BoardStartResult::Busy) screens::ReturnHome();
}

void UILevelComplete::backMenue() {
    GameUser& user = GameUser::Instance;
    UIManage* m = UIManage::selfInstance;
    screens::PlayClick();
    // Read once at the start, because needGuide is cleared further down and both decisions must
    // rest on the same value.
    const bool guide = user.needGuide;
    if (!guide && gameControl) {
        gameControl->CleabBoard();
        gameControl->ClearTip();
        gameControl->Pause();
    }
    if (m) {
        m->CloseGuide();
        Close(true);
        if (m->uIGame) m->uIGame->Close(true);
        if (m->uIHome) m->uIHome->Show(true);
    }
    if (guide)
        user.needGuide = false;
    else
        screens::ShowInterstitial();
    // Saved last, so that a needGuide cleared just above is part of what is stored.
    // UIManage::LoadFinish reads that flag to choose the first screen.
    GameUser::Save();
}

void UILevelComplete::describe(nlohmann::json& out) const {
    // A widget the layout leaves out is reported as an empty string or false, so the keys are the
    // same in every case.
    out["ImageName"] = ImageName ? ImageName->text.get() : "";
    out["baseText"] = baseText ? baseText->text.get() : "";
    out["boardText"] = boardText ? boardText->text.get() : "";
    out["btnplay"] = btnplay && btnplay->activeSelf();
    out["btnHome"] = btnHome && btnHome->activeSelf();
    out["btnComplete"] = btnComplete && btnComplete->activeSelf();
    out["row"] = row;
    out["col"] = col;
}

void UILevelComplete::AfterShow() {
    VelmorSDK::RateController* rate = VelmorSDK::RateController::Instance();
    if (!rate || !rate->IsShowRate()) return;
    if (UIManage* m = UIManage::selfInstance; m && m->uITipRate) m->uITipRate->Show();
}

// Only stores the list; tiles on screen keep their colours until the next cre. With 5 columns, row
// 1 and column 2 use entry 1 * 5 + 2 = 7.
void UILevelComplete::setList(const std::vector<engine::Color>& colors) { useColor = colors; }

void UILevelComplete::cre(int rowIndex, int colIndex) {
    // The old tiles must go before row, col and board are overwritten, since the old sizes bound
    // this loop. The checks against the vectors keep it inside the grid even if the public row or
    // col was changed elsewhere.
    for (int r = 0; r < row && r < static_cast<int>(board.size()); ++r)
        for (int c = 0; c < col && c < static_cast<int>(board[r].size()); ++c)
            if (board[r][c]) board[r][c]->disPose();
    // Must be set before the first makeTile call, which divides the frame by row.
    row = rowIndex;
    col = colIndex;
    w = 0;
    board.clear();
    for (int r = 0; r < rowIndex; ++r) {
        std::vector<UIblcok*> line;
        for (int c = 0; c < colIndex; ++c) {
            // One colour per cell is the contract; a short list shows the rest blank.
            engine::Color k = w < static_cast<int>(useColor.size()) ? useColor[w] : engine::Color::white();
            line.push_back(makeTile(r, c, k));
            ++w;
        }
        board.push_back(std::move(line));
    }
}

UIblcok* UILevelComplete::makeTile(int r, int c, engine::Color k) {
    engine::GameObject* obj = nullptr;
    // The first child can be taken each time because SetParent below moves it to farther and so
    // out of the pool. A new tile is made only when the pool has none left.
    if (uiblockPool && uiblockPool->childCount() > 0)
        obj = uiblockPool->child(0);
    else
        obj = scene().Instantiate(uIblcok, uiblockPool);
    ss = obj->GetComponent<UIblcok>();
    if (farther) obj->SetParent(farther);
    obj->SetActive(true);
    // The side comes from the row count alone, so a grid needs as many columns as rows to fill the
    // frame exactly.
    const float s = 460.0f / static_cast<float>(row);
    obj->rect.anchorMin = obj->rect.anchorMax = {0.5f, 0.5f};
    obj->rect.sizeDelta = {s, s};
    // Tile centres measured from the middle of the frame. With 10 rows s is 46, so column 0 lies
    // at 23 - 230 = -207 and column 9 at -207 + 414 = 207.
    obj->localPosition = {s * 0.5f - 230 + c * s, s * 0.5f - 230 + r * s, 0};
    obj->localScale = engine::Vec3::one();
    // Without a UIblcok, or with its image unset, the Image on the tile object itself takes the
    // colour. In the first case the returned pointer is null, which cre checks before disposing.
    if (ss && ss->image)
        ss->image->color = k;
    else if (auto* img = obj->GetComponent<engine::Image>())
        img->color = k;
    return ss;
}
