// KillLoopTest.cpp: the game killed at random moments while it finishes boards never loses a
// board it had finished, nor the progress of earlier runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/sdl/QuietSpawn.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Base boards finished according to a record's text (missing or unreadable: none).
int finished(const std::string& record) {
    auto j = json::parse(record, nullptr, false);
    if (!j.is_object() || !j.contains("Record") || !j["Record"].is_array() || j["Record"].empty()) return 0;
    return j["Record"][0].get<int>();
}

int storedFinished(const fs::path& data) {
    platform::SqlitePreferenceStore store(data / "prefs.sqlite");
    return finished(store.GetString("key_useInfo"));
}

// The newest dump the run wrote completely: what the game had saved by then.
int lastDumpedFinished(const fs::path& dir, int dumps) {
    for (int k = dumps - 1; k >= 0; --k) {
        std::ifstream in(dir / fmt::format("d{}.json", k));
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = json::parse(ss.str(), nullptr, false);
        if (j.is_discarded() || !j["prefs"].contains("key_useInfo")) continue;
        return finished(j["prefs"]["key_useInfo"].get<std::string>());
    }
    return -1;
}

TEST(KillLoop, AKillAtAnyMomentKeepsEveryFinishedBoard) {
    fs::path dir = fs::temp_directory_path() / ("kill-loop-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // Two boards per run, the state dumped after every frame that follows a solve.
    std::string script;
    int dumps = 0;
    for (int board = 0; board < 2; ++board) {
        script +=
            board == 0 ? "wait 2\nsolve\n" : "startboard 0\nwait 2\nsolve\n";  // the first comes from --start-board
        for (int f = 0; f < 130; ++f)
            script += "wait 1\ndump " + (dir / fmt::format("d{}.json", dumps++)).string() + "\n";
    }
    std::ofstream(dir / "script.txt") << script;

    auto spawnGame = [&] {
        std::vector<std::string> args = {NONOGRAM_EXE,    "--headless",
                                         "--assets",      NONOGRAM_ASSETS_DIR,
                                         "--start-board", "0",
                                         "--data-dir",    (dir / "data").string(),
                                         "--script",      (dir / "script.txt").string()};
        return platform::spawnQuiet(args, nullptr);
    };

    // One whole run first: it must finish both boards, and its length (which depends on the
    // build and the machine) spreads the kills over every moment of a run.
    auto started = std::chrono::steady_clock::now();
    pid_t whole = spawnGame();
    ASSERT_GT(whole, 0);
    int wholeStatus = 0;
    waitpid(whole, &wholeStatus, 0);
    auto runMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(WIFEXITED(wholeStatus) && WEXITSTATUS(wholeStatus) == 0);
    ASSERT_EQ(storedFinished(dir / "data"), 2);
    fs::remove_all(dir / "data");

    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delayMs(0, std::max<long>(20, runMs));
    int before = 0, killedAfterAFinish = 0;
    for (int run = 0; run < 50; ++run) {
        for (int k = 0; k < dumps; ++k) fs::remove(dir / fmt::format("d{}.json", k));
        pid_t pid = spawnGame();
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        int dumped = lastDumpedFinished(dir, dumps);
        int stored = storedFinished(dir / "data");
        ASSERT_GE(stored, before) << "run " << run << " (seed " << seed << ") lost earlier progress";
        ASSERT_GE(stored, dumped) << "run " << run << " (seed " << seed << ") lost a board finished before the kill";
        if (dumped > before) ++killedAfterAFinish;
        before = stored;
        if (before > 9 - 3) {  // the Base track repeats after nine boards: start over before it wraps
            fs::remove_all(dir / "data");
            before = 0;
        }
    }
    EXPECT_GT(killedAfterAFinish, 0) << "no kill came after a finished board (seed " << seed << ")";
    fs::remove_all(dir);
}

}  // namespace
