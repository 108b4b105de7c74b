// RegistryBoardScreens.cpp: each question of the board sent to the screen that answers it.
#include "screens/RegistryBoardScreens.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"
#include "game/life.h"
#include "screens/UIDialog.h"
#include "screens/UIGame.h"
#include "screens/UILevelComplete.h"
#include "screens/UIManage.h"
#include "screens/UIMenu.h"
#include "screens/UIWindow.h"
#include "screens/UiRelife.h"

namespace {

// Passes the board's requests on to the screens and brings their answers back. Each call fetches
// the registry afresh and takes the screen's pointer from it, so no screen is cached here. When
// the registry or the screen is absent, a request does nothing and a question gets a neutral
// answer such as null, false or -1. The daily flag is kept on the registry itself, and only
// starting a board needs the board's own scene.
UIManage* registry() { return UIManage::selfInstance; }

UIGame* inGame() {
    UIManage* m = registry();
    return m ? m->uIGame : nullptr;
}

}  // namespace

// UIManage is itself the catalogue, so without a registry this is null.
LevelCatalogue* RegistryBoardScreens::levels() { return registry(); }

engine::Camera* RegistryBoardScreens::boardCamera() {
    UIManage* m = registry();
    return m ? m->bgCamera : nullptr;
}

void RegistryBoardScreens::caption(const std::string& label) {
    UIManage* m = registry();
    if (m && m->uILevelComplete && m->uILevelComplete->baseText) m->uILevelComplete->baseText->text = label;
}

bool RegistryBoardScreens::startBoard(int difficulty) {
    // A testing aid goes straight to the board: whatever screen is open above it (loading,
    // home, a finished board's level-complete screen) closes at once instead of covering it.
    engine::Scene& scene = board_.scene();
    UIManage* m = registry();
    // The game screen is spared because the board is about to be played on it. Without a registry
    // there is nothing to compare with, and every dialog found is closed.
    for (UIDialog* open : scene.FindObjectsOfType<UIDialog>())
        if (!m || open != static_cast<UIDialog*>(m->uIGame)) open->Close(false);
    return UIMenu::StartGame(scene, difficulty, nullptr);
}

void RegistryBoardScreens::boardStarted(int hints) {
    if (UIGame* g = inGame()) {
        g->initLife();
        g->reText(std::to_string(hints));
        g->Init();
    }
}

void RegistryBoardScreens::livesShown(int lives) {
    // Stored lives outside 0 to 3 put out no more than the three hearts there are.
    const int lost = 3 - std::clamp(lives, 0, 3);
    if (UIGame* g = inGame())
        for (int i = 0; i < lost; ++i) {
            // Hearts go out from the last one: with 1 life left, lost is 2, icons 2 and 1 are
            // hidden and icon 0 stays.
            int icon = 2 - i;
            // The layout may list fewer than three hearts or leave a slot empty.
            if (icon >= static_cast<int>(g->life.size()) || !g->life[icon]) continue;
            if (auto* view = g->life[icon]->GetComponent<::life>()) view->Hiden();
        }
}

void RegistryBoardScreens::hintsShown(int hints) {
    if (UIGame* g = inGame()) {
        g->reText(std::to_string(hints));
        if (hints == 0) g->reText("Ad");
    }
}

void RegistryBoardScreens::lifeLost(int lives) {
    if (UIGame* g = inGame()) g->lifeClose(lives);
}

void RegistryBoardScreens::outOfLives() {
    if (UIManage* m = registry())
        if (m->uIWindow) m->uIWindow->Show(true);
}

void RegistryBoardScreens::outOfHints(bool fromHintButton) {
    // The game screen is told only when the hint button was the cause; the popup below opens
    // either way.
    if (fromHintButton)
        if (UIGame* g = inGame()) g->btnHidenPromot();
    if (UIManage* m = registry())
        if (m->uiRelife) m->uiRelife->Show(true);
}

void RegistryBoardScreens::levelComplete(const std::vector<engine::Color>& picture, int rows, int cols) {
    UIManage* m = registry();
    UILevelComplete* done = m ? m->uILevelComplete : nullptr;
    if (!done) return;
    done->Show(true);
    done->setList(picture);
    done->cre(rows, cols);
}

bool RegistryBoardScreens::dailyBoard() const {
    UIManage* m = registry();
    return m && m->inDaily;
}

void RegistryBoardScreens::setDailyBoard(bool daily) {
    if (UIManage* m = registry()) m->inDaily = daily;
}

long long RegistryBoardScreens::recordDailyWin(int dayOfYear) {
    UIGame* g = inGame();
    return g ? g->recordDailyWin(dayOfYear) : -1;
}

bool RegistryBoardScreens::boardOnTop() const {
    UIGame* g = inGame();
    // Without a game screen the board counts as being on top.
    return !g || g->boardOnTop();
}
