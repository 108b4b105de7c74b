// KillLoopTest.cpp: the game killed at random moments while it finishes boards never loses a
// board it had finished, nor the progress of earlier runs; and killed on purpose inside the
// colour reveal (between the last right tap and the level-complete screen), of a track board
// and of a daily, it keeps the board and the daily's medal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backends/sdl/QuietSpawn.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "support/GameRun.h"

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

// Kills aimed inside the colour reveal. The script solves a board and then dumps the state
// after every frame; each run is killed at a random moment of the reveal, measured on a whole
// run first, and the last dump it completed says where the kill landed.
class AimedKills : public ::testing::Test {
protected:
    static constexpr int kDumps = 70;  // the reveal of a 15 by 15 board is 53 frames long
    static constexpr int kWanted = 50;

    AimedKills()
        : dir(fs::temp_directory_path() /
              ("kill-aimed-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AimedKills() override { fs::remove_all(dir); }

    fs::path dumpFile(int k) const { return dir / fmt::format("r{}.json", k); }
    std::string dumpEveryFrame() const {
        std::string s;
        for (int k = 0; k < kDumps; ++k) s += "wait 1\ndump " + dumpFile(k).string() + "\n";
        return s;
    }
    pid_t spawnGame(const fs::path& data, const std::string& script, std::vector<std::string> extra = {}) {
        std::ofstream(dir / "script.txt") << script;
        std::vector<std::string> args = {NONOGRAM_EXE, "--headless",  "--assets", NONOGRAM_ASSETS_DIR,
                                         "--data-dir", data.string(), "--script", (dir / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return platform::spawnQuiet(args, nullptr);
    }
    // The newest dump this run wrote completely (null when none).
    json lastDump() const {
        for (int k = kDumps - 1; k >= 0; --k) {
            std::ifstream in(dumpFile(k));
            if (!in) continue;
            std::stringstream ss;
            ss << in.rdbuf();
            auto j = json::parse(ss.str(), nullptr, false);
            if (!j.is_discarded() && j.contains("board")) return j;
        }
        return nullptr;
    }
    // How long the reveal runs in real time on this machine: from the first dump that shows it
    // to the first that does not, in a run left alone.
    long revealMs(const fs::path& data, const std::string& script, const std::vector<std::string>& extra) {
        pid_t whole = spawnGame(data, script, extra);
        EXPECT_GT(whole, 0);
        int status = 0;
        waitpid(whole, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto at = [&](int k) { return fs::last_write_time(dumpFile(k)); };
        int first = -1, last = -1;
        for (int k = 0; k < kDumps && fs::exists(dumpFile(k)); ++k) {
            std::ifstream in(dumpFile(k));
            std::stringstream ss;
            ss << in.rdbuf();
            bool revealing = json::parse(ss.str())["board"]["starFade"].get<bool>();
            if (revealing && first < 0) first = k;
            if (!revealing && first >= 0) {
                last = k;
                break;
            }
        }
        EXPECT_GE(first, 0) << "no dump shows the reveal";
        EXPECT_GT(last, first) << "the reveal did not end within the dumps";
        if (first < 0 || last <= first) return 20;
        return std::max<long>(5, std::chrono::duration_cast<std::chrono::milliseconds>(at(last) - at(first)).count());
    }
    // Runs, kills and checks until `kWanted` kills have landed inside the reveal. `prepare`
    // readies the data folder before each run; `check` reads the store after each kill, told
    // whether the last dump showed the reveal running.
    void killInsideTheReveal(const fs::path& data, const std::string& script, const std::vector<std::string>& extra,
                             const std::function<void()>& prepare,
                             const std::function<void(bool revealing, const std::string& run)>& check) {
        prepare();
        const long windowMs = revealMs(data, script, extra);
        std::random_device device;
        const unsigned seed = device();
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> delayUs(0, windowMs * 1000);
        int inside = 0, runs = 0;
        for (; inside < kWanted && runs < 8 * kWanted; ++runs) {
            prepare();
            for (int k = 0; k < kDumps; ++k) fs::remove(dumpFile(k));
            pid_t pid = spawnGame(data, script, extra);
            ASSERT_GT(pid, 0);
            int status = 0;
            bool exited = false;
            while (!fs::exists(dumpFile(0)) && !exited) {
                exited = waitpid(pid, &status, WNOHANG) == pid;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            ASSERT_FALSE(exited) << "the run ended before its first dump";
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            json last = lastDump();
            const bool revealing = !last.is_null() && last["board"]["starFade"].get<bool>();
            check(revealing, fmt::format("run {} (seed {})", runs, seed));
            if (::testing::Test::HasFatalFailure()) return;
            inside += revealing;
        }
        EXPECT_GE(inside, kWanted) << "only " << inside << " of " << runs << " kills landed inside the reveal";
    }

    fs::path dir;
};

TEST_F(AimedKills, AKillInsideTheRevealKeepsTheFinishedBoard) {
    const fs::path data = dir / "data";
    int before = 0;
    killInsideTheReveal(
        data, "wait 2\nsolve\n" + dumpEveryFrame(), {"--start-board", "0"},
        [&] {
            if (!fs::exists(data) || before > 9 - 3) {  // the Base track repeats after nine boards
                fs::remove_all(data);
                fs::create_directories(data);
            }
            before = fs::exists(data / "prefs.sqlite") ? storedFinished(data) : 0;
        },
        [&](bool revealing, const std::string& run) {
            const int stored = storedFinished(data);
            ASSERT_GE(stored, before) << run << " lost earlier progress";
            if (revealing) {
                ASSERT_EQ(stored, before + 1) << run << ": killed inside the reveal, the solved board was lost";
            }
        });
}

TEST_F(AimedKills, AKillDuringADailyWinKeepsTheMedal) {
    // A returning player: the tutorial is played through once, on a folder each run copies.
    const fs::path first = dir / "first", data = dir / "data";
    fs::create_directories(first);
    {
        const std::string tutorial = "wait 200\n" + gamerun::tutorialScript();
        pid_t pid = spawnGame(first, tutorial);
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Headless runs start on 1 June 2024: today's daily, from the home screen's daily button.
    auto medal = [&] {
        platform::SqlitePreferenceStore store(data / "prefs.sqlite");
        auto month = json::parse(store.GetString("20246"), nullptr, false);
        return month.is_object() && month["dayRecords"].is_array() && !month["dayRecords"].empty()
                   ? month["dayRecords"][0].get<int>()
                   : -1;
    };
    killInsideTheReveal(
        data, "wait 200\npress Canvas/UIHome/DailyBtnPlay\nwait 60\nsolve\n" + dumpEveryFrame(), {},
        [&] {
            fs::remove_all(data);
            fs::copy(first, data, fs::copy_options::recursive);
        },
        [&](bool revealing, const std::string& run) {
            const int won = medal();
            ASSERT_GE(won, 0) << run << ": the month record is gone";
            if (revealing) {
                ASSERT_EQ(won, 1) << run << ": killed during the daily's reveal, its medal was lost";
            }
        });
}

}  // namespace
