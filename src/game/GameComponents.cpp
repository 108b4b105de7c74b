// GameComponents.cpp: the board's layout names.
#include "game/GameComponents.h"

#include "engine/ComponentRegistry.h"
#include "game/Blocks.h"
#include "game/BoardStarter.h"
#include "game/BoardView.h"
#include "game/DataSetting.h"
#include "game/GameControl.h"
#include "game/Tip.h"
#include "game/TipNorth.h"
#include "game/UIManage.h"
#include "game/UIblcok.h"
#include "game/ads/AdInit.h"
#include "game/ads/UILoadingAds.h"
#include "game/life.h"

void registerGameComponents(engine::ComponentRegistry& reg) {
    reg.add<AdInit>("AdInit");
    reg.add<Blocks>("Blocks");
    reg.add<BoardStarter>("BoardStarter");
    reg.add<BoardView>("BoardView");
    reg.add<DataSetting>("DataSetting");
    reg.add<GameControl>("GameControl");
    reg.add<Tip>("Tip");
    reg.add<TipNorth>("TipNorth");
    reg.add<UILoadingAds>("UILoadingAds");
    reg.add<UIManage>("UIManage");
    reg.add<UIblcok>("UIblcok");
    reg.add<life>("life");
}
