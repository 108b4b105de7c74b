// ScriptRunner.h: drives a run like a person, one command a line:
//   wait N | tap X Y | tapcell R C | drag R1 C1 R2 C2 | press NAME | key NAME |
//   pace fixed|window | screenshot FILE | dump FILE |
//   any command of the given engine::ScriptCommands (solve)
// The built-in commands and the given ones make one table (a name in both is a wiring
// mistake: the constructor throws std::logic_error). Load checks every line against it, name
// and arguments, before the first runs. Blank lines and lines starting with # are skipped.
// Commands that act on the scene (press, tapcell) look it up when their line is reached, after
// the frames before it have run.
//
// Pacing. `fixed` runs a frame every 1/60 s of virtual time whatever happens: `wait N` is N
// frames. `window` runs exactly the frames a window would: `wait N` lasts N/60 s, frames come
// at 1/60 s while anything is going on, and where the window would sleep the virtual clock
// jumps to the next wake-up (a routine's time, a WakeAt, the wait's end, after which the next
// scripted input comes). A wait that meets a sleeping loop with no wake-up before the wait's
// end ends there and is named in stalled(): a game that stops until the player acts shows it.
// In a real window, `window` pacing makes a wait sleep as the idle loop does, so input from
// outside (a test's synthetic clicks) is what wakes it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/ScriptCommands.h"

namespace platform {
class SimClock;
}

namespace app {

class ScriptRunner : private engine::ScriptActions {
public:
    struct Environment {
        engine::App& app;
        std::function<bool(const std::string& file, std::string& error)> screenshot;
        std::function<bool(const std::string& file, std::string& error)> dump;
        // Commands beyond the built-in ones (the board's "solve", ...); may be null.
        const engine::ScriptCommands* commands = nullptr;
        // The virtual clock of a headless run; null in a window (which paces itself): only
        // `fixed` pacing then.
        platform::SimClock* clock = nullptr;
        // Runs one frame as the run does (null: the app's Frame).
        std::function<void()> frame = nullptr;
        // A window's idle wait (until input or at most the seconds), for `window` pacing in a
        // real window; null when there is none.
        std::function<void(double maxSeconds, bool settled)> sleep = nullptr;
    };
    enum class Pace { Fixed, Window };
    explicit ScriptRunner(Environment env);

    // Reads the script's lines; false with "script line N: ..." in error() for a line that
    // names no command or is malformed (wrong number or kind of arguments), and then no line
    // runs.
    bool Load(const std::string& text);

    enum class Step { Frame, Done, Failed };
    // Carries out commands up to the next frame: Frame means that the caller runs one
    // frame now (its input is already injected); Failed leaves the reason in error().
    Step Next();
    const std::string& error() const { return error_; }

    // Window pacing needs the virtual clock or a window to sleep in; false (pace unchanged)
    // without either.
    bool setPace(Pace pace);
    Pace pace() const { return pace_; }
    // The last wait, when it ended early on a stalled loop: "wait 300 (script line 12)";
    // empty when it ran to its end.
    const std::string& stalled() const { return stalled_; }
    // Frame at which that wait stalled, and the seconds from there to the loop's next wake-up
    // (beyond the wait's end; negative: none at all, only input would wake it).
    int64_t stalledAtFrame() const { return stalledFrame_; }
    double stalledNextWake() const { return stalledWake_; }

private:
    struct Line {
        int number;
        std::vector<std::string> words;
    };
    bool execute(const Line& line, std::string& error);
    void addBuiltIns();
    void swipe(engine::Vec2 fromTopLeft, engine::Vec2 toTopLeft);
    bool dragCells(const std::vector<std::pair<int, int>>& cells, std::string& error);
    bool pressObject(const std::string& name, std::string& error);
    engine::App& app() override { return env_.app; }
    void tapPixel(engine::Vec2 topLeftPixel) override;
    bool tapCell(int row, int column, std::string& error) override;
    void pressKey(engine::Key key) override;
    void waitFrames(int frames) override;
    bool stepFrame() override;
    void giveNetworkItsFrame();
    engine::Vec2 toEngine(engine::Vec2 topLeft) const;

    Environment env_;
    engine::ScriptCommands commands_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    // Input for the frames to come; a wait is one entry repeated, so a long wait costs no memory.
    struct Frames {
        std::vector<engine::InputEvent> input;
        int64_t count = 1;
        bool wait = false;
        int line = 0;
        double until = -1;  // window pacing: wall-clock second at which the wait ends
        // Works the input out when its frame comes (a tap on a cell finds the cell where the
        // board shows it then).
        std::function<void(std::vector<engine::InputEvent>&)> prepare = nullptr;
    };
    std::deque<Frames> frames_;
    std::string error_;
    Pace pace_ = Pace::Fixed;
    int currentLine_ = 0;
    std::string stalled_;
    int64_t stalledFrame_ = 0;
    double stalledWake_ = -1;
};

}  // namespace app
