// BoardStarter.h: starts a new board the way the difficulty menu does — the in-game caption,
// the board camera framed for the board size, GameControl.CentertainTotal, the in-game
// screen shown — for the --start-board option (setting "startBoard") and the script
// command "startboard D", until the home screen and its menu take over.
#pragma once

#include "engine/Component.h"

namespace engine {
class Scene;
class ScriptCommands;
}  // namespace engine

class BoardStarter : public engine::Component {
public:
    // Starts a board of difficulty d; false (with a logged error) when none could be set up.
    static bool StartNewBoard(engine::Scene& scene, int d);
    // The in-game caption for a difficulty: "Base", "Easy", "Normal", else "Hard".
    static const char* Caption(int d);

    void Update() override;

private:
    bool done_ = false;
};

// The board's script commands: "startboard D" and "solve" (tap every unrevealed filled cell).
void registerBoardScriptCommands(engine::ScriptCommands& commands);
