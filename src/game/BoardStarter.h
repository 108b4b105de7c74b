// BoardStarter.h: testing aids that start a new board exactly as the difficulty menu does
// (UIMenu::StartGame): the --start-board option (setting "startBoard") and the script
// command "startboard D".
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

    void Update() override;

private:
    bool done_ = false;
};

// The board's script commands: "startboard D" and "solve" (tap every unrevealed filled cell).
void registerBoardScriptCommands(engine::ScriptCommands& commands);
