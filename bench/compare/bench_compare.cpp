// bench_compare.cpp: the game side by side with two yardsticks on this machine, in one run:
//   - Pattern, the nonogram of Debian's sgt-puzzles (a desktop puzzle program of the same kind,
//     run as it ships), on a 15 by 15 puzzle of a fixed seed
//   - the floor, bench/floor/sdl_floor.cpp: the least an SDL2 program in a window costs
// Every round starts each program afresh, in an order shuffled anew, under one virtual X
// display of our own (Xvfb -displayfd, black root), drives it with real X input (xdotool) and
// reads its CPU from the scheduler (/proc/<pid>/task/*/schedstat) before and after the inputs.
// What a window shows is read from the display itself (XGetImage on a few rows across its
// middle): the first picture is the first time those rows hold more than one colour, so a
// window mapped blank and drawn later counts from its drawing, whatever the program logs.
// Two figures are the game's alone: its first frame's own time (from reading that frame's
// events to its picture sent), which only the game's log line "window: first picture (...,
// first frame N ms)" can tell, and its idle CPU with a sound device (SDL's disk driver) once
// its music is switched off in its options (a headless script presses the switch first).
// Prints one Markdown table: median (range) of each figure and the game's ratio to Pattern.
//
//   bench_compare --game EXE --assets DIR --floor EXE [--pattern EXE] [--rounds N]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ProcessFigures.h"

extern char** environ;


namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::spawnWith;

