// UiRelife.cpp: the out-of-hints dialog.
#include "screens/UiRelife.h"

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "screens/UIManage.h"
#include "screens/ScreenButtons.h"
#include "screens/UIGame.h"
#include "services/GAEvent.h"

// Trades a watched rewarded video for one more hint, or lets the player back out. Both ways out
// close the dialog and call gameControl->Continue(), so the game does not stay held after either.
// Without a ready video btnGetTip only raises the notice and leaves the dialog open for another
// try or a cancel.
void UiRelife::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.object("Noready", Noready);
    r.component("getTipButton", getTipButton_);
    r.component("cancelButton", cancelButton_);
}

void UiRelife::Awake() {
    UIDialog::Awake();
    if (!gameControl)
        if (auto* o = scene().FindIncludingInactive("GameControl")) gameControl = o->GetComponent<GameControl>();
    screens::BindButton(getTipButton_, this, [this] { btnGetTip(); });
    screens::BindButton(cancelButton_, this, [this] { btnCancel(); });
}

void UiRelife::OnEnable() {
    screens::AskForBanner();
    GAEvent::SendCustom(GAEvent::ADREWARD_Hints_POPUP);
    // btnGetTip may have raised the notice during an earlier opening; it must not greet the player
    // on the next one.
    if (Noready) Noready->SetActive(false);
}

void UiRelife::btnGetTip() {
    if (!gameControl) return;
    GAEvent::SendCustom(GAEvent::ADREWARD_Hints_OPEN);
    if (!screens::IsVideoReady()) {
        if (Noready) Noready->SetActive(true);
        return;
    }
    // One video buys one hint, and only for the board it was asked for.
    auto paid = std::make_shared<bool>(false);
    screens::ShowRewardedVideo([this, paid] {
        // Cancelling closes the dialog, so a video that completes afterwards fails the activeSelf
        // test and adds no hint.
        if (*paid || !gameObject()->activeSelf()) return;
        *paid = true;
        GAEvent::SendCustom(GAEvent::ADREWARD_Hints_FINISHED);
        screens::PlayClick();
        // Raised before reText so that the label shows the new count: 0 becomes 1 and the text is
        // "1".
        gameControl->promptNumber += 1;
        gameControl->Continue();
        if (UIManage* m = UIManage::selfInstance; m && m->uIGame)
            m->uIGame->reText(std::to_string(gameControl->promptNumber));
        Close(true);
    });
}

void UiRelife::btnCancel() {
    if (!gameControl) return;
    screens::PlayClick();
    Close(true);
    gameControl->Continue();
    if (UIManage* m = UIManage::selfInstance; m && m->uIGame) m->uIGame->btnHidenPromot();
    // Runs whether or not the game screen was found, since it depends on gameControl alone.
    gameControl->btnright();
}

void UiRelife::describe(nlohmann::json& out) const { out["Noready"] = Noready && Noready->activeSelf(); }
