// StoreSurroundingsTest.cpp: the preference store where the machine really refuses writes: a
// full disk (a small tmpfs), a folder the user may not write to (run as another user), a lock
// held by the sqlite3 tool, another instance on the data folder. The stored record stays
// readable, the run says it cannot save, and saving resumes within the run once the cause is
// gone. A case the machine does not let the test arrange skips, saying why.
#include <errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DataFolderLock.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using platform::SqlitePreferenceStore;

fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("nonogram-surroundings-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A store holding `record` under the player record's key. With `killed`, written by a process
// that dies right after its commit, so that the record is still only in the journal (WAL).
void writeRecord(const fs::path& file, const std::string& record, bool killed = false) {
    auto write = [&] {
        SqlitePreferenceStore s(file);
        s.SetString("key_useInfo", record);
        s.Save();
    };
    if (!killed) return write();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SqlitePreferenceStore s(file);
        s.SetString("key_useInfo", record);
        s.Save();
        _exit(0);  // no destructor: the journal is never folded into the file
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string storedRecord(const fs::path& file) {
    SqlitePreferenceStore s(file);
    return s.GetString("key_useInfo");
}

SqlitePreferenceStore::Options retryAtEverySave() {
    SqlitePreferenceStore::Options o;
    o.retrySeconds = 0;
    o.busyTimeoutMs = 20;
    return o;
}

// ---- A full disk: a 1 MiB tmpfs in a mount namespace of the test's own.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a small disk here (" << std::strerror(errno)
                         << "); the full-disk cases need CAP_SYS_ADMIN";
        mounted = true;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override {
        if (mounted) umount2(dir.c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }
    // Takes every free byte of the disk.
    void fill() {
        std::FILE* f = std::fopen((dir / "filler").c_str(), "ab");
        ASSERT_TRUE(f);
        std::vector<char> block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        for (int i = 0; i < 64; ++i) {  // the last partial blocks, byte by byte
            std::FILE* g = std::fopen((dir / ("filler" + std::to_string(i))).c_str(), "wb");
            if (!g) break;
            bool wrote = std::fputc('f', g) != EOF && std::fflush(g) == 0;
            std::fclose(g);
            if (!wrote) break;
        }
    }
    void makeRoom() {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("filler", 0) == 0) fs::remove(e.path());
    }
    fs::path dir, file;
    bool mounted = false;
};

TEST_F(FullDisk, AtLaunchTheRecordIsReadAndSavingResumesOnceThereIsRoom) {
    // With the temporary folder on the full disk as well, no copy can be made: the store is
    // then read as an immutable file.
    for (bool tmpOnFullDisk : {false, true}) {
        SCOPED_TRACE(tmpOnFullDisk ? "no room for a copy either" : "a copy elsewhere");
        fs::remove_all(dir / "tmp");
        fs::create_directories(dir / "tmp");
        makeRoom();
        fs::remove(file);
        writeRecord(file, "finished boards");
        fill();
        const std::string keptTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        if (tmpOnFullDisk) setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        {
            SqlitePreferenceStore s(file, retryAtEverySave());
            keptTmp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", keptTmp.c_str(), 1);
            EXPECT_EQ(s.GetString("key_useInfo"), "finished boards") << "a returning player sees the progress";
            EXPECT_FALSE(s.unsavedReason().empty());
            s.SetString("key_useInfo", "finished boards, and two more");
            s.Save();
            EXPECT_FALSE(s.unsavedReason().empty()) << "the disk is still full";
            makeRoom();
            s.Save();
            EXPECT_TRUE(s.unsavedReason().empty()) << "saving resumed within the run";
        }
        EXPECT_EQ(storedRecord(file), "finished boards, and two more");
    }
}

TEST_F(FullDisk, BoardsFinishedAfterTheDiskFilledMidRunAreSavedOnceThereIsRoom) {
    SqlitePreferenceStore::Options options = retryAtEverySave();
    {
        SqlitePreferenceStore s(file, options);
        s.SetString("key_useInfo", "one board");
        s.Save();
        ASSERT_TRUE(s.unsavedReason().empty());
        fill();
        s.SetString("key_useInfo", "two boards" + std::string(64 * 1024, '.'));
        s.Save();
        EXPECT_FALSE(s.unsavedReason().empty()) << "the full disk is noticed";
        makeRoom();
        s.SetString("key_useInfo", "three boards");
        s.Save();
        EXPECT_TRUE(s.unsavedReason().empty());
    }
    EXPECT_EQ(storedRecord(file), "three boards");
}

// ---- A folder the player may not write to: the store opened as another user (nobody).
struct ReadOnlyCase {
    const char* name;
    bool killed;       // the record was left in the journal by a process that died
    bool withoutShm;   // and the journal's shared-memory index is gone (SQLite cannot make one)
};

class ReadOnlyFolder : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyFolder, AnotherUserReadsTheRecordAndWritesNothing) {
    fs::path dir = freshDir(std::string("readonly-") + GetParam().name);
    fs::path file = dir / "prefs.sqlite";
    writeRecord(file, "months of medals", GetParam().killed);
    if (GetParam().withoutShm) fs::remove(fs::path(file.string() + "-shm"));
    std::vector<std::string> before;
    for (auto& e : fs::directory_iterator(dir)) before.push_back(e.path().filename().string());
    chmod(dir.c_str(), 0555);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Root may write anywhere: the case needs an ordinary user.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0))
            _exit(77);
        int failed = 0;
        {
            SqlitePreferenceStore s(file, retryAtEverySave());
            if (s.GetString("key_useInfo") != "months of medals") failed |= 1;
            if (s.unsavedReason().empty()) failed |= 2;
            s.SetString("key_useInfo", "this run's changes");
            s.Save();
            if (s.GetString("key_useInfo") != "this run's changes") failed |= 4;
        }
        _exit(failed);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(dir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the record was not read";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the run did not say it cannot save";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the run's changes were not kept in memory";
    std::vector<std::string> after;
    for (auto& e : fs::directory_iterator(dir)) after.push_back(e.path().filename().string());
    EXPECT_EQ(after.size(), before.size()) << "nothing was added to the folder";
    EXPECT_EQ(storedRecord(file), "months of medals");
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Store, ReadOnlyFolder,
                         ::testing::Values(ReadOnlyCase{"closedCleanly", false, false},
                                           ReadOnlyCase{"killedAfterSaving", true, false},
                                           ReadOnlyCase{"killedWithoutTheJournalIndex", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An exclusive lock held by the sqlite3 tool, then released.
TEST(LockedStore, IsReadWhileTheToolHoldsItAndSavedOnceTheToolLetsGo) {
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 tool on this machine";
    fs::path dir = freshDir("tool");
    fs::path file = dir / "prefs.sqlite";
    writeRecord(file, "months of medals");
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
    {
        SqlitePreferenceStore s(file, retryAtEverySave());
        EXPECT_EQ(s.GetString("key_useInfo"), "months of medals");
        EXPECT_FALSE(s.unsavedReason().empty());
        s.SetString("key_useInfo", "months of medals, and today's");
        s.Save();
        EXPECT_FALSE(s.unsavedReason().empty());
        std::fputs("COMMIT;\n.quit\n", tool);
        pclose(tool);
        s.Save();
        EXPECT_TRUE(s.unsavedReason().empty()) << "saving resumed within the run";
    }
    EXPECT_EQ(storedRecord(file), "months of medals, and today's");
    fs::remove_all(dir);
}

// ---- Two instances on one data folder.
TEST(DataFolderLock, OneProcessOwnsAFolderAtATimeUntilItEnds) {
    fs::path dir = freshDir("instances");
    auto lockedElsewhere = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            platform::DataFolderLock second(dir);
            _exit(second.held() ? 1 : second.takenByAnother() ? 0 : 2);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        platform::DataFolderLock first(dir);
        ASSERT_TRUE(first.held());
        EXPECT_TRUE(lockedElsewhere());
    }
    EXPECT_FALSE(lockedElsewhere()) << "the lock goes with its owner";
    fs::remove_all(dir);
}

TEST(DataFolderLock, ASecondInstancesStoreReadsTheRecordAndNeverWritesIt) {
    fs::path dir = freshDir("second");
    fs::path file = dir / "prefs.sqlite";
    writeRecord(file, "the first instance's boards");
    SqlitePreferenceStore::Options options = retryAtEverySave();
    options.anotherInstance = true;
    {
        SqlitePreferenceStore s(file, options);
        EXPECT_EQ(s.GetString("key_useInfo"), "the first instance's boards");
        EXPECT_TRUE(s.ownedByAnotherInstance());
        EXPECT_FALSE(s.unsavedReason().empty());
        s.SetString("key_useInfo", "the second instance's boards");
        s.Save();
        s.Save();
    }
    EXPECT_EQ(storedRecord(file), "the first instance's boards");
    fs::remove_all(dir);
}

}  // namespace