double msSince(Clock::time_point t0, Clock::time_point t1) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int runToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    pid_t pid = spawnWith(args, env);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using bench::cpuSeconds;
using bench::statusValue;

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        sleepMs(5);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;  // ":N"
    VirtualDisplay(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawnWith({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24", "-br", "-nolisten", "tcp"},
                        {});
        close(fds[1]);
        std::string number;
        char ch;
        while (pid > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay() { stop(pid); }
    std::string env() const { return "DISPLAY=" + name; }
};

// Our own connection to the display: finds a program's window and reads what it shows.
class Watcher {
public:
    explicit Watcher(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
    ~Watcher() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool ok() const { return dpy_ != nullptr; }

    // A viewable top-level window whose name holds `name`, or 0.
    Window find(const std::string& name) {
        Window root = DefaultRootWindow(dpy_), parent = 0, *kids = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (!XQueryTree(dpy_, root, &root, &parent, &kids, &n)) return 0;
        for (unsigned i = n; i-- > 0 && !found;) {
            XWindowAttributes at;
            if (!XGetWindowAttributes(dpy_, kids[i], &at) || at.map_state != IsViewable) continue;
            char* title = nullptr;
            if (XFetchName(dpy_, kids[i], &title) && title) {
                if (std::strstr(title, name.c_str())) found = kids[i];
                XFree(title);
            }
        }
        if (kids) XFree(kids);
        return found;
    }

    // Whether the window shows anything but one colour on five rows across its middle.
    bool drawn(Window w) {
        XWindowAttributes at;
        if (!XGetWindowAttributes(dpy_, w, &at) || at.width < 4 || at.height < 4) return false;
        std::optional<unsigned long> first;
        for (int k = 3; k <= 7; ++k) {
            XImage* img = XGetImage(dpy_, w, 0, at.height * k / 10, static_cast<unsigned>(at.width), 1, AllPlanes,
                                    ZPixmap);
            if (!img) return false;
            bool mixed = false;
            for (int x = 0; x < at.width && !mixed; ++x) {
                unsigned long p = XGetPixel(img, x, 0);
                if (!first) first = p;
                mixed = p != *first;
            }
            XDestroyImage(img);
            if (mixed) return true;
        }
        return false;
    }

    // The colour of one pixel of the window (0xRRGGBB), to check a board is where it is expected.
    unsigned long pixel(Window w, int x, int y) {
        XImage* img = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return 0;
        unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
        XDestroyImage(img);
        return p;
    }

private:
    Display* dpy_;
};

struct Point {
    int x, y;
};

// One program in a window, and where on it its inputs go (window coordinates).
struct Windowed {
    std::string label;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string title;
    std::vector<Point> reveal;  // each click changes a cell (and its animation ends before the next)
    Point quiet;                // a place where a click or a move changes nothing; moves go rightwards
    std::optional<unsigned long> revealColour;  // the colour under the first reveal click, when known
    bool logged = false;  // the game: its log gives the first frame's own time
};

// The figures of one windowed run (NaN when not measured).
struct WindowFigures {
    double mappedMs = 0, firstMs = 0, blankMs = 0, peakMiB = 0, revealMs = 0, nothingMs = 0, moveMs = 0,
           idlePercent = 0, firstFrameMs = NAN;
};

// The number after `key` in the first line of `file` that has it, or NaN.
double numberAfter(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(key); at != std::string::npos) return std::atof(line.c_str() + at + key.size());
    return NAN;
}

struct Options {
    std::string game, assets, floor, pattern = "/usr/games/sgt-pattern", label;
    int rounds = 3, headlessRounds = 11, reveals = 10, clicks = 20, moves = 40;
    bool big = true;
};

std::optional<WindowFigures> measureWindow(const VirtualDisplay& x, Watcher& watch, const Windowed& p,
                                           const Options& o) {
    auto data = fs::temp_directory_path() / ("nonogram-compare-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    std::vector<std::string> args = p.args;
    for (auto& a : args)
        if (a == "@DATA") a = data.string();
    std::vector<std::string> env = p.env;
    env.push_back(x.env());
    const fs::path log = data.string() + ".log";
    int logFd = p.logged ? open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    auto start = Clock::now();
    pid_t pid = spawnWith(args, env, logFd);
    if (logFd >= 0) close(logFd);
    WindowFigures f;
    Window w = 0;
    auto deadline = start + std::chrono::seconds(10);
    while (pid > 0 && !(w = watch.find(p.title)) && Clock::now() < deadline) usleep(500);
    f.mappedMs = msSince(start, Clock::now());
    bool shown = false;
    while (w && !(shown = watch.drawn(w)) && Clock::now() < deadline) usleep(500);
    if (!shown) {
        std::fprintf(stderr, "bench_compare: %s never showed a picture\n", p.label.c_str());
        stop(pid);
        fs::remove_all(data);
        return std::nullopt;
    }
    f.firstMs = msSince(start, Clock::now());
    f.blankMs = f.firstMs - f.mappedMs;
    sleepMs(1500);  // past any pop-in of the first picture
    if (p.revealColour && watch.pixel(w, p.reveal[0].x, p.reveal[0].y) != *p.revealColour) {
        std::fprintf(stderr, "bench_compare: %s's board is not where it was expected (%06lx at %d,%d)\n",
                     p.label.c_str(), watch.pixel(w, p.reveal[0].x, p.reveal[0].y), p.reveal[0].x, p.reveal[0].y);
        stop(pid);
        fs::remove_all(data);
        return std::nullopt;
    }
    std::string win = std::to_string(w);
    auto input = [&](Point at, bool click) {
        std::vector<std::string> cmd{"xdotool", "mousemove", "--window", win, std::to_string(at.x),
                                     std::to_string(at.y)};
        if (click) cmd.insert(cmd.end(), {"click", "1"});
        runToEnd(cmd, {x.env()});
    };
    // CPU milliseconds per input: `count` of them, `gapMs` apart, `tailMs` left to finish.
    auto perInput = [&](int count, int gapMs, int tailMs, const std::function<void(int)>& one) {
        double before = cpuSeconds(pid);
        for (int i = 0; i < count; ++i) {
            one(i);
            sleepMs(gapMs);
        }
        sleepMs(tailMs);
        return (cpuSeconds(pid) - before) * 1000 / count;
    };
    input(p.quiet, false);
    sleepMs(200);
    f.moveMs = perInput(o.moves, 15, 200, [&](int i) { input({p.quiet.x + 4 * (i % 20), p.quiet.y}, false); });
    f.nothingMs = perInput(o.clicks, 80, 200, [&](int i) { input({p.quiet.x + 4 * (i % 20), p.quiet.y}, true); });
    int reveals = std::min<int>(o.reveals, static_cast<int>(p.reveal.size()));
    f.revealMs = reveals > 0 ? perInput(reveals, 400, 100, [&](int i) { input(p.reveal[i], true); }) : NAN;
    double before = cpuSeconds(pid);
    sleepMs(1000);
    f.idlePercent = (cpuSeconds(pid) - before) * 100;
    f.peakMiB = statusValue(pid, "VmHWM") / 1024.0;
    stop(pid);
    // The next run's window must not be mistaken for this one's.
    while (watch.find(p.title)) usleep(1000);
    if (p.logged) f.firstFrameMs = numberAfter(log, "first frame ");
    fs::remove(log);
    fs::remove_all(data);
    return f;
}

// The game idle in a window with a sound device (SDL's disk driver, which writes what it plays
// to a file) and the music switched off in its options: the CPU of `seconds` once it settled.
std::optional<double> measureSoundIdle(const VirtualDisplay& x, Watcher& watch, const Options& o, double seconds) {
    auto data = fs::temp_directory_path() / ("nonogram-compare-s-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path script = data.string() + ".script", sound = data.string() + ".raw";
    std::ofstream(script) << "wait 1\npress BtnOption\nwait 1\npress Music\nwait 1\n";
    auto done = [&](std::optional<double> v) {
        fs::remove_all(data);
        fs::remove(script);
        fs::remove(sound);
        return v;
    };
    if (runToEnd({o.game, "--headless", "--start-board", "1", "--assets", o.assets, "--data-dir", data.string(),
                  "--script", script.string()},
                 {}) != 0) {
        std::fprintf(stderr, "bench_compare: the game's options could not be set for the sound run\n");
        return done(std::nullopt);
    }
    pid_t pid = spawnWith({o.game, "--start-board", "1", "--assets", o.assets, "--data-dir", data.string()},
                          {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound.string(), x.env()});
    Window w = 0;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (pid > 0 && !(w = watch.find("Nonogram")) && Clock::now() < deadline) usleep(500);
    while (w && !watch.drawn(w) && Clock::now() < deadline) usleep(500);
    if (!w) {
        stop(pid);
        return done(std::nullopt);
    }
    sleepMs(2000);  // the device opened and the start-up animations ended
    double before = cpuSeconds(pid);
    sleepMs(static_cast<int>(seconds * 1000));
    double percent = (cpuSeconds(pid) - before) * 100 / seconds;
    stop(pid);
    while (watch.find("Nonogram")) usleep(1000);
    return done(percent);
}

struct HeadlessFigures {
    double wallMs = 0, peakMiB = 0, cpuMs = 0;
};

std::optional<HeadlessFigures> measureHeadless(std::vector<std::string> args, const std::vector<std::string>& env,
                                               const std::string& shot) {
    auto data = fs::temp_directory_path() / ("nonogram-compare-h-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    fs::remove(shot);
    for (auto& a : args)
        if (a == "@DATA") a = data.string();
    auto start = Clock::now();
    pid_t pid = spawnWith(args, env);
    int status = 0;
    rusage use{};
    if (pid <= 0 || wait4(pid, &status, 0, &use) != pid) return std::nullopt;
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    HeadlessFigures f{msSince(start, Clock::now()), use.ru_maxrss / 1024.0, ms(use.ru_utime) + ms(use.ru_stime)};
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(shot) && fs::file_size(shot) > 0;
    fs::remove_all(data);
    fs::remove(shot);
    if (!ok) return std::nullopt;
    return f;
}

// Figures by row name, then by program, one value per round.
using Table = std::map<std::string, std::map<std::string, std::vector<double>>>;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? NAN : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string num(double v) {
    char b[32];
    double a = std::fabs(v);
    std::snprintf(b, sizeof b, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : a >= 1 ? "%.2f" : "%.3f", v);
    return b;
}

std::string cell(const std::vector<double>& v, const std::string& unit) {
    if (v.empty()) return "";
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return num(median(v)) + " (" + num(*lo) + "-" + num(*hi) + ")" + unit;
}

std::string firstLine(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return line.substr(line.find(':') + 2);
    return "?";
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    char s[64];
    std::snprintf(s, sizeof s, "%.2f / %.2f / %.2f", a, b, c);
    return s;
}

// The game's window at 540 by 960 (and 3840 by 2160) on its first Easy board: the third row
// from the bottom (clue 10) is filled, so a click on any of its ten cells reveals one. A click on
// a cell that is not filled is a mistake, whose overlay animates for a second: it would be
// measured instead, silently, if the board's place in the window moved.
std::vector<Point> rowOf(int x0, int pitch, int y, int n) {
    std::vector<Point> v;
    for (int c = 0; c < n; ++c) v.push_back({x0 + pitch * c, y});
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--game") o.game = v;
        else if (k == "--assets") o.assets = v;
        else if (k == "--floor") o.floor = v;
        else if (k == "--pattern") o.pattern = v;
        else if (k == "--rounds") o.rounds = std::max(1, std::stoi(v));
        else if (k == "--headless-rounds") o.headlessRounds = std::max(1, std::stoi(v));
        else if (k == "--label") o.label = v;
        else if (k == "--big") o.big = v != "0";
        else {
            std::fprintf(stderr, "bench_compare: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (o.game.empty() || o.assets.empty() || o.floor.empty()) {
        std::fprintf(stderr, "usage: bench_compare --game EXE --assets DIR --floor EXE [--pattern EXE] [--rounds N]\n");
        return 2;
    }
    for (const std::string& tool : {std::string("/usr/bin/Xvfb"), std::string("/usr/bin/xdotool"), o.pattern})
        if (!fs::exists(tool)) {
            std::fprintf(stderr, "bench_compare: %s is missing (scripts/deps/bench.txt lists what it needs)\n",
                         tool.c_str());
            return 2;
        }
    const std::string seed = "15x15#1337";
    const std::string load0 = loadAverage();
    VirtualDisplay x(3840, 2160);
    if (x.name.empty()) {
        std::fprintf(stderr, "bench_compare: Xvfb did not start\n");
        return 1;
    }
    Watcher watch(x.name);
    if (!watch.ok()) {
        std::fprintf(stderr, "bench_compare: cannot open %s\n", x.name.c_str());
        return 1;
    }
    // No sound device for any of them: the game's mixer would be the only one with a thread.
    const std::vector<std::string> quiet{"SDL_AUDIODRIVER=none"};
    Windowed game{"game", {o.game, "--start-board", "1", "--assets", o.assets, "--data-dir", "@DATA", "--log"}, quiet,
                  "Nonogram", rowOf(121, 42, 576, 10), {20, 740}, std::nullopt, true};
    // Pattern's 15 by 15 board at its own size on this screen (528 by 553): cells of 24 pixels
    // from (150, 176), grey until clicked; its top-left corner above the clues holds nothing.
    Windowed pattern{"Pattern", {o.pattern, seed}, {}, "Pattern", rowOf(162, 24, 188, 15), {20, 70}, 0x808080};
    Windowed floor{"floor", {o.floor}, {}, "SDL floor", rowOf(40, 30, 480, 10), {20, 40}, std::nullopt};
    Windowed game4k = game;
    game4k.label = "game 4K";
    game4k.args.insert(game4k.args.end(), {"--window", "3840x2160"});
    game4k.reveal = rowOf(1234, 150, 1727, 10);
    game4k.quiet = {300, 1200};
    Windowed floor4k = floor;
    floor4k.label = "floor 4K";
    floor4k.args.insert(floor4k.args.end(), {"--window", "3840x2160"});
    floor4k.reveal = rowOf(1000, 120, 1000, 10);

    std::random_device rd;
    unsigned shuffleSeed = rd();
    std::mt19937 rng(shuffleSeed);
    Table t;
    auto note = [&](const std::string& row, const std::string& who, double v) { t[row][who].push_back(v); };
    std::fprintf(stderr, "bench_compare: %d window rounds on %s (order shuffled, seed %u)\n", o.rounds,
                 x.name.c_str(), shuffleSeed);
    for (int round = 0; round < o.rounds; ++round) {
        std::vector<const Windowed*> order{&game, &pattern, &floor};
        if (o.big) order.insert(order.end(), {&game4k, &floor4k});
        std::shuffle(order.begin(), order.end(), rng);
        for (const Windowed* p : order) {
            auto f = measureWindow(x, watch, *p, o);
            if (!f) return 1;
            std::string who = p->label;
            bool big = who.find("4K") != std::string::npos;
            if (big) who = who.substr(0, who.size() - 3);
            std::string pre = big ? "4K window: " : "";
            note(pre + "exec to first picture", who, f->firstMs);
            note(pre + "window shown blank (mapped to first picture)", who, f->blankMs);
            note(pre + "peak RSS in a window", who, f->peakMiB);
            note(pre + "CPU per revealing click", who, f->revealMs);
            if (!std::isnan(f->firstFrameMs)) note(pre + "first frame after launch (its own work)", who, f->firstFrameMs);
            if (!big) {
                note("CPU per click that changes nothing", who, f->nothingMs);
                note("CPU per pointer move", who, f->moveMs);
                note("idle CPU after the inputs", who, f->idlePercent);
            }
            std::fprintf(stderr, "  round %d %-8s first %.0f ms, reveal %.3f ms, nothing %.3f ms, move %.3f ms, %.1f MiB\n",
                         round + 1, p->label.c_str(), f->firstMs, f->revealMs, f->nothingMs, f->moveMs, f->peakMiB);
        }
    }
    for (int round = 0; round < o.rounds; ++round) {
        auto idle = measureSoundIdle(x, watch, o, 3.0);
        if (!idle) {
            std::fprintf(stderr, "bench_compare: the game's sound run failed\n");
            return 1;
        }
        note("idle CPU with a sound device, music off (SDL disk driver)", "game", *idle);
        std::fprintf(stderr, "  round %d sound idle %.3f %%\n", round + 1, *idle);
    }
    const std::string shot = (fs::temp_directory_path() / ("nonogram-compare-" + std::to_string(getpid()))).string();
    struct Headless {
        std::string who;
        std::vector<std::string> args, env;
        std::string shot;
    };
    std::vector<Headless> headless{
        {"game",
         {o.game, "--headless", "--frames", "1", "--start-board", "1", "--screenshot", shot + ".png", "--assets",
          o.assets, "--data-dir", "@DATA"},
         {},
         shot + ".png"},
        {"Pattern", {o.pattern, "--screenshot", shot + "-p.png", seed}, {}, shot + "-p.png"},
        {"floor", {o.floor, "--screenshot", shot + ".bmp"}, {}, shot + ".bmp"},
    };
    for (int round = 0; round < o.headlessRounds; ++round) {
        std::shuffle(headless.begin(), headless.end(), rng);
        for (const Headless& h : headless) {
            auto f = measureHeadless(h.args, h.env, h.shot);
            if (!f) {
                std::fprintf(stderr, "bench_compare: %s's headless screenshot failed\n", h.who.c_str());
                return 1;
            }
            note("headless exec to exit with a screenshot", h.who, f->wallMs);
            note("headless CPU (user + system) to exit with a screenshot", h.who, f->cpuMs);
            note("peak RSS headless", h.who, f->peakMiB);
        }
    }

    utsname u{};
    uname(&u);
    std::printf("Machine: %s, %ld cores, %s %s; load average %s before, %s after; Xvfb 3840x2160, "
                "SDL_AUDIODRIVER=none (but for the sound row); %d window rounds and %d headless rounds, each program afresh, "
                "in random order%s%s.\n\n",
                firstLine("/proc/cpuinfo", "model name").c_str(), sysconf(_SC_NPROCESSORS_ONLN), u.sysname, u.release,
                load0.c_str(), loadAverage().c_str(), o.rounds, o.headlessRounds, o.label.empty() ? "" : "; ",
                o.label.c_str());
    std::printf("| metric | game | Pattern | floor | game/Pattern | game/floor |\n|---|---|---|---|---|---|\n");
    const std::vector<std::pair<std::string, std::string>> rows{
        {"CPU per revealing click", " ms"},
        {"CPU per click that changes nothing", " ms"},
        {"CPU per pointer move", " ms"},
        {"idle CPU after the inputs", " %"},
        {"idle CPU with a sound device, music off (SDL disk driver)", " %"},
        {"exec to first picture", " ms"},
        {"first frame after launch (its own work)", " ms"},
        {"window shown blank (mapped to first picture)", " ms"},
        {"headless exec to exit with a screenshot", " ms"},
        {"headless CPU (user + system) to exit with a screenshot", " ms"},
        {"peak RSS in a window", " MiB"},
        {"peak RSS headless", " MiB"},
        {"4K window: exec to first picture", " ms"},
        {"4K window: first frame after launch (its own work)", " ms"},
        {"4K window: window shown blank (mapped to first picture)", " ms"},
        {"4K window: CPU per revealing click", " ms"},
        {"4K window: peak RSS in a window", " MiB"},
    };
    for (const auto& [row, unit] : rows) {
        auto& r = t[row];
        auto ratio = [&](const std::string& other) -> std::string {
            if (r["game"].empty() || r[other].empty() || row.find("idle") != std::string::npos) return "";
            double d = median(r[other]);
            if (d <= 0) return "";
            // Pair by pair when both ran in every round, else the medians alone.
            std::string s = num(median(r["game"]) / d);
            if (r["game"].size() == r[other].size()) {
                std::vector<double> q;
                for (size_t i = 0; i < r["game"].size(); ++i)
                    if (r[other][i] > 0) q.push_back(r["game"][i] / r[other][i]);
                if (!q.empty()) {
                    auto [lo, hi] = std::minmax_element(q.begin(), q.end());
                    s += " (" + num(*lo) + "-" + num(*hi) + ")";
                }
            }
            return s;
        };
        std::printf("| %s | %s | %s | %s | %s | %s |\n", row.c_str(), cell(r["game"], unit).c_str(),
                    cell(r["Pattern"], unit).c_str(), cell(r["floor"], unit).c_str(), ratio("Pattern").c_str(),
                    ratio("floor").c_str());
    }
    return 0;
}
