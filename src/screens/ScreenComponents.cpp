// ScreenComponents.cpp: the screens' layout names.
#include "screens/ScreenComponents.h"

#include "engine/ComponentRegistry.h"
#include "screens/BackKeyQuit.h"
#include "screens/DataDailyChallenge.h"
#include "screens/UIActionManager.h"
#include "screens/UIActionQueue.h"
#include "screens/UIActiveButton.h"
#include "screens/UIDialog.h"
#include "screens/UIGame.h"
#include "screens/UILevelComplete.h"
#include "screens/UIStatusController.h"
#include "screens/UIWindow.h"
#include "screens/UiRelife.h"

void registerScreenComponents(engine::ComponentRegistry& reg) {
    reg.add<BackKeyQuit>("BackKeyQuit");
    reg.add<DataDailyChallenge>("DataDailyChallenge");
    reg.add<UIActionManager>("UIActionManager");
    reg.add<UIActionQueue>("UIActionQueue");
    reg.add<UIActiveButton>("UIActiveButton");
    reg.add<UIDialog>("UIDialog");
    reg.add<UIGame>("UIGame");
    reg.add<UILevelComplete>("UILevelComplete");
    reg.add<UIStatusController>("UIStatusController");
    reg.add<UIWindow>("UIWindow");
    reg.add<UiRelife>("UiRelife");
}
