// PreferenceStoreTest.cpp: the SQLite preference store keeps committed state and recovers
// from a damaged file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const char* name) {
    fs::path d = fs::temp_directory_path() / (std::string("nonogram-prefs-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(SqlitePreferenceStore, TypedValuesSurviveReopening) {
    fs::path file = freshDir("typed") / "prefs.sqlite";
    {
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
    if (pid == 0) {
        platform::SqlitePreferenceStore s(file);
        s.SetString("record", "saved");
        s.Save();
        s.SetString("record", "unsaved");
        s.SetString("other", "unsaved");
        _exit(0);  // no destructor, no commit: as if the process died here
    }
    int status = 0;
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
    platform::SqlitePreferenceStore again(file);
    EXPECT_EQ(again.GetInt("x"), 1);
}

}  // namespace
