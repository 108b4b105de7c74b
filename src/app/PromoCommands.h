// PromoCommands.h: the script command "promo" for headless runs against a real asset host:
//   promo wait catalogue [SECONDS]     the catalogue is read and no picture download is left
//   promo wait selfad [SECONDS]        a self ad can be shown (a loaded icon and app picture)
//   promo wait board [SECONDS]         the reward board is built
//   promo wait dialog NAME [SECONDS]   the SDK dialog object NAME is on screen
// Network answers take real time while headless frames take none, so it steps frames and
// gives the network a moment between them; it fails after SECONDS (10).
#pragma once

namespace engine {
class ScriptCommands;
}

namespace app {

void registerPromoScriptCommands(engine::ScriptCommands& commands);

}  // namespace app
