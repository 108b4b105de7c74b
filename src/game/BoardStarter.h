// BoardStarter.h: testing aids that start a new board as the difficulty menu does (the
// board's screens start it, BoardScreens::startBoard): the --start-board option (setting
// "startBoard") and the script command "startboard D". Whatever screen is open closes at once
// first; the start is refused while the in-game screen is still opening or closing.
#pragma once

#include "engine/Component.h"

namespace engine {
class Scene;
class ScriptCommands;
}  // namespace engine

class BoardStarter : public engine::Component {
public:
    // Starts a board of difficulty d; false (with a logged reason) when none started.
    static bool StartNewBoard(engine::Scene& scene, int d);

    void Update() override;

private:
    bool done_ = false;
};

// The board's script commands: "startboard D" and "solve" (tap every unrevealed filled cell).
void registerBoardScriptCommands(engine::ScriptCommands& commands);
