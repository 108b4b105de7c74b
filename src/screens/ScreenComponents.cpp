// ScreenComponents.cpp: the screens' layout names.
#include "screens/ScreenComponents.h"

#include <memory>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/GameControl.h"
#include "screens/RegistryBoardScreens.h"
#include "screens/UIManage.h"
#include "screens/ads/AdInit.h"
#include "screens/ads/UILoadingAds.h"
#include "screens/BackKeyQuit.h"
#include "screens/KeyboardNavigation.h"
#include "screens/BoardNotice.h"
#include "screens/DataDailyChallenge.h"
#include "screens/UIActionManager.h"
#include "screens/UIActionQueue.h"
#include "screens/UIActiveButton.h"
#include "screens/UIDaily.h"
#include "screens/UIDailyChallenge.h"
#include "screens/UIDailyItem.h"
#include "screens/UIDialog.h"
#include "screens/UIFinishedGuide.h"
#include "screens/UIGame.h"
#include "screens/UIGuide.h"
#include "screens/UIHome.h"
#include "screens/UILevelComplete.h"
#include "screens/UIListManager.h"
#include "screens/UILoading.h"
#include "screens/UIMenu.h"
#include "screens/UIOptions.h"
#include "screens/UIStats.h"
#include "screens/UIRate.h"
#include "screens/UIStatusController.h"
#include "screens/UIWindow.h"
#include "screens/UiRelife.h"
#include "screens/guideblock.h"
#include "screens/guidetext.h"
#include "screens/tweenText.h"

// Connects the names used in layout files with the classes that are built for them, and checks a
// loaded scene for the parts the game cannot start without. Registration has to happen before a
// layout using these names is loaded. Most entries simply construct their class, while the board
// gets a factory of its own that also attaches its screens. The check runs afterwards on the
// finished scene and reports the first gap as text.
void registerScreenComponents(engine::ComponentRegistry& reg) {
    reg.add<AdInit>("AdInit");
    reg.add<UILoadingAds>("UILoadingAds");
    reg.add<UIManage>("UIManage");
    // The board is the game's; the screens it asks things of are handed to it here, where it
    // is made, so the board never looks the screens up.
    reg.add("GameControl", [] {
        // The board has to exist first, because RegistryBoardScreens keeps a reference to it. The
        // board then owns that object, so the reference does not outlive what it points to.
        auto board = std::make_unique<GameControl>();
        board->takeHooksOf<GameControl>();
        board->screens = std::make_unique<RegistryBoardScreens>(*board);
        // Only ownership moves here; the board stays at the same address, which keeps the
        // reference held by its screens valid.
        return std::unique_ptr<engine::Component>(std::move(board));
    });
    reg.add<BackKeyQuit>("BackKeyQuit");
    reg.add<KeyboardNavigation>("KeyboardNavigation");
    reg.add<BoardNotice>("BoardNotice");
    reg.add<DataDailyChallenge>("DataDailyChallenge");
    reg.add<UIActionManager>("UIActionManager");
    reg.add<UIActionQueue>("UIActionQueue");
    reg.add<UIActiveButton>("UIActiveButton");
    reg.add<UIDialog>("UIDialog");
    reg.add<UIGame>("UIGame");
    reg.add<UIHome>("UIHome");
    reg.add<UILevelComplete>("UILevelComplete");
    reg.add<UIListManager>("UIListManager");
    reg.add<UILoading>("UILoading");
    reg.add<UIMenu>("UIMenu");
    reg.add<UIOptions>("UIOptions");
    reg.add<UIStats>("UIStats");
    reg.add<UIRate>("UIRate");
    reg.add<UIStatusController>("UIStatusController");
    reg.add<UIWindow>("UIWindow");
    reg.add<UiRelife>("UiRelife");
    reg.add<UIDaily>("UIDaily");
    reg.add<UIDailyChallenge>("UIDailyChallenge");
    reg.add<UIDailyItem>("UIDailyItem");
    reg.add<UIFinishedGuide>("UIFinishedGuide");
    reg.add<UIGuide>("UIGuide");
    reg.add<guideblock>("guideblock");
    reg.add<guidetext>("guidetext");
    reg.add<tweenText>("tweenText");
}

namespace {

// Searches the roots in order and returns the first match. The `true` takes in inactive objects,
// so a part that starts hidden is not reported as missing.
template <class T>
T* findInScene(const engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

}  // namespace

std::string missingFromGameScene(const engine::Scene& scene) {
    // Searched for in the given scene rather than read from UIManage::selfInstance, so the answer
    // is about this scene alone.
    UIManage* registry = findInScene<UIManage>(scene);
    if (!registry) return "no UIManage (the screen registry)";
    // The four screens have different types and are only tested for null, so plain void pointers
    // let one loop handle them.
    const struct {
        const void* screen;
        const char* name;
    } screens[] = {{registry->uILoading, "uILoading"},
                   {registry->uIHome, "uIHome"},
                   {registry->uIGuide, "uIGuide"},
                   {registry->uIGame, "uIGame"}};
    // The order decides which gap is named: with both uIHome and GameControl absent, the result is
    // "UIManage names no uIHome".
    for (const auto& s : screens)
        if (!s.screen) return std::string("UIManage names no ") + s.name;
    if (!findInScene<GameControl>(scene)) return "no GameControl (the board controller)";
    if (!findInScene<AdInit>(scene)) return "no AdInit (the start-up that opens the first screen)";
    return "";
}
