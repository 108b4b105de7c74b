// ScreenComponents.cpp: the screens' layout names.
#include "screens/ScreenComponents.h"

#include "engine/ComponentRegistry.h"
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

void registerScreenComponents(engine::ComponentRegistry& reg) {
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
