// GameRun.h: running the game executable from a test: a folder of the test's own (with an
// empty "data" folder for the player's store), a headless run on a script with its output
// kept, and reading back what the run wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gamerun {

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether a list in a dump (dialogs, screens, log lines) holds the name.
inline bool listed(const nlohmann::json& list, const std::string& name) {
    for (auto& n : list)
        if (n == name) return true;
    return false;
}

// Cells (r, c) of a dumped board whose solution is `value` and that show nothing yet.
inline std::vector<std::pair<int, int>> openCells(const nlohmann::json& board, int value) {
    std::vector<std::pair<int, int>> out;
    for (size_t r = 0; r < board["solution"].size(); ++r)
        for (size_t c = 0; c < board["solution"][r].size(); ++c)
            if (board["solution"][r][c] == value && board["type"][r][c] == 0) out.push_back({int(r), int(c)});
    return out;
}

// The first launch's tutorial played through as a player does, from its welcome panel (after
// the loading screen: callers wait first) to home: a step's cells pressed one at a time, each
// stage waited out. `at(point)` adds lines at these points: "intro" (the welcome panel),
// "started", "stage1" to "stage4", "cross" (before the switch to crossing), "stage5", "stage6",
// "picture" (the finished picture) and "complete".
inline std::string tutorialScript(const std::function<std::string(const char* point)>& at = nullptr) {
    auto mark = [&](const char* point) { return at ? at(point) : std::string(); };
    auto cells = [](std::initializer_list<int> list) {
        std::string s;
        for (int i : list)
            s += "press Canvas/UIGuide/Board/Row" + std::to_string(i / 5) + "/Cell" + std::to_string(i % 5) +
                 "\nwait 2\n";
        return s;
    };
    return mark("intro") + "press Start\nwait 130\n" + mark("started") + "press BtnRight\nwait 40\n" +
           mark("stage1") + cells({0, 1, 2, 3, 4}) + "wait 100\n" + mark("stage2") + cells({6, 7, 8}) +
           "wait 100\n" + mark("stage3") + cells({10, 11, 13, 14}) + "wait 100\n" + mark("stage4") +
           cells({15, 17, 18, 19}) + "wait 60\n" + mark("cross") + "press BtnWrong\nwait 30\n" + mark("stage5") +
           cells({9, 12, 16, 20, 21, 23, 24}) + "wait 60\npress BtnRight\nwait 40\n" + mark("stage6") +
           cells({22}) + "wait 40\n" + mark("picture") + "press GotIt\nwait 20\n" + mark("complete") +
           "press btnComplete\nwait 60\n";
}

// A fixture whose folder is named by `prefix`, the test's name and the process, so that
// parallel runs of the suite never share one.
class GameFolder : public ::testing::Test {
protected:
    explicit GameFolder(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() /
              (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    ~GameFolder() override { std::filesystem::remove_all(dir); }

    // Writes the script to `scriptName` in the folder and runs the game headless on it and on
    // the data folder, with `extra` (already quoted) after the usual words; its output and
    // error output go to out.txt. The exit code, or -1 when it did not exit.
    // Paced like the window: only the frames a window would run, so a game that stands still
    // until the player acts stands still here too (a script that counts frames exactly says
    // `pace fixed` itself, and why). Every kept draw list is checked against a fresh walk
    // (`drawingCheck` "pixels" also holds each partial redraw against a whole one): a stale
    // list ends the run with the line "drawing check failed: ...".
    int runGame(const std::string& scriptName, const std::string& script, const std::string& extra,
                const std::string& drawingCheck = "lists") const {
        std::ofstream(dir / scriptName) << script;
        std::string cmd = "NONOGRAM_CHECK_DRAWING=" + drawingCheck + " '";
        cmd.append(NONOGRAM_EXE)
            .append("' --headless --pace window --assets '")
            .append(NONOGRAM_ASSETS_DIR)
            .append("' --data-dir '")
            .append((dir / "data").string())
            .append("' --script '")
            .append((dir / scriptName).string())
            .append("' ")
            .append(extra)
            .append(" > '")
            .append((dir / "out.txt").string())
            .append("' 2>&1");
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string output() const { return readText(dir / "out.txt"); }

    std::filesystem::path dir;
};

}  // namespace gamerun
