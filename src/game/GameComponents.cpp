// GameComponents.cpp: the board's layout names.
#include "game/GameComponents.h"

#include "engine/ComponentRegistry.h"
#include "game/Blocks.h"
#include "game/BoardStarter.h"
#include "game/BoardView.h"
#include "game/GameControl.h"
#include "game/Tip.h"
#include "game/TipNorth.h"
#include "game/UIblcok.h"
#include "game/life.h"

void registerGameComponents(engine::ComponentRegistry& reg) {
    reg.add<Blocks>("Blocks");
    reg.add<BoardStarter>("BoardStarter");
    reg.add<BoardView>("BoardView");
    // A board made with the screens around it (registerScreenComponents) stays, whichever
    // registers first; alone, the board is a bare one.
    if (!reg.known("GameControl")) reg.add<GameControl>("GameControl");
    reg.add<Tip>("Tip");
    reg.add<TipNorth>("TipNorth");
    reg.add<UIblcok>("UIblcok");
    reg.add<life>("life");
}
