// PreferenceStoreTest.cpp: the SQLite preference store keeps committed state, recovers from a
// damaged file and leaves a file it cannot write to as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/Log.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Most tests here write through one SqlitePreferenceStore and read the same file through another,
// because a store also shows its own unsaved values and only a second one shows what reached the
// file. Each works in its own emptied folder, named after the test and the process id so that
// parallel runs do not meet. Competing writers are played by a raw SQLite connection or by a
// second store on the same file. Where log lines are checked, the log is cleared before the store
// under test opens, since opening may already report something.
fs::path freshDir(const char* name) {
    fs::path d = fs::temp_directory_path() / (std::string("nonogram-prefs-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(SqlitePreferenceStore, TypedValuesSurviveReopening) {
    fs::path file = freshDir("typed") / "prefs.sqlite";
    {
        // The inner scope closes this store before the next one opens the file.
        platform::SqlitePreferenceStore s(file);
        s.SetString("name", "välue \"quoted\"");
        s.SetInt("count", -7);
        s.SetFloat("ratio", 0.25f);
        s.Save();
    }
    platform::SqlitePreferenceStore s(file);
    EXPECT_EQ(s.GetString("name"), "välue \"quoted\"");
    EXPECT_EQ(s.GetInt("count"), -7);
    EXPECT_FLOAT_EQ(s.GetFloat("ratio"), 0.25f);
    EXPECT_EQ(s.GetInt("name", 3), 3) << "a value of another type reads as the default";
    EXPECT_FALSE(s.HasKey("missing"));
}

TEST(SqlitePreferenceStore, AKilledProcessLeavesTheLastCommittedState) {
    fs::path file = freshDir("kill") / "prefs.sqlite";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child opens its own store after the fork, as an SQLite connection must not be carried
    // across one.
    if (pid == 0) {
        platform::SqlitePreferenceStore s(file);
        s.SetString("record", "saved");
        s.Save();
        s.SetString("record", "unsaved");
        s.SetString("other", "unsaved");
        _exit(0);  // no destructor, no commit: as if the process died here
    }
    int status = 0;
    // The child must be gone, and its file locks with it, before the parent opens the file.
    waitpid(pid, &status, 0);
    platform::SqlitePreferenceStore s(file);
    EXPECT_EQ(s.GetString("record"), "saved");
    EXPECT_FALSE(s.HasKey("other"));
}

TEST(SqlitePreferenceStore, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    fs::path dir = freshDir("corrupt");
    fs::path file = dir / "prefs.sqlite";
    std::ofstream(file) << "this is not a database, just some bytes that are long enough to look like a header....";
    platform::Log::clearRecent();
    platform::SqlitePreferenceStore s(file);
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s.HasKey("anything"));
    s.SetInt("x", 1);
    s.Save();
    int asideFiles = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) ++asideFiles;
    EXPECT_EQ(asideFiles, 1) << "the damaged file is kept for recovery";
    bool logged = false;
    for (auto& line : platform::Log::recent()) logged = logged || line.find("moved it to") != std::string::npos;
    EXPECT_TRUE(logged);
    // The first store is still open, so x can only have come from its Save and not from its
    // destructor.
    platform::SqlitePreferenceStore again(file);
    EXPECT_EQ(again.GetInt("x"), 1);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The name serves both as the folder name and as the test's name suffix, so it must be unique and
// made of letters, digits or underscores, as GoogleTest demands.
struct Unwritable {
    const char* name;
    // Makes the file unwritable for the store opened inside; returns what undoes it.
    std::function<std::function<void()>(const fs::path&, platform::SqlitePreferenceStore::Options&)> arrange;
};

// Expected to be 0 after each unwritable case: a file that cannot be written is not a damaged one
// and must not be moved.
int countAside(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
    return n;
}

class StoreThatCannotBeWritten : public ::testing::TestWithParam<Unwritable> {};

TEST_P(StoreThatCannotBeWritten, KeepsTheFileAndTheRecordAndSaysSoOnce) {
    const Unwritable& c = GetParam();
    fs::path dir = freshDir(c.name);
    fs::path file = dir / "prefs.sqlite";
    {
        platform::SqlitePreferenceStore s(file);
        s.SetString("key_useInfo", "finished boards");
        s.Save();
    }
    platform::Log::clearRecent();
    platform::SqlitePreferenceStore::Options options;
    // Keeps the locked case short, as the store waits this long for a lock before giving up.
    options.busyTimeoutMs = 50;
    // Runs after the seeding store has closed, since one case measures the finished file and
    // another locks it, and before the next store opens, since the options are filled in here.
    auto undo = c.arrange(file, options);
    {
        platform::SqlitePreferenceStore s(file, options);
        EXPECT_EQ(s.GetString("key_useInfo"), "finished boards") << "the player sees the progress there is";
        // At 4096 bytes a page this value needs at least 16 pages, far more than the two spare
        // ones of the "full" case.
        s.SetString("key_useInfo", std::string(64 * 1024, 'x'));
        s.Save();
        // The second save meets the same obstacle, and the count of log lines below must still be
        // 1.
        s.Save();
        EXPECT_EQ(s.GetString("key_useInfo"), std::string(64 * 1024, 'x')) << "the run goes on in memory";
        EXPECT_FALSE(s.unsavedReason().empty());
    }
    // Must come before the last store opens, or the locked case would still hold the file.
    undo();
    int told = 0;
    for (auto& line : platform::Log::recent()) {
        EXPECT_EQ(line.find("moved it to"), std::string::npos) << line;
        if (line.find("cannot be saved") != std::string::npos) ++told;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(countAside(dir), 0);
    platform::SqlitePreferenceStore after(file);
    EXPECT_EQ(after.GetString("key_useInfo"), "finished boards");
    EXPECT_TRUE(after.unsavedReason().empty());
}

// The undo for cases that change only the options and leave nothing behind on the file.
std::function<void()> nothing() {
    return [] {};
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreThatCannotBeWritten,
    ::testing::Values(Unwritable{"full",
                                 [](const fs::path& file, platform::SqlitePreferenceStore::Options& o) {
                                     // The limit is the pages already in use plus two: a file of
                                     // 12288 bytes has 3 pages and gets a limit of 5.
                                     o.maxPageCount = static_cast<int>(fs::file_size(file) / 4096) + 2;
                                     return nothing();
                                 }},
                      Unwritable{"readonly",
                                 [](const fs::path&, platform::SqlitePreferenceStore::Options& o) {
                                     o.readOnly = true;
                                     return nothing();
                                 }},
                      Unwritable{
                          "locked",
                          [](const fs::path& file, platform::SqlitePreferenceStore::Options&) -> std::function<void()> {
                              // Another process that took the file for itself.
                              sqlite3* other = nullptr;
                              sqlite3_open(file.c_str(), &other);
                              // BEGIN EXCLUSIVE takes the lock at once instead of at the first
                              // write.
                              sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                                           nullptr);
                              // The returned function owns the connection. In exclusive locking
                              // mode a commit alone keeps the lock, so it is the close that frees
                              // the file.
                              return [other] {
                                  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
                                  sqlite3_close(other);
                              };
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferenceStore, ADamagedFileThatCannotBeMovedIsLeftAloneAndTheLogSaysSo) {
    fs::path dir = freshDir("stuck");
    fs::path file = dir / "prefs.sqlite";
    const std::string bytes = "this is not a database, just some bytes that are long enough to look like a header....";
    std::ofstream(file) << bytes;
    // Every name the move could pick is taken by a folder that is not empty.
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The names end in a time in seconds. Starting one second back and running 30 ahead still
    // covers the name if the store opens a little later than the clock was read.
    for (auto t = now - 1; t <= now + 30; ++t) {
        fs::path taken = file;
        taken += ".corrupt-" + std::to_string(t);
        fs::create_directories(taken / "x");
    }
    platform::Log::clearRecent();
    {
        platform::SqlitePreferenceStore s(file);
        s.SetInt("x", 1);
        s.Save();
        EXPECT_FALSE(s.unsavedReason().empty());
    }
    bool truthful = false;
    for (auto& line : platform::Log::recent()) {
        EXPECT_EQ(line.find("moved it to"), std::string::npos) << line;
        truthful = truthful || line.find("failed") != std::string::npos;
    }
    EXPECT_TRUE(truthful);
    // Compares the bytes themselves, since a store that wrote anything into the damaged file would
    // change them.
    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, bytes);
}

TEST(SqlitePreferenceStore, NoWriteLockIsHeldBetweenSaves) {
    fs::path file = freshDir("lock") / "prefs.sqlite";
    platform::SqlitePreferenceStore first(file);
    first.SetString("a", "1");
    first.Save();
    first.SetString("b", "pending");  // written, not yet saved
    platform::SqlitePreferenceStore::Options quick;
    // With no waiting allowed, the second store's save can succeed only if the first holds no
    // write lock at that moment.
    quick.busyTimeoutMs = 0;
    platform::SqlitePreferenceStore second(file, quick);
    second.SetString("c", "3");
    second.Save();
    EXPECT_TRUE(second.unsavedReason().empty());
    first.Save();
    // Both earlier stores are still open and each value was saved explicitly, so all three must be
    // in the file already. The pending b also survived the other store's commit in between.
    platform::SqlitePreferenceStore third(file);
    EXPECT_EQ(third.GetString("a"), "1");
    EXPECT_EQ(third.GetString("b"), "pending");
    EXPECT_EQ(third.GetString("c"), "3");
}

}  // namespace

namespace {

TEST(SqlitePreferenceStore, ASaveThatFindsTheFileBusyKeepsTheChangesAndSavesThemLater) {
    namespace fs = std::filesystem;
    fs::path file = freshDir("busy") / "prefs.sqlite";
    platform::SqlitePreferenceStore::Options quick;
    quick.busyTimeoutMs = 0;
    platform::SqlitePreferenceStore s(file, quick);
    s.SetString("a", "1");
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    // BEGIN IMMEDIATE takes the write lock straight away, so the save below finds the file busy
    // and, with a timeout of 0, returns without waiting.
    sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);  // another writer, mid-transaction
    s.Save();
    EXPECT_TRUE(s.unsavedReason().empty()) << "busy is not a failure";
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The test does not fix which call tries again, only that the change is in the file after 40
    // of them, with no new SetString.
    for (int frame = 0; frame < 40; ++frame) s.Save();  // a few frames later
    platform::SqlitePreferenceStore reader(file);
    EXPECT_EQ(reader.GetString("a"), "1");
}

}  // namespace
