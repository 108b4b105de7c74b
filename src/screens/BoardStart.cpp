// BoardStart.cpp: the checks, the build and what a start opens, or leaves, on success and on
// failure.
#include "screens/BoardStart.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/GameControl.h"
#include "game/GameUser.h"
#include "screens/UIManage.h"
#include "platform/Log.h"
#include "screens/BoardNotice.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIDialog.h"
#include "screens/UIGame.h"
#include "screens/UIHome.h"
#include "screens/UILevelComplete.h"
#include "screens/UIMenu.h"
#include "screens/UIWindow.h"
#include "screens/UiRelife.h"

namespace screens {

namespace {

using platform::Log;

// Every screen a start closes or opens, the in-game screen first.
std::vector<UIDialog*> boardScreens(const UIManage& m) {
    std::vector<UIDialog*> out;
    for (UIDialog* d :
         {static_cast<UIDialog*>(m.uIGame), static_cast<UIDialog*>(m.uIHome), static_cast<UIDialog*>(m.uIMenu),
          static_cast<UIDialog*>(m.uIDailyChallenge), static_cast<UIDialog*>(m.uILevelComplete),
          static_cast<UIDialog*>(m.uIWindow), static_cast<UIDialog*>(m.uiRelife)})
        if (d) out.push_back(d);
    return out;
}

GameControl* boardOf(engine::Scene& scene) {
    engine::GameObject* obj = scene.FindIncludingInactive("GameControl");
    return obj ? obj->GetComponent<GameControl>() : nullptr;
}

bool build(GameControl& gc, const BoardStart& start) {
    if (!start.resumeLevel) {
        gc.CentertainTotal(start.difficulty);
        return gc.boardBuilt();
    }
    gc.LstCentertainTotal(start.difficulty, *start.resumeLevel);
    if (gc.boardBuilt()) return true;
    // A saved level past its list cannot be rebuilt: the track's own next board starts.
    Log::info("UIHome: the saved board of difficulty " + std::to_string(start.difficulty) + ", level " +
              std::to_string(*start.resumeLevel) + " does not fit; a new board of the track starts");
    GameUser::Instance.LastData = false;
    gc.CentertainTotal(start.difficulty);
    return gc.boardBuilt();
}

// Screens the player can stay on without a board under them.
bool standsAlone(const UIManage& m, const UIDialog* d) {
    return d && (d == static_cast<UIDialog*>(m.uIHome) || d == static_cast<UIDialog*>(m.uIMenu) ||
                 d == static_cast<UIDialog*>(m.uIDailyChallenge));
}

}  // namespace

bool BoardStartBusy(engine::Scene& /*scene*/, const UIDialog* from) {
    if (from && !from->settledOpen()) return true;
    UIManage* m = UIManage::selfInstance;
    if (!m) return false;
    for (UIDialog* d : boardScreens(*m))
        if (d->state() != UIDialog::ReadyState::IDLE) return true;
    return false;
}

void ReturnHome() {
    UIManage* m = UIManage::selfInstance;
    if (!m) return;
    for (UIDialog* d : {static_cast<UIDialog*>(m->uIGame), static_cast<UIDialog*>(m->uIWindow),
                        static_cast<UIDialog*>(m->uiRelife), static_cast<UIDialog*>(m->uILevelComplete)})
        if (d && d->gameObject()->activeSelf()) d->Close(true);
    if (m->uIHome) m->uIHome->Show(true);
}

BoardStartResult StartBoard(engine::Scene& scene, const BoardStart& start) {
    UIManage* m = UIManage::selfInstance;
    GameControl* gc = boardOf(scene);
    if (!m || !gc) {
        Log::error("No board to start: the scene has no screen registry or no GameControl");
        return BoardStartResult::Failed;
    }
    if (BoardStartBusy(scene, start.from)) {
        Log::info("Board start refused: a screen is still opening or closing");
        return BoardStartResult::Busy;
    }
    if (start.prepare) start.prepare();
    // Cells and clues of a board still on show go back to their pools before any new ones
    // are taken, or they would stay on screen for good.
    if (gc->boardBuilt() || !gc->crosslist.empty() || !gc->tipnorth.empty()) {
        gc->CleabBoard();
        gc->ClearTip();
    }
    if (!build(*gc, start)) {
        gc->Pause();
        if (!standsAlone(*m, start.from)) ReturnHome();
        if (m->boardNotice) m->boardNotice->Show(kPuzzleNotLoaded);
        return BoardStartResult::Failed;
    }
    for (UIDialog* d : boardScreens(*m))
        if (d != static_cast<UIDialog*>(m->uIGame) && d->gameObject()->activeSelf()) d->Close(true);
    if (m->uIGame && !m->uIGame->gameObject()->activeSelf()) m->uIGame->Show(true);
    return BoardStartResult::Started;
}

}  // namespace screens
