// ScriptCommands.h: the one table of script commands, the runner's built-in ones (wait, tap,
// press, ...) and those subsystems add (the board's "solve" and "startboard" through
// registerBoardScriptCommands, ...), and how the cell commands find a cell on the board.
// Every command says what its arguments look like, so a whole script is checked when it loads:
// a misspelt command or a missing argument on line 40 fails before line 1 runs. What depends
// on the game's state (the object to press, the board to solve) is found when the line is
// reached.
//   commands.add("solve", {"solve", engine::ScriptCommands::noArguments("solve takes no arguments"),
//                          [](engine::ScriptActions& a, const std::vector<std::string>& args,
//                             std::string& error) { ...a.tapCell(r, c, error)...; return true; }});
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class App;
class Scene;

// What a script command may do: queue input for the frames to come.
class ScriptActions {
public:
    virtual ~ScriptActions() = default;
    virtual engine::App& app() = 0;
    // Press in one frame, release in the next, at window pixels (origin top-left).
    virtual void tapPixel(engine::Vec2 topLeftPixel) = 0;
    // The same at the centre of a board cell; false with the reason when there is none.
    virtual bool tapCell(int row, int column, std::string& error) = 0;
    virtual void pressKey(engine::Key key) = 0;
    virtual void waitFrames(int frames) = 0;
    // Runs one frame now, paced as the run is (a window-paced run first sleeps where the
    // window would); false, with no frame run, when the loop would sleep with nothing
    // pending and no wake-up: waiting on would wait for ever.
    virtual bool stepFrame() = 0;
};

class ScriptCommands {
public:
    // Whether the words after a command's name have its shape (count, numbers, known words),
    // judged from the words alone when the script loads. False fails the load; a message left
    // in `error` is the line's reason, none gives "expected '<usage>', got '<line>'".
    using Check = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    // Carries the command out when its line is reached, on arguments its check passed; false
    // with a message fails the script line.
    using Run = std::function<bool(ScriptActions&, const std::vector<std::string>& args, std::string& error)>;
    struct Command {
        std::string usage;  // "wait N": what the default message shows
        Check check;        // null: any arguments
        Run run;
    };
    // Adds a command. A name taken twice is a wiring mistake (two subsystems would fight over
    // one word): it throws std::logic_error naming it.
    void add(const std::string& name, Command command);
    const Command* find(const std::string& name) const;
    // Checks one line's words (a command name and its arguments): false with "unknown command
    // 'NAME'" or the command's own reason.
    bool CheckLine(const std::vector<std::string>& words, const std::string& line, std::string& error) const;

    // The common shapes: no arguments, and exactly `count` words.
    static Check noArguments(std::string message);
    static Check words(size_t count, std::string message);

    // World position of a cell's centre: the BoardCells component of the active object
    // "GameControl" answers.
    static std::optional<engine::Vec3> cellWorldPosition(engine::Scene& scene, int row, int column, std::string& error);
    // Window pixels (origin top-left) of a cell's centre, through the scene's camera.
    static std::optional<engine::Vec2> cellPixel(engine::Scene& scene, engine::Vec2 windowPixels, int row, int column,
                                                 std::string& error);

private:
    std::map<std::string, Command> commands_;
};

// The SECONDS word of a "wait" command at args[at]: 10 when there is none; false with
// "<command> wait: seconds must be above 0 and at most 120" when it is not such a number.
bool waitSeconds(const std::vector<std::string>& args, size_t at, const std::string& command, double& seconds,
                 std::string& error);

// Steps frames until done() holds; false with "<label>: not reached within N s" once `seconds`
// of game time have gone by, or "<label>: the game stalled at frame F" when the loop would
// sleep with nothing to wake it. The bound is game time, not wall time, so a slow or busy
// machine runs the same frames; each frame gives pending network requests a frame's worth of
// real time (stepFrame), so answers come after as many frames as in a window.
bool stepFramesUntil(ScriptActions& a, const std::function<bool()>& done, double seconds, const std::string& label,
                     std::string& error);

}  // namespace engine
