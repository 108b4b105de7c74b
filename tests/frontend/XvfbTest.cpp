// XvfbTest.cpp: the real window under a virtual X display: it opens on a board, and a
// synthetic mouse click (xdotool) reaches the in-game screen's cross-mode button.
#include <unistd.h>
#include <csignal>
#include <nlohmann/json.hpp>
#include <thread>

#include "FrontendFixture.h"
#include "engine/ui/UiLayout.h"
#include "game/BoardStarter.h"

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

TEST(Window, OpensUnderAVirtualDisplayAndAClickReachesTheButton) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool not installed";
    TempDir dir;
    // Xvfb writes its display number to the pipe once it accepts clients.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t xvfb =
        spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1100x24", "-nolisten", "tcp"},
              dir / "xvfb.txt", {});
    close(fds[1]);
    ASSERT_GT(xvfb, 0);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << readText(dir / "xvfb.txt");
    std::string display = "DISPLAY=:" + number;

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
    kill(game, SIGTERM);  // SDL turns it into a window-close request
    EXPECT_EQ(waitFor(game), 0) << readText(dir / "game.txt");
    kill(xvfb, SIGTERM);
    waitFor(xvfb);
    auto dump = nlohmann::json::parse(readText(dir / "dump.json"), nullptr, false);
    ASSERT_TRUE(dump.is_object()) << readText(dir / "game.txt");
    EXPECT_TRUE(dump["dialogs"].get<std::vector<std::string>>() == std::vector<std::string>{"UIGame"})
        << dump["dialogs"];
}

}  // namespace
