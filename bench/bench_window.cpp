// bench_window.cpp: the game as a whole process in a window under a virtual X display (Xvfb,
// its own display number from -displayfd), driven by real X input (xdotool):
//   - exec to the first picture and to the picture settling, from the window's own log lines;
//     between the two runs the board's own pop-in (three hearts 0.06 s apart, 0.4 s each:
//     0.52 s), so settled_after_first_ms is to be read against that
//   - peak resident memory and threads once settled
//   - CPU of the game per click that reveals a cell, per click and per pointer move that
//     change nothing, and while idle (from /proc/<pid>/task/*/schedstat)
//   - the same for a minimal SDL2 program (floor/sdl_floor.cpp) under the same inputs, in the
//     same run: this machine's yardstick, as its speed varies from machine to machine
// Skipped when Xvfb or xdotool is missing. The first Easy board of a fresh player at 540 by
// 960 has its second row from the bottom filled: those are the cells clicked.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProcessFigures.h"

extern char** environ;


namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::spawnWith;

int run(const std::vector<std::string>& args, const std::string& display) {
    pid_t pid = spawnWith(args, {display}, -1);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using bench::cpuSeconds;
using bench::statusValue;

struct VirtualDisplay {
    pid_t pid = -1;
    std::string env;  // "DISPLAY=:N"
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawnWith(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1100x24", "-nolisten", "tcp"}, {}, -1);
        close(fds[1]);
        std::string number;
        char ch;
        while (pid > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (!number.empty()) env = "DISPLAY=:" + number;
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Reads the game's output until a line holding `text` arrives; the time it arrived at.
bool waitForLine(int fd, std::string& seen, const std::string& text, Clock::time_point& at) {
    char buf[4096];
    while (seen.find(text) == std::string::npos) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
    at = Clock::now();
    return true;
}

void settleFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// What one program is asked to do, and what it cost.
struct Program {
    std::vector<std::string> args;  // {exe, ...}; the run's data directory is appended
    std::string windowName;
};

struct Figures {
    double firstMs = 0, settledMs = 0, afterFirstMs = 0, peakMiB = 0, threads = 0, clickMs = 0, nothingClickMs = 0,
           moveMs = 0, idlePercent = 0;
};

std::string windowOf(const VirtualDisplay& x, const std::string& name) {
    std::string window;
    int wp[2];
    if (pipe(wp) != 0) return window;
    pid_t s = spawnWith({"xdotool", "search", "--sync", "--onlyvisible", "--name", name}, {x.env}, wp[1]);
    close(wp[1]);
    char buf[256];
    ssize_t n;
    while ((n = read(wp[0], buf, sizeof buf)) > 0) window.append(buf, static_cast<size_t>(n));
    close(wp[0]);
    waitpid(s, nullptr, 0);
    return window.substr(0, window.find('\n'));
}

// One start of the program, adding its figures to `sum`; false when it never settled.
bool measureOnce(const VirtualDisplay& x, const Program& program, Figures& sum) {
    auto data = fs::temp_directory_path() / ("nonogram-bench-window-" + std::to_string(getpid()));
    fs::remove_all(data);
    int out[2];
    if (pipe(out) != 0) return false;
    std::vector<std::string> args = program.args;
    args.insert(args.end(), {"--data-dir", data.string()});
    auto start = Clock::now();
    pid_t game = spawnWith(args, {x.env, "SDL_AUDIODRIVER=none"}, out[1]);
    close(out[1]);
    std::string seen;
    Clock::time_point first, settled;
    bool ok = game > 0 && waitForLine(out[0], seen, "window: first picture", first) &&
              waitForLine(out[0], seen, "window: picture settled", settled);
    if (ok) {
        sum.firstMs += std::chrono::duration<double, std::milli>(first - start).count();
        sum.settledMs += std::chrono::duration<double, std::milli>(settled - start).count();
        sum.afterFirstMs += std::chrono::duration<double, std::milli>(settled - first).count();
        settleFor(300);
        sum.peakMiB += statusValue(game, "VmHWM") / 1024.0;
        sum.threads += statusValue(game, "Threads");
        // The window is at the screen's top-left corner or centred: find it by name.
        std::string window = windowOf(x, program.windowName);
        auto moveTo = [&](int px, int py, bool click) {
            std::vector<std::string> cmd{"xdotool", "mousemove", "--window", window, std::to_string(px),
                                         std::to_string(py)};
            if (click) cmd.insert(cmd.end(), {"click", "1"});
            run(cmd, x.env);
        };
        // CPU milliseconds per input: `count` of them, `gapMs` apart, `tailMs` left to finish.
        auto cpuPerInput = [&](int count, int gapMs, int tailMs, auto input) {
            double before = cpuSeconds(game);
            for (int i = 0; i < count; ++i) {
                input(i);
                settleFor(gapMs);
            }
            settleFor(tailMs);
            return (cpuSeconds(game) - before) * 1000 / count;
        };
        // Moves over the margin below the board: nothing there reacts to a hovering pointer.
        sum.moveMs += cpuPerInput(20, 20, 200, [&](int i) { moveTo(20 + 10 * i, 740, false); });
        // Clicks in that margin: a press and a release that change nothing.
        sum.nothingClickMs += cpuPerInput(10, 100, 200, [&](int i) { moveTo(20 + 10 * i, 740, true); });
        // Clicks on the filled row: each reveals a cell, and its animation ends before the next.
        sum.clickMs += cpuPerInput(10, 400, 0, [&](int c) { moveTo(117 + 44 * c, 647, true); });
        double before = cpuSeconds(game);
        settleFor(2000);
        sum.idlePercent += (cpuSeconds(game) - before) / 2.0 * 100;
    }
    if (game > 0) {
        kill(game, SIGTERM);
        char buf[4096];
        while (read(out[0], buf, sizeof buf) > 0) {
        }
        waitpid(game, nullptr, 0);
    }
    close(out[0]);
    fs::remove_all(data);
    return ok;
}

void measureWindow(benchmark::State& state, const Program& program) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) {
        state.SkipWithError("Xvfb or xdotool not installed");
        return;
    }
    VirtualDisplay x;
    if (x.env.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    Figures sum;
    for (auto _ : state) {
        if (!measureOnce(x, program, sum)) {
            state.SkipWithError("the window never showed its first picture or never settled");
            return;
        }
    }
    double n = static_cast<double>(state.iterations());
    state.counters["first_picture_ms"] = sum.firstMs / n;
    state.counters["settled_ms"] = sum.settledMs / n;
    state.counters["settled_after_first_ms"] = sum.afterFirstMs / n;
    state.counters["peak_MiB"] = sum.peakMiB / n;
    state.counters["threads"] = sum.threads / n;
    state.counters["cpu_ms_per_reveal_click"] = sum.clickMs / n;
    state.counters["cpu_ms_per_click_changing_nothing"] = sum.nothingClickMs / n;
    state.counters["cpu_ms_per_idle_move"] = sum.moveMs / n;
    state.counters["idle_cpu_percent"] = sum.idlePercent / n;
}

#ifdef NONOGRAM_EXE
void BM_WindowFirstPictureAndCpuPerInput(benchmark::State& state) {
    measureWindow(state, {{NONOGRAM_EXE, "--log", "--start-board", "1", "--assets", NONOGRAM_ASSETS_DIR}, "Nonogram"});
}
BENCHMARK(BM_WindowFirstPictureAndCpuPerInput)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

#ifdef SDL_FLOOR_EXE
// The same inputs to the least an SDL2 program in a window costs (a whole redraw on each
// press and release, nothing on a move): the machine's own yardstick for the figures above.
void BM_WindowMinimalSdlProgram(benchmark::State& state) {
    measureWindow(state, {{SDL_FLOOR_EXE}, "SDL floor"});
}
BENCHMARK(BM_WindowMinimalSdlProgram)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
