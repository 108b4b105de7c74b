// ScriptCommands.cpp: the command table, its load-time check and the cell lookup.
#include "engine/ScriptCommands.h"

#include <exception>
#include <stdexcept>

#include "engine/App.h"
#include "engine/BoardCells.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "platform/Clock.h"

namespace engine {
namespace {

// Holds the script commands by name, checks a line's words against the command they name, and
// turns a board cell into a world position and then window pixels. Both cell lookups pass through
// this function, which needs an active board object carrying a BoardCells component. Expected
// failures come back as false or an empty optional, with the reason in error. waitSeconds reads a
// time limit of the kind stepFramesUntil takes, and that function runs frames until its condition
// holds or the limit passes.
std::optional<engine::Vec3> boardLocator(engine::Scene& scene, int row, int column, std::string& error) {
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

// emplace leaves an existing entry alone, so the first owner's command is still in the table when
// the throw happens.
void ScriptCommands::add(const std::string& name, Command command) {
    if (!commands_.emplace(name, std::move(command)).second)
        throw std::logic_error("script command '" + name + "' is added twice: each command name has one owner");
}

bool ScriptCommands::CheckLine(const std::vector<std::string>& words, const std::string& line, std::string& error) const {
    const Command* command = words.empty() ? nullptr : find(words[0]);
    if (!command) {
        error = "unknown command '" + (words.empty() ? std::string() : words[0]) + "'";
        return false;
    }
    if (!command->check) return true;
    std::string reason;
    // The check sees only the words after the name. Its message goes into a local string, so text
    // already in error cannot be mistaken for a reason.
    if (command->check({words.begin() + 1, words.end()}, reason)) return true;
    error = reason.empty() ? "expected '" + command->usage + "', got '" + line + "'" : reason;
    return false;
}

ScriptCommands::Check ScriptCommands::noArguments(std::string message) { return words(0, std::move(message)); }

ScriptCommands::Check ScriptCommands::words(size_t count, std::string message) {
    // The returned check holds its own count and message, so it can outlive this call.
    return [count, message = std::move(message)](const std::vector<std::string>& args, std::string& error) {
        if (args.size() == count) return true;
        error = message;
        return false;
    };
}

// The pointer leads into a map node, which stays in place when further commands are added.
const ScriptCommands::Command* ScriptCommands::find(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::optional<engine::Vec3> ScriptCommands::cellWorldPosition(engine::Scene& scene, int row, int column,
                                                              std::string& error) {
    return boardLocator(scene, row, column, error);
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
    // Flips y from a bottom to a top origin: in a window 1080 high, y 200 becomes 880.
    return engine::Vec2{p.x, px.y - p.y};
}

bool waitSeconds(const std::vector<std::string>& args, size_t at, const std::string& command, double& seconds,
                 std::string& error) {
    seconds = 10;
    if (args.size() <= at) return true;
    try {
        seconds = std::stod(args[at]);
    } catch (const std::exception&) {
        // Text that is no number, or one too large for a double, becomes -1, so the range test
        // below reports it too.
        seconds = -1;
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if (!(seconds > 0 && seconds <= 120)) {
        error = command;
        error += " wait: seconds must be above 0 and at most 120";
        return false;
    }
    return true;
}

bool stepFramesUntil(ScriptActions& a, const std::function<bool()>& done, double seconds, const std::string& label,
                     std::string& error) {
    const platform::Clock& clock = a.app().scene().services().get<platform::Clock>();
    const double start = clock.time();
    // The condition is tested before the clock: one that already holds costs no frame, and one met
    // by the last frame counts even if that frame passed the limit.
    while (!done()) {
        if (clock.time() - start > seconds) {
            error = label;
            error += ": not reached within " + std::to_string(static_cast<int>(seconds)) + " s";
            return false;
        }
        if (!a.stepFrame()) {
            error = label;
            error += ": the game stalled at frame " + std::to_string(a.app().framesRun());
            return false;
        }
    }
    return true;
}

}  // namespace engine
