// UIMenu.cpp: the difficulty menu and its start of a new board.
#include "screens/UIMenu.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/GameStats.h"
#include "game/TrackProgress.h"
#include "screens/UIManage.h"
#include "screens/BoardStart.h"
#include "screens/ScreenButtons.h"
#include "screens/UIGame.h"
#include "screens/UIHome.h"

// Offers one button per difficulty and starts a board of the chosen one. A press goes through
// btnStarGame to StartGame, which packs the difficulty, the dialog it came from and a prepare
// callback into a BoardStart and hands it to screens::StartBoard. The callback sets the caption
// and the camera through UIManage::selfInstance, so a UIManage must be awake by then.
bool UIMenu::StartGame(engine::Scene& scene, int d, UIDialog* from) {
    screens::BoardStart start;
    start.difficulty = d;
    start.from = from;
    // The callback holds the scene by reference and must run while that scene exists; d is copied.
    start.prepare = [&scene, d] {
        UIManage* m = UIManage::selfInstance;
        const engine::Screen& screen = scene.services().get<engine::Screen>();
        // Width over height. A window without a height counts as 0.5625, a 9 to 16 portrait.
        const float ratio = screen.height > 0 ? screen.width / screen.height : 0.5625f;
        // Started before the home screen was ever shown (a script, --start-board): the camera
        // values come from the window just as the home screen would compute them.
        if (m->camerSize == 0) UIHome::ComputeCameraValues(*m, ratio);
        if (m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = UIHome::Caption(d);
        if (d == 3)
            UIHome::FrameHard(*m, ratio);
        else
            UIHome::FrameBoard(*m, UIHome::SizeClass(d));
    };
    return screens::StartBoard(scene, start) == screens::BoardStartResult::Started;
}

void UIMenu::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.components("tracks", tracks_);
    r.component("btnCancel", btnCancel_);
    r.component("shade", shade_);
    r.components("progress", progress_);
}

void UIMenu::Awake() {
    UIDialog::Awake();
    // Each handler keeps its own copy of the index as d, because i is gone by the time a button is
    // pressed.
    for (size_t i = 0; i < tracks_.size(); ++i)
        screens::BindButton(tracks_[i], this, [this, d = static_cast<int>(i)] { btnStarGame(d); });
    screens::BindButton(btnCancel_, this, [this] { btnCancel(); });
    screens::BindButton(shade_, this, [this] { btnCancel(); });
}

void UIMenu::OnEnable() {
    GameStats* stats = GameStats::Instance();
    // An empty entry is skipped, and without GameStats the texts keep what they had.
    for (size_t d = 0; d < progress_.size(); ++d)
        if (progress_[d] && stats) {
            const TrackProgress::Progress p = stats->Progress(static_cast<int>(d));
            progress_[d]->text = TrackProgress::menuLine(p) + " \xC2\xB7 " + TrackProgress::solvedLine(p);
        }
}

void UIMenu::btnStarGame(int d) {
    screens::PlayClick();
    StartGame(scene(), d, this);
}

void UIMenu::btnCancel() {
    screens::PlayClick();
    Close(true);
}
