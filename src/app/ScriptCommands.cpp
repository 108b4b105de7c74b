// ScriptCommands.cpp: the command registry and the cell lookup.
#include "app/ScriptCommands.h"

#include <map>

#include "app/BoardCells.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

namespace app {
namespace {

// Keeps one table of named script commands for the whole process and turns board cells into screen
// positions. A cell goes through the installed locator, or through the GameControl object when
// none is set, and then through the camera to a pixel. Failures return an empty result with the
// reason in the error text.
std::map<std::string, ScriptCommands::Command>& commands() {
    // Built on first use, so a command may be added even while other static objects are being set
    // up.
    static std::map<std::string, ScriptCommands::Command> m;
    return m;
}

ScriptCommands::CellLocator& locator() {
    static ScriptCommands::CellLocator fn;
    return fn;
}

std::optional<engine::Vec3> defaultLocator(engine::Scene& scene, int row, int column, std::string& error) {
    engine::GameObject* board = scene.Find("GameControl");
    if (!board) {
        error = "no board: no active object named 'GameControl'";
        return std::nullopt;
    }
    auto* cells = board->GetComponent<BoardCells>();
    if (!cells) {
        error = "'GameControl' tells no cell positions";
        return std::nullopt;
    }
    auto pos = cells->cellWorldPosition(row, column);
    if (!pos) error = "no cell (" + std::to_string(row) + ", " + std::to_string(column) + ") on the board";
    return pos;
}

}  // namespace

bool ScriptCommands::add(const std::string& name, Command fn) {
    // A second command of the same name replaces the first.
    commands()[name] = std::move(fn);
    return true;
}

const ScriptCommands::Command* ScriptCommands::find(const std::string& name) {
    auto it = commands().find(name);
    // The pointer stays good when other commands are added, as map entries do not move.
    return it == commands().end() ? nullptr : &it->second;
}

void ScriptCommands::setCellLocator(CellLocator fn) { locator() = std::move(fn); }

std::optional<engine::Vec3> ScriptCommands::cellWorldPosition(engine::Scene& scene, int row, int column,
                                                              std::string& error) {
    return locator() ? locator()(scene, row, column, error) : defaultLocator(scene, row, column, error);
}

std::optional<engine::Vec2> ScriptCommands::cellPixel(engine::Scene& scene, engine::Vec2 px, int row, int column,
                                                      std::string& error) {
    auto world = cellWorldPosition(scene, row, column, error);
    if (!world) return std::nullopt;
    auto* cam = scene.FindObjectOfType<engine::Camera>();
    if (!cam) {
        error = "no active camera to see the board through";
        return std::nullopt;
    }
    engine::Vec2 p = cam->WorldToScreenPoint(*world, px);
    // Turns y over: in a window 960 high, 700 from the bottom becomes 260 from the top.
    return engine::Vec2{p.x, px.y - p.y};
}

}  // namespace app
