// BoardStarter.cpp: the menu's way of starting a board, for the command line and scripts.
#include "game/BoardStarter.h"

#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/ui/Widgets.h"
#include "game/Blocks.h"
#include "game/BoardRules.h"
#include "game/GameControl.h"
#include "game/UIManage.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "screens/UIGame.h"

namespace {

// The home screen's camera values for the window's width-to-height ratio.
void computeCameraValues(UIManage& m, float ratio) {
    if (ratio <= 0.51f) {
        m.camerSize = 7, m.camerChange = 6, m.cameraOX = -0.6f, m.cameraOY = 0.3f, m.cameraOffectX = -0.4f, m.cameraOffectY = 0;
    } else if (ratio <= 0.74f) {
        m.camerSize = 6, m.camerChange = 5, m.cameraOX = -0.5f, m.cameraOY = 0.3f, m.cameraOffectX = -0.5f, m.cameraOffectY = 0;
    } else {
        m.camerSize = 6, m.camerChange = 5, m.cameraOX = -0.5f, m.cameraOY = 0.3f, m.cameraOffectX = -0.5f, m.cameraOffectY = 0.3f;
    }
}

void frame(UIManage& m, engine::Camera& cam, int d, float ratio) {
    if (d == 3) {
        cam.orthographicSize = static_cast<float>(m.camerSize + 2 * m.camerChange);
        cam.gameObject()->localPosition = {-1.3f, ratio > 0.74f ? 0.6f : 0.3f, -10};
        return;
    }
    const int c = BoardRules::sizeFor(d).frame;
    cam.orthographicSize = static_cast<float>(m.camerSize + c * m.camerChange);
    cam.gameObject()->localPosition = {m.cameraOX + c * m.cameraOffectX, m.cameraOY + c * m.cameraOffectY, -10};
}

}  // namespace

void registerBoardScriptCommands(engine::ScriptCommands& commands) {
    commands.add("startboard", [](engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || args[0].size() != 1 || args[0][0] < '0' || args[0][0] > '4') {
            error = "startboard wants one difficulty, 0 to 4";
            return false;
        }
        if (!BoardStarter::StartNewBoard(a.app().scene(), std::stoi(args[0]))) {
            error = "no board could be started (see the log)";
            return false;
        }
        return true;
    });

    commands.add("solve", [](engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) {
            error = "solve takes no arguments";
            return false;
        }
        engine::GameObject* obj = a.app().scene().Find("GameControl");
        GameControl* gc = obj ? obj->GetComponent<GameControl>() : nullptr;
        if (!gc || !gc->boardBuilt()) {
            error = "no board on show to solve";
            return false;
        }
        for (int r = 0; r < gc->rowIndex; ++r)
            for (int c = 0; c < gc->colIndex; ++c)
                if (Blocks* b = gc->GetPiece(r, c, "solve"); b && b->solution == 2 && b->type != 2)
                    if (!a.tapCell(r, c, error)) return false;
        return true;
    });
}

const char* BoardStarter::Caption(int d) {
    switch (d) {
        case 0: return "Base";
        case 1: return "Easy";
        case 2: return "Normal";
        default: return "Hard";
    }
}

bool BoardStarter::StartNewBoard(engine::Scene& scene, int d) {
    UIManage* m = UIManage::selfInstance;
    engine::GameObject* obj = scene.Find("GameControl");
    GameControl* gc = obj ? obj->GetComponent<GameControl>() : nullptr;
    if (!m || !gc) {
        platform::Log::error("No board to start: the scene has no screen registry or no GameControl");
        return false;
    }
    auto* screen = scene.services().find<engine::Screen>();
    const float ratio = screen && screen->height > 0 ? screen->width / screen->height : 0.5625f;
    if (m->camerSize == 0) computeCameraValues(*m, ratio);
    if (m->uIGame && m->uIGame->difficultText) m->uIGame->difficultText->text = Caption(d);
    engine::Camera* cam = m->bgCamera ? m->bgCamera : gc->mainCamera;
    if (cam) frame(*m, *cam, d, ratio);
    // A script may start a board over one still on show; its cells and clues go back to
    // their pools first, as the in-game restart does, instead of staying on screen.
    if (gc->boardBuilt()) {
        gc->CleabBoard();
        gc->ClearTip();
    }
    gc->CentertainTotal(d);
    if (!gc->boardBuilt()) return false;
    if (m->uIGame) m->uIGame->Show(true);
    scene.markDirty();
    return true;
}

void BoardStarter::Update() {
    if (done_) return;
    done_ = true;
    auto* settings = services().find<platform::Settings>();
    if (!settings || !settings->has("startBoard")) return;
    int d = settings->getInt("startBoard", -1);
    if (d < 0) return;
    StartNewBoard(scene(), d);
}
