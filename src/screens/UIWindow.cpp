// UIWindow.cpp: the out-of-lives dialog.
#include "screens/UIWindow.h"

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "screens/UIManage.h"
#include "screens/BoardStart.h"
#include "screens/ScreenButtons.h"
#include "screens/UIGame.h"
#include "services/GAEvent.h"

// Gives a player who has run out of lives two ways on: a restart at the current difficulty, or one
// more life on the same board. Awake binds each button to its handler. A restart leaves through
// screens::StartBoard, while the extra life ends in giveLife, reached at once or from the
// completion callback of a rewarded video. Both handlers need gameControl, taken from the layout
// or else searched for in the scene, and do nothing without it.
void UIWindow::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.object("Noready", Noready);
    r.component("reStarButton", reStarButton_);
    r.component("relifeButton", relifeButton_);
}

void UIWindow::Awake() {
    UIDialog::Awake();
    if (!gameControl)
        if (auto* o = scene().FindIncludingInactive("GameControl")) gameControl = o->GetComponent<GameControl>();
    screens::BindButton(reStarButton_, this, [this] { reStar(); });
    screens::BindButton(relifeButton_, this, [this] { Relife(); });
}

void UIWindow::OnEnable() {
    screens::AskForBanner();
    GAEvent::SendCustom(GAEvent::ADREWARD_LIVES_POPUP);
    if (Noready) Noready->SetActive(false);
}

void UIWindow::reStar() {
    // A press is dropped before the click sound while BoardStartBusy reports a start under way.
    if (!gameControl || screens::BoardStartBusy(scene(), this)) return;
    screens::PlayClick();
    screens::BoardStart start;
    start.difficulty = gameControl->Diff;
    start.from = this;
    // The start closes this dialog, and tears the lost board down first.
    screens::StartBoard(scene(), start);
}

void UIWindow::Relife() {
    if (!gameControl) return;
    GAEvent::SendCustom(GAEvent::ADREWARD_LIVES_OPEN);
    GAEvent::SendProgression(GAEvent::levelFail, gameControl->Diff, std::to_string(gameControl->level));
    if (screens::IsVideoReady()) {
        // One video buys one life: a repeated completion, or one arriving after the dialog
        // has gone (a restart meanwhile), gives nothing.
        auto paid = std::make_shared<bool>(false);
        // The flag sits behind a shared_ptr so that copies of this callback share one value; a
        // bool captured by value would let each copy pay once.
        screens::ShowRewardedVideo([this, paid] {
            if (*paid || !gameObject()->activeSelf()) return;
            *paid = true;
            screens::PlayClick();
            GAEvent::SendCustom(GAEvent::ADREWARD_LIVES_FINISHED);
            giveLife();
        });
        return;
    }
    // A life granted without a video sends no ADREWARD_LIVES_FINISHED, so that event counts
    // watched videos only.
    screens::PlayClick();
    giveLife();
}

// Relies on Relife having checked gameControl. OpenLife receives the count from before the
// increment: with life at 0 it is called with 0, and life then becomes 1.
void UIWindow::giveLife() {
    Close(true);
    if (UIManage* m = UIManage::selfInstance; m && m->uIGame) m->uIGame->OpenLife(gameControl->life);
    gameControl->life += 1;
    gameControl->status = GameControl::RUN;
}

void UIWindow::describe(nlohmann::json& out) const { out["Noready"] = Noready && Noready->activeSelf(); }
