// ScriptRunner.h: drives a run like a person, one command a line:
//   wait N | tap X Y | tapcell R C | drag R1 C1 R2 C2 | press NAME | key NAME |
//   screenshot FILE | dump FILE | any command of the given engine::ScriptCommands (solve)
// Blank lines and lines starting with # are skipped. Commands that act on the scene (press,
// tapcell) look it up when their line is reached, after the frames before it have run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/ScriptCommands.h"

namespace app {

class ScriptRunner : private engine::ScriptActions {
public:
    struct Environment {
        engine::App& app;
        std::function<bool(const std::string& file, std::string& error)> screenshot;
        std::function<bool(const std::string& file, std::string& error)> dump;
        // Commands beyond the built-in ones (the board's "solve", ...); may be null.
        const engine::ScriptCommands* commands = nullptr;
    };
    explicit ScriptRunner(Environment env) : env_(std::move(env)) {}

    // Reads the script's lines; false with "script line N: ..." in error() for a line that
    // is malformed (wrong number or kind of arguments).
    bool Load(const std::string& text);

    enum class Step { Frame, Done, Failed };
    // Carries out commands up to the next frame: Frame means that the caller runs one
    // frame now (its input is already injected); Failed leaves the reason in error().
    Step Next();
    const std::string& error() const { return error_; }

private:
    struct Line {
        int number;
        std::vector<std::string> words;
    };
    bool execute(const Line& line, std::string& error);
    engine::App& app() override { return env_.app; }
    void tapPixel(engine::Vec2 topLeftPixel) override;
    bool tapCell(int row, int column, std::string& error) override;
    void pressKey(engine::Key key) override;
    void waitFrames(int frames) override;
    engine::Vec2 toEngine(engine::Vec2 topLeft) const;

    Environment env_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    // Input for the frames to come; a wait is one entry repeated, so a long wait costs no memory.
    struct Frames {
        std::vector<engine::InputEvent> input;
        int64_t count = 1;
        // Works the input out when its frame comes (a tap on a cell finds the cell where the
        // board shows it then).
        std::function<void(std::vector<engine::InputEvent>&)> prepare = nullptr;
    };
    std::deque<Frames> frames_;
    std::string error_;
};

}  // namespace app
