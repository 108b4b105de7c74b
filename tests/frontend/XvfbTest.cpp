// XvfbTest.cpp: the real window under a virtual X display: it opens on a board, a synthetic
// mouse click (xdotool) reaches the in-game screen's cross-mode button and a drag the board;
// what the display shows after partial redraws is what the front end drew.
#include <unistd.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <thread>

#include "FrontendFixture.h"
#include "support/GameRun.h"
#include "engine/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "game/BoardStarter.h"
#include "backends/sdl/SdlFrontEnd.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace frontend_test;

pid_t spawn(const std::vector<std::string>& args, const fs::path& output, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits (without a time limit of its own: ctest's bounds the run) until `file` holds `text`
// or the process has ended.
bool waitForText(const fs::path& file, const std::string& text, pid_t pid) {
    for (;;) {
        if (readText(file).find(text) != std::string::npos) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Xvfb on a display number of its own (it writes the number to a pipe once it accepts clients).
struct VirtualDisplay {
    pid_t pid = -1;
    std::string number;
    explicit VirtualDisplay(const TempDir& dir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1100x24", "-nolisten", "tcp"},
                    dir / "xvfb.txt", {});
        close(fds[1]);
        char ch;
        while (pid > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
    }
    ~VirtualDisplay() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitFor(pid);
    }
    std::string env() const { return "DISPLAY=:" + number; }
};

TEST(Window, OpensUnderAVirtualDisplayAClickReachesTheButtonAndADragTheBoard) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool not installed";
    TempDir dir;
    VirtualDisplay x(dir);
    ASSERT_FALSE(x.number.empty()) << readText(dir / "xvfb.txt");
    std::string display = x.env();

    pid_t game = spawn({NONOGRAM_EXE, "--start-board", "1", "--log", "--assets", NONOGRAM_ASSETS_DIR, "--data-dir",
                        (dir / "data").string(), "--dump", (dir / "dump.json").string()},
                       dir / "game.txt", {display, "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(game, 0);

    pid_t search =
        spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Nonogram"}, dir / "window.txt", {display});
    ASSERT_EQ(waitFor(search), 0) << readText(dir / "game.txt");
    std::string window = readText(dir / "window.txt");
    window = window.substr(0, window.find('\n'));

    SceneHarness h(540, 960);
    h.scene->LoadScene("scenes/main");
    ASSERT_TRUE(BoardStarter::StartNewBoard(*h.scene, 1));
    h.frame();
    engine::Rect button = engine::UiLayout::PixelRect(*h.scene->Find("BtnClose"), h.screen.size());
    engine::Vec2 c = button.center();
    pid_t click = spawn({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(static_cast<int>(c.x)),
                         std::to_string(static_cast<int>(960 - c.y)), "click", "1"},
                        dir / "click.txt", {display});
    EXPECT_EQ(waitFor(click), 0) << readText(dir / "click.txt");

    // The button's click is the run's first sound, and the first sound sets up the effects path.
    EXPECT_TRUE(waitForText(dir / "game.txt", "An instance of LowLatencyAudioManager is needed", game))
        << readText(dir / "game.txt");
    // Now in cross mode, a drag over the first three cells of the top row (empty in this
    // puzzle): the pointer's motion with the button down reaches the board.
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(waitFor(spawn(args, dir / "drag.txt", {display})), 0) << readText(dir / "drag.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a frame or more between steps
    };
    xdo({"mousemove", "--sync", "--window", window, "117", "295", "mousedown", "1"});
    xdo({"mousemove", "--sync", "--window", window, "161", "295"});
    xdo({"mousemove", "--sync", "--window", window, "205", "295"});
    xdo({"mouseup", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the last events are in before the quit
    kill(game, SIGTERM);                                   // SDL turns it into a window-close request
    EXPECT_EQ(waitFor(game), 0) << readText(dir / "game.txt");
    auto dump = nlohmann::json::parse(readText(dir / "dump.json"), nullptr, false);
    ASSERT_TRUE(dump.is_object()) << readText(dir / "game.txt");
    EXPECT_TRUE(dump["dialogs"].get<std::vector<std::string>>() == std::vector<std::string>{"UIGame"})
        << dump["dialogs"];
    auto top = dump["board"]["type"].back();  // rows bottom first; 1 is a cross
    EXPECT_TRUE(top[0] == 1 && top[1] == 1 && top[2] == 1 && top[3] == 0) << top;
}

// A game in a real window, set up by a script that ends in a long wait paced like the window
// (so the loop sleeps as a player's would), then played with real clicks alone.
class WindowGame {
public:
    WindowGame(const TempDir& dir, const VirtualDisplay& x, std::vector<std::string> extra, const std::string& setup)
        : dir_(dir), display_(x.env()) {
        writeText(dir / "window-script.txt", setup + "dump " + (dir / "board.json").string() + "\nwait 1000000000\n");
        std::vector<std::string> args{NONOGRAM_EXE,  "--log",   "--assets",     NONOGRAM_ASSETS_DIR,
                                      "--data-dir",  (dir / "data").string(),   "--host",
                                      "http://127.0.0.1:9",     "--pace",       "window",
                                      "--script",    (dir / "window-script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = spawn(args, dir / "game.txt", {display_, "SDL_AUDIODRIVER=dummy"});
        pid_t search =
            spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Nonogram"}, dir / "window.txt", {display_});
        if (waitFor(search) != 0) return;
        window_ = readText(dir / "window.txt");
        window_ = window_.substr(0, window_.find('\n'));
        // The script's dump: the board and where its cells are in the window.
        while (!board_.is_object()) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            board_ = nlohmann::json::parse(readText(dir / "board.json"), nullptr, false);
            if (!board_.is_object()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~WindowGame() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitFor(pid_);
    }
    bool ok() const { return pid_ > 0 && !window_.empty() && board_.is_object(); }
    const nlohmann::json& board() const { return board_; }
    std::string output() const { return readText(dir_ / "game.txt"); }

    // Clicks at window pixels, one after another as a quick player would.
    bool click(const std::vector<std::pair<int, int>>& points) {
        std::vector<std::string> args{"xdotool"};
        for (auto [x, y] : points)
            args.insert(args.end(), {"mousemove", "--sync", "--window", window_, std::to_string(x), std::to_string(y),
                                     "click", "1", "sleep", "0.05"});
        return waitFor(spawn(args, dir_ / "click.txt", {display_})) == 0;
    }
    // Whether the game's output shows `text` within `seconds` (the game gets no input meanwhile).
    bool shows(const std::string& text, double seconds) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return output().find(text) != std::string::npos;
    }

private:
    const TempDir& dir_;
    std::string display_;
    pid_t pid_ = -1;
    std::string window_;
    nlohmann::json board_;
};


// A solved board's level-complete screen opens by itself: after the last tap the player gives
// no further input. The screen's opening is told by the rating check it runs once open.
TEST(Window, ASolvedBoardOpensTheLevelCompleteScreenWithoutFurtherInput) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool not installed";
    // The hint button's place on a board screen, from the layout.
    SceneHarness h(540, 960);
    h.scene->LoadScene("scenes/main");
    ASSERT_TRUE(BoardStarter::StartNewBoard(*h.scene, 0));
    h.frame();
    engine::Vec2 hint = engine::UiLayout::PixelRect(*h.scene->Find("BtnPromot"), h.screen.size()).center();
    const std::pair<int, int> hintButton{static_cast<int>(hint.x), static_cast<int>(960 - hint.y)};

    struct Case {
        const char* name;
        bool fromHome;       // a player past the tutorial, who opens today's daily from home
        bool lastByHint;     // the last cell is revealed by the hint
    } cases[] = {{"a 5x5 board", false, false}, {"today's daily", true, false}, {"a hint as the last move", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.fromHome) {
            writeText(dir / "tutorial.txt", "wait 200\n" + gamerun::tutorialScript());
            auto r = runGame({"--headless", "--pace", "window", "--assets", NONOGRAM_ASSETS_DIR, "--data-dir",
                              (dir / "data").string(), "--host", "http://127.0.0.1:9", "--script",
                              (dir / "tutorial.txt").string()},
                             dir / "tutorial-out.txt");
            ASSERT_EQ(r.exitCode, 0) << r.out;
        }
        VirtualDisplay x(dir);
        ASSERT_FALSE(x.number.empty()) << readText(dir / "xvfb.txt");
        WindowGame game(dir, x, c.fromHome ? std::vector<std::string>{} : std::vector<std::string>{"--start-board", "0"},
                        c.fromHome ? "wait 200\npress Canvas/UIHome/DailyBtnPlay\nwait 60\n" : "wait 30\n");
        ASSERT_TRUE(game.ok()) << game.output();
        const nlohmann::json& d = game.board();
        EXPECT_EQ(d["board"]["Diff"], c.fromHome ? 4 : 0);
        std::vector<std::pair<int, int>> taps;
        for (auto [r, col] : gamerun::openCells(d["board"], 2))
            taps.push_back({d["cellPixels"][r][col][0].get<int>(), d["cellPixels"][r][col][1].get<int>()});
        ASSERT_FALSE(taps.empty());
        if (c.lastByHint) taps.insert(taps.end() - 1, hintButton);
        ASSERT_FALSE(game.shows("RateController", 0)) << "no level-complete screen before the board is solved";
        ASSERT_TRUE(game.click(taps));
        EXPECT_TRUE(game.shows("RateController", 3.0)) << "the level-complete screen did not open within 3 s of the "
                                                          "last tap\n"
                                                       << game.output();
    }
}

// The window's pixels as the display holds them, read over a connection of our own.
std::vector<uint32_t> displayed(Display* d, Window w, int width, int height) {
    std::vector<uint32_t> out;
    XImage* img =
        XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff);
    XDestroyImage(img);
    return out;
}

// The front end's own picture as 0xRRGGBB values, top row first.
std::vector<uint32_t> drawn(platform::SdlFrontEnd& fe) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::vector<uint32_t> out;
    if (!fe.ReadPixels(w, h, rgba)) return out;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.push_back(static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
    return out;
}

TEST(Window, TheDisplayShowsWhatPartialRedrawsDrew) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb not installed";
    TempDir dir;
    VirtualDisplay x(dir);
    ASSERT_FALSE(x.number.empty()) << readText(dir / "xvfb.txt");
    std::string name = ":" + x.number;
    setenv("DISPLAY", name.c_str(), 1);
    SceneHarness h(300, 200);
    platform::SdlFrontEndOptions o;
    o.width = 300;
    o.height = 200;
    o.title = "partial-redraw-check";
    o.renderer = "software";
    o.assetsDir = NONOGRAM_ASSETS_DIR;
    o.resources = &h.resources;
    unsetenv("XCOMPOSEFILE");
    auto fe = std::make_unique<platform::SdlFrontEnd>(o);
    // The empty compose table asked for while the video starts is not left for what the game
    // starts later (a browser it opens).
    EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
    engine::FrameDrawing drawing;
    auto* canvas = h.scene->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->referenceResolution = {300, 200};
    auto image = [&](engine::Vec2 size, engine::Vec3 at, engine::Color c, const char* sprite) {
        auto* obj = h.scene->CreateObject("I", canvas);
        obj->rect.sizeDelta = size;
        obj->localPosition = at;
        auto* i = obj->AddComponent<engine::Image>();
        i->color = c;
        i->sprite = sprite;
        return i;
    };
    image({180, 120}, {-40, 10, 0}, {0.2f, 0.5f, 0.9f, 1}, "rounded:0.3");
    image({60, 60}, {70, -30, 0}, {1, 1, 1, 1}, "life_heart");
    auto* spot = image({24, 24}, {0, 0, 0}, {1, 0.2f, 0.1f, 0.7f}, "");

    Display* d = XOpenDisplay(name.c_str());
    ASSERT_NE(d, nullptr);
    Window root = DefaultRootWindow(d), win = 0;
    // The window is the root's child that carries the title.
    for (int tries = 0; tries < 200 && !win; ++tries) {
        std::vector<engine::InputEvent> events;
        fe->PollEvents(events);
        h.frame();
        drawing.Render(*h.scene, *fe);
        Window r, p, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(d, root, &r, &p, &kids, &n);
        for (unsigned i = 0; i < n && !win; ++i) {
            char* title = nullptr;
            if (XFetchName(d, kids[i], &title) && title && std::string(title) == o.title) win = kids[i];
            if (title) XFree(title);
        }
        if (kids) XFree(kids);
    }
    ASSERT_NE(win, 0u);
    const engine::Vec3 moves[] = {{-100, 40, 0}, {40, -20, 0}, {75, -35, 0}};
    for (const engine::Vec3& at : moves) {
        spot->gameObject()->localPosition = at;
        h.frame();
        drawing.Render(*h.scene, *fe);
        ASSERT_TRUE(fe->lastFrameDrawn());
        EXPECT_FALSE(fe->lastDamage().full);
        std::vector<uint32_t> want = drawn(*fe), got;
        // The display takes the game's requests in its own time: look until they are in.
        for (int tries = 0; tries < 100 && got != want; ++tries) {
            got = displayed(d, win, 300, 200);
            if (got != want) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(got == want) << "spot at " << at.x << ", " << at.y;
    }
    XCloseDisplay(d);
    fe.reset();
    unsetenv("DISPLAY");
}

}  // namespace
