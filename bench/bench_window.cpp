// bench_window.cpp: the game as a whole process in a window under a virtual X display (Xvfb,
// its own display number from -displayfd), driven by real X input (xdotool):
//   - exec to the first picture and to the picture settling, from the window's own log lines;
//     between the two runs the board's own pop-in (three hearts 0.06 s apart, 0.4 s each:
//     0.52 s), so settled_after_first_ms is to be read against that
//   - peak resident memory and threads once settled
//   - CPU of the game per click that reveals a cell, per pointer move that changes nothing,
//     and while idle (from /proc/<pid>/stat)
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t spawnWith(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd) {
    std::vector<std::string> a = args, e = env;
    for (char** p = environ; *p; ++p)
        if (std::string(*p).rfind("DISPLAY=", 0) != 0) e.push_back(*p);
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    for (auto& s : e) envp.push_back(s.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
        posix_spawn_file_actions_adddup2(&fa, outFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

int run(const std::vector<std::string>& args, const std::string& display) {
    pid_t pid = spawnWith(args, {display}, -1);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CPU seconds of a live process, summed over its threads (the scheduler's nanosecond count,
// finer than the 10 ms ticks of /proc/<pid>/stat).
double cpuSeconds(pid_t pid) {
    double ns = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu) ns += onCpu;
    }
    return ns / 1e9;
}

double statusValue(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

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

void BM_WindowFirstPictureAndCpuPerInput(benchmark::State& state) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) {
        state.SkipWithError("Xvfb or xdotool not installed");
        return;
    }
    VirtualDisplay x;
    if (x.env.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    double firstMs = 0, settledMs = 0, afterFirstMs = 0, peakMiB = 0, threads = 0, clickMs = 0, moveMs = 0,
           idlePercent = 0;
    for (auto _ : state) {
        auto data = fs::temp_directory_path() / ("nonogram-bench-window-" + std::to_string(getpid()));
        fs::remove_all(data);
        int out[2];
        if (pipe(out) != 0) break;
        auto start = Clock::now();
        pid_t game = spawnWith(
            {NONOGRAM_EXE, "--log", "--start-board", "1", "--assets", NONOGRAM_ASSETS_DIR, "--data-dir", data.string()},
            {x.env, "SDL_AUDIODRIVER=none"}, out[1]);
        close(out[1]);
        std::string seen;
        Clock::time_point first, settled;
        bool ok = game > 0 && waitForLine(out[0], seen, "window: first picture", first) &&
                  waitForLine(out[0], seen, "window: picture settled", settled);
        if (ok) {
            firstMs += std::chrono::duration<double, std::milli>(first - start).count();
            settledMs += std::chrono::duration<double, std::milli>(settled - start).count();
            afterFirstMs += std::chrono::duration<double, std::milli>(settled - first).count();
            settleFor(300);
            peakMiB += statusValue(game, "VmHWM") / 1024.0;
            threads += statusValue(game, "Threads");
            // The window is at the screen's top-left corner or centred: find it by name.
            std::string window;
            {
                int wp[2];
                if (pipe(wp) != 0) break;
                pid_t s =
                    spawnWith({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Nonogram"}, {x.env}, wp[1]);
                close(wp[1]);
                char buf[256];
                ssize_t n;
                while ((n = read(wp[0], buf, sizeof buf)) > 0) window.append(buf, static_cast<size_t>(n));
                close(wp[0]);
                waitpid(s, nullptr, 0);
                window = window.substr(0, window.find('\n'));
            }
            // Moves over the margin below the board: nothing there reacts to a hovering pointer.
            const int kMoves = 20;
            double before = cpuSeconds(game);
            for (int i = 0; i < kMoves; ++i) {
                run({"xdotool", "mousemove", "--window", window, std::to_string(20 + 10 * i), "740"}, x.env);
                settleFor(20);
            }
            settleFor(200);
            moveMs += (cpuSeconds(game) - before) * 1000 / kMoves;
            // Clicks on the filled row: each reveals a cell.
            const int kClicks = 10;
            before = cpuSeconds(game);
            for (int c = 0; c < kClicks; ++c) {
                run({"xdotool", "mousemove", "--window", window, std::to_string(117 + 44 * c), "647", "click", "1"},
                    x.env);
                settleFor(400);  // each reveal's animation ends before the next click
            }
            clickMs += (cpuSeconds(game) - before) * 1000 / kClicks;
            before = cpuSeconds(game);
            settleFor(2000);
            idlePercent += (cpuSeconds(game) - before) / 2.0 * 100;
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
        if (!ok) {
            state.SkipWithError("the window never showed its first picture or never settled");
            break;
        }
    }
    double n = static_cast<double>(state.iterations());
    state.counters["first_picture_ms"] = firstMs / n;
    state.counters["settled_ms"] = settledMs / n;
    state.counters["settled_after_first_ms"] = afterFirstMs / n;
    state.counters["peak_MiB"] = peakMiB / n;
    state.counters["threads"] = threads / n;
    state.counters["cpu_ms_per_reveal_click"] = clickMs / n;
    state.counters["cpu_ms_per_idle_move"] = moveMs / n;
    state.counters["idle_cpu_percent"] = idlePercent / n;
}
#ifdef NONOGRAM_EXE
BENCHMARK(BM_WindowFirstPictureAndCpuPerInput)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
