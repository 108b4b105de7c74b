// UIGame.cpp: the in-game screen.
#include "screens/UIGame.h"

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/life.h"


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
}

void UIGame::Awake() {
    UIDialog::Awake();
    if (!gameControl)
        if (auto* o = scene().FindIncludingInactive("GameControl")) gameControl = o->GetComponent<GameControl>();
    if (fillButton_) fillButton_->AddListener([this] { btnRight(); });
    if (crossButton_) crossButton_->AddListener([this] { btnClose(); });
    if (hintButton_) hintButton_->AddListener([this] { btnPromot(); });
}

void UIGame::OnEnable() { Init(); }

void UIGame::reText(const std::string& t) {
    if (text) text->text = t;
    scene().markDirty();
}

void UIGame::showOnly(engine::GameObject* shown) {
    for (engine::GameObject* o : {btnOn, btnoff, btnTip})
        if (o) o->SetActive(o == shown);
    scene().markDirty();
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

void UIGame::click() {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("ui_click.mp3");
}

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
