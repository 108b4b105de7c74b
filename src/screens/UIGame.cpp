// UIGame.cpp: the in-game screen.
#include "screens/UIGame.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/Blocks.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "game/UIManage.h"
#include "game/life.h"
#include "screens/ScreenButtons.h"
#include "screens/UIHome.h"
#include "screens/UIOptions.h"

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

void UIGame::Awake() {
    UIDialog::Awake();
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

void UIGame::OnEnable() {
    screens::AskForBanner();
    Init();
}

void UIGame::reText(const std::string& t) {
    if (text) text->text = t;
}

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
        if (auto* view = life[i]->GetComponent<::life>()) view->init(static_cast<float>(i) * 0.06f);
    }
}

void UIGame::closeLife() {
    for (engine::GameObject* icon : life)
        if (icon) icon->SetActive(false);
}

void UIGame::lifeClose(int s) {
    if (s < 0 || s >= static_cast<int>(life.size()) || !life[s]) return;
    if (auto* view = life[s]->GetComponent<::life>()) view->shakeLife();
}

void UIGame::OpenLife(int s) {
    if (s < 0 || s >= static_cast<int>(life.size()) || !life[s]) return;
    if (auto* view = life[s]->GetComponent<::life>()) view->Open();
}

void UIGame::btnHidenPromot() { showOnly(btnOn); }

bool UIGame::boardPaused() const { return !gameControl || gameControl->status == GameControl::PAUSE; }

void UIGame::click() { screens::PlayClick(); }

void UIGame::btnRight() {
    if (boardPaused()) return;
    click();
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
        case GameControl::TeachResult::Shown:
            // The overlay shows what to mark; the player marks it in the mode of their choice.
            if (!(btnoff && btnoff->activeSelf())) showOnly(btnOn);
            break;
        case GameControl::TeachResult::Fallback: showOnly(btnTip); break;
        case GameControl::TeachResult::NoHints: btnHidenPromot(); break;
    }
}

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
    keepPlayState();
    GameUser& user = GameUser::Instance;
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
    GameUser::Save();
}

void UIGame::OnApplicationPause(bool paused) {
    if (paused && gameControl && gameObject()->activeInHierarchy()) keepPlayState();
}

void UIGame::describe(nlohmann::json& out) const {
    out["difficultText"] = difficultText ? difficultText->text.get() : "";
    out["text"] = text ? text->text.get() : "";
    out["mode"] = btnOn && btnOn->activeSelf()     ? "fill"
                  : btnoff && btnoff->activeSelf() ? "cross"
                  : btnTip && btnTip->activeSelf() ? "hint"
                                                   : "";
    int lives = 0;
    for (engine::GameObject* icon : life)
        if (icon && icon->activeSelf())
            if (auto* view = icon->GetComponent<::life>(); view && view->lifeRed && view->lifeRed->activeSelf())
                ++lives;
    out["lifeIcons"] = lives;
}
