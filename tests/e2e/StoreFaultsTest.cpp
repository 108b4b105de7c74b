// StoreFaultsTest.cpp: a returning player whose store cannot be written (a folder the user
// may not write to, a full disk, a lock held by the sqlite3 tool, a second instance on the
// folder) still meets home with the progress and a notice; damaged local data and a scene
// without the game's objects do not crash the launch. Through the game executable, each case
// arranged as a player's machine would have it; a case the machine cannot arrange skips.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DataFolderLock.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;


std::map<std::string, std::string> storedKeys(const fs::path& data) {
    platform::SqlitePreferenceStore s(data / "prefs.sqlite");
    return s.Snapshot();
}

class StoreFaults : public gamerun::GameFolder {
protected:
    StoreFaults() : GameFolder("e2e-store-") {
        out = dir / "out";
        fs::create_directories(out);
        // The game may run as another user, who writes its dump here.
        fs::permissions(out, fs::perms::all);
    }
    void returningPlayer() {
        ASSERT_EQ(runGame("tutorial.txt", "wait 200\n" + gamerun::tutorialScript(), ""), 0) << output();
        ASSERT_FALSE(storedKeys(dir / "data").empty());
    }
    // Runs the game headless on `data` (shell words before it in `prefix`), to home and a
    // dump, then into an Easy board; the exit code.
    int launch(const fs::path& data, const std::string& prefix = "") {
        std::ofstream(dir / "launch.txt") << "wait 300\nscreenshot " << (out / "home.png").string() << "\ndump "
                                          << (out / "home.json").string()
                                          << "\npress BtnNewGame\nwait 30\npress Track1\nwait 60\n";
        fs::permissions(dir / "launch.txt", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        std::string cmd = prefix + " '" + NONOGRAM_EXE + "' --headless --log --host http://127.0.0.1:9 --assets '" +
                          NONOGRAM_ASSETS_DIR + "' --data-dir '" + data.string() + "' --script '" +
                          (dir / "launch.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    json home() { return json::parse(gamerun::readText(out / "home.json")); }
    // Home is the first screen, with the notice, and the record was read.
    void expectHomeWithTheNotice(const std::string& notice) {
        json d = home();
        EXPECT_TRUE(gamerun::listed(d["dialogs"], "UIHome")) << d["dialogs"];
        EXPECT_FALSE(gamerun::listed(d["dialogs"], "UIGuide")) << "a returning player is shown the tutorial";
        EXPECT_EQ(d["screens"]["UIHome"]["textUnsaved"], notice);
        EXPECT_EQ(d["storage"]["saving"], false);
        EXPECT_EQ(d["player"]["needGuide"], false);
    }
    fs::path out;
};

const char* kCannotSave = "Progress can't be saved on this device right now";

TEST_F(StoreFaults, AReadOnlyDataFolderShowsHomeWithTheNotice) {
    returningPlayer();
    std::string prefix;
    if (geteuid() == 0) {  // root writes anywhere: the player is an ordinary user
        if (std::system("command -v setpriv > /dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv to run as nobody";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int rc = launch(dir / "data", prefix);
    fs::permissions(dir / "data", fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(rc, 0) << output();
    expectHomeWithTheNotice(kCannotSave);
}

TEST_F(StoreFaults, AFullDiskShowsHomeWithTheNotice) {
    returningPlayer();
    const fs::path full = dir / "full";
    fs::create_directories(full);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A 2 MiB disk of the run's own, in a mount namespace of its own, filled to the last byte.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", full.c_str(), "tmpfs", 0, "size=2m") != 0)
            _exit(77);
        for (auto& e : fs::directory_iterator(dir / "data")) fs::copy(e.path(), full / e.path().filename());
        std::FILE* f = std::fopen((full / "filler").c_str(), "wb");
        std::string block(4096, 'f');
        while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        if (f) std::fclose(f);
        for (int i = 0; i < 64; ++i) {
            std::FILE* g = std::fopen((full / ("filler" + std::to_string(i))).c_str(), "wb");
            bool wrote = g && std::fputc('f', g) != EOF && std::fflush(g) == 0;
            if (g) std::fclose(g);
            if (!wrote) break;
        }
        _exit(launch(full));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a small disk here (needs CAP_SYS_ADMIN)";
    ASSERT_EQ(WEXITSTATUS(status), 0) << output();
    expectHomeWithTheNotice(kCannotSave);
}

TEST_F(StoreFaults, AStoreLockedByTheSqliteToolShowsHomeWithTheNotice) {
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 tool on this machine";
    returningPlayer();
    const fs::path file = dir / "data" / "prefs.sqlite";
    std::FILE* tool = popen(("sqlite3 '" + file.string() + "' > /dev/null").c_str(), "w");
    ASSERT_TRUE(tool);
    // The tool touches a file once it has the lock: waiting on that takes no lock of our own.
    const fs::path marker = dir / "locked";
    std::fputs((".timeout 5000\nPRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM prefs;\n"
                ".shell touch '" + marker.string() + "'\n").c_str(),
               tool);
    std::fflush(tool);
    for (int i = 0; i < 1000 && !fs::exists(marker); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(marker)) << "the sqlite3 tool did not take the lock";
    int rc = launch(dir / "data");
    std::fputs("COMMIT;\n.quit\n", tool);
    pclose(tool);
    ASSERT_EQ(rc, 0) << output();
    expectHomeWithTheNotice(kCannotSave);
}

TEST_F(StoreFaults, ASecondInstanceSaysSoAndWritesNothing) {
    returningPlayer();
    const auto before = storedKeys(dir / "data");
    int rc;
    {
        platform::DataFolderLock first(dir / "data");  // the first instance, still running
        ASSERT_TRUE(first.held());
        rc = launch(dir / "data");
    }
    ASSERT_EQ(rc, 0) << output();
    expectHomeWithTheNotice("Open in another window: progress here can't be saved");
    EXPECT_NE(output().find("is in use by another instance of the game"), std::string::npos) << output();
    EXPECT_EQ(storedKeys(dir / "data"), before) << "the second instance wrote over the first's progress";
}

// Damaged local data nested deep under the keys the launch reads (300,000 levels overflowed the
// stack in the walk that checks stored numbers).
TEST_F(StoreFaults, DeeplyNestedStoredSettingsDoNotCrashTheLaunch) {
    returningPlayer();
    std::string deep;
    for (int i = 0; i < 300000; ++i) deep += R"({"a":)";
    deep += "1" + std::string(300000, '}');
    {
        platform::SqlitePreferenceStore s(dir / "data" / "prefs.sqlite");
        for (const char* key : {"DataSettingSave", "GDPRConfirm", "20246", "20245", "AdRewardSave", "RateCtrlSaveDate"})
            s.SetString(key, std::string(R"({"sound":)") + deep + "}");
        s.Save();
    }
    ASSERT_EQ(launch(dir / "data"), 0) << output().substr(0, 2000);
    json d = home();
    EXPECT_TRUE(gamerun::listed(d["dialogs"], "UIHome")) << d["dialogs"];
    EXPECT_EQ(d["storage"]["saving"], true);
}

}  // namespace
