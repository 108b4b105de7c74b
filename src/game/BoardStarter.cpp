// BoardStarter.cpp: the menu's way of starting a board, for the command line and scripts.
#include "game/BoardStarter.h"

#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "game/Blocks.h"
#include "game/GameControl.h"
#include "platform/Log.h"
#include "platform/Settings.h"

// Gives scripts and the command line a way to start and to solve a board. The startboard command
// and the component's first update both end in StartNewBoard, which finds the controller in the
// scene and hands the difficulty to its screen registry. The solve command works on the board
// already built and enters the filled cells still missing, one tap at a time.
void registerBoardScriptCommands(engine::ScriptCommands& commands) {
    auto oneDifficulty = [](const std::vector<std::string>& args, std::string& error) {
        if (args.size() == 1 && args[0].size() == 1 && args[0][0] >= '0' && args[0][0] <= '4') return true;
        error = "startboard wants one difficulty, 0 to 4";
        return false;
    };
    commands.add("startboard", {"startboard D", oneDifficulty,
                                [](engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
                                    // The check above let through one digit from 0 to 4, so stoi
                                    // cannot throw or overflow here.
                                    if (!BoardStarter::StartNewBoard(a.app().scene(), std::stoi(args[0]))) {
                                        error = "no board could be started (see the log)";
                                        return false;
                                    }
                                    return true;
                                }});

    commands.add("solve", {"solve", engine::ScriptCommands::noArguments("solve takes no arguments"),
                           [](engine::ScriptActions& a, const std::vector<std::string>&, std::string& error) {
                               engine::GameObject* obj = a.app().scene().Find("GameControl");
                               GameControl* gc = obj ? obj->GetComponent<GameControl>() : nullptr;
                               if (!gc || !gc->boardBuilt()) {
                                   error = "no board on show to solve";
                                   return false;
                               }
                               // A cell with solution 2 that is not yet of type 2 is still to be
                               // filled. The first tap that fails ends the command with that tap's
                               // error; the taps before it stand.
                               for (int r = 0; r < gc->rowIndex; ++r)
                                   for (int c = 0; c < gc->colIndex; ++c)
                                       if (Blocks* b = gc->GetPiece(r, c, "solve"); b && b->solution == 2 && b->type != 2)
                                           if (!a.tapCell(r, c, error)) return false;
                               return true;
                           }});
}

bool BoardStarter::StartNewBoard(engine::Scene& scene, int d) {
    // Inactive objects are searched too, because a board can be started while its object is
    // hidden; solve needs one that is active.
    engine::GameObject* obj = scene.FindIncludingInactive("GameControl");
    GameControl* gc = obj ? obj->GetComponent<GameControl>() : nullptr;
    if (!gc || !gc->screens) {
        platform::Log::error("No board to start: the scene has no screen registry or no GameControl");
        return false;
    }
    return gc->screens->startBoard(d);
}

void BoardStarter::Update() {
    if (done_) return;
    // Set before the setting is read, so a missing, negative or refused start is not tried again
    // in later frames.
    done_ = true;
    auto* settings = services().find<platform::Settings>();
    if (!settings || !settings->has("startBoard")) return;
    int d = settings->getInt("startBoard", -1);
    if (d < 0) return;
    StartNewBoard(scene(), d);
}
