// UIMenu.cpp: the difficulty menu and the one way a new board is started from the screens.
#include "screens/UIMenu.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/UIManage.h"
#include "platform/Log.h"
#include "screens/ScreenButtons.h"
#include "screens/UIGame.h"
#include "screens/UIHome.h"

bool UIMenu::StartGame(engine::Scene& scene, int d) {
    UIManage* m = UIManage::selfInstance;
    engine::GameObject* obj = scene.FindIncludingInactive("GameControl");
    GameControl* gc = obj ? obj->GetComponent<GameControl>() : nullptr;
    if (!m || !gc) {
        platform::Log::error("No board to start: the scene has no screen registry or no GameControl");
        return false;
    }
    const engine::Screen& screen = scene.services().get<engine::Screen>();
    const float ratio = screen.height > 0 ? screen.width / screen.height : 0.5625f;
    // Started before the home screen was ever shown (a script, --start-board): the camera
    // values come from the window just as the home screen would compute them.
    if (m->camerSize == 0) UIHome::ComputeCameraValues(*m, ratio);
    if (m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = UIHome::Caption(d);
    if (d == 3)
        UIHome::FrameHard(*m, ratio);
    else
        UIHome::FrameBoard(*m, UIHome::SizeClass(d));
    // A board still on show (a script starting over one) goes back to its pools first.
    if (gc->boardBuilt()) {
        gc->CleabBoard();
        gc->ClearTip();
    }
    gc->CentertainTotal(d);
    if (!gc->boardBuilt()) return false;
    if (m->uIHome) m->uIHome->Close(true);
    if (m->uIMenu) m->uIMenu->Close(true);
    if (m->uIGame) m->uIGame->Show(true);
    return true;
}

void UIMenu::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.components("tracks", tracks_);
    r.component("btnCancel", btnCancel_);
    r.component("shade", shade_);
}

void UIMenu::Awake() {
    UIDialog::Awake();
    for (size_t i = 0; i < tracks_.size(); ++i)
        screens::BindButton(tracks_[i], this, [this, d = static_cast<int>(i)] { btnStarGame(d); });
    screens::BindButton(btnCancel_, this, [this] { btnCancel(); });
    screens::BindButton(shade_, this, [this] { btnCancel(); });
}

void UIMenu::btnStarGame(int d) {
    screens::PlayClick();
    StartGame(scene(), d);
}

void UIMenu::btnCancel() {
    screens::PlayClick();
    Close(true);
}
