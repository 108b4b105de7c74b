// StoreSyncsTest.cpp: when the SQLite stores wait on the disk. Making a new file risks nothing
// and waits on nothing; a start that changes nothing waits on nothing; a store closed after a
// commit still forces it to the disk. Every sync is counted by a file layer put in front of
// SQLite's own for the test.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "backends/sqlite/SqliteAnalytics.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

int syncs = 0;
sqlite3_vfs* real = nullptr;

// A file of the counting layer: its own header, then the real file.
struct CountedFile {
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
CountedFile* counted(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f); }
sqlite3_file* in(sqlite3_file* f) { return counted(f)->inner(); }

int cClose(sqlite3_file* f) { return in(f)->pMethods->xClose(in(f)); }
int cRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), b, n, o); }
int cWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return in(f)->pMethods->xWrite(in(f), b, n, o); }
int cTruncate(sqlite3_file* f, sqlite3_int64 n) { return in(f)->pMethods->xTruncate(in(f), n); }
int cSync(sqlite3_file* f, int flags) {
    ++syncs;
    return in(f)->pMethods->xSync(in(f), flags);
}
int cSize(sqlite3_file* f, sqlite3_int64* n) { return in(f)->pMethods->xFileSize(in(f), n); }
int cLock(sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); }
int cUnlock(sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); }
int cReserved(sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); }
int cControl(sqlite3_file* f, int op, void* arg) { return in(f)->pMethods->xFileControl(in(f), op, arg); }
int cSector(sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); }
int cDevice(sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); }
int cShmMap(sqlite3_file* f, int p, int sz, int e, void volatile** m) {
    return in(f)->pMethods->xShmMap(in(f), p, sz, e, m);
}
int cShmLock(sqlite3_file* f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); }
void cShmBarrier(sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); }
int cShmUnmap(sqlite3_file* f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); }
int cFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return in(f)->pMethods->xFetch(in(f), o, n, p); }
int cUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return in(f)->pMethods->xUnfetch(in(f), o, p); }

const sqlite3_io_methods kMethods = {3,       cClose,    cRead,   cWrite,    cTruncate,   cSync,
                                     cSize,   cLock,     cUnlock, cReserved, cControl,    cSector,
                                     cDevice, cShmMap,   cShmLock, cShmBarrier, cShmUnmap, cFetch,
                                     cUnfetch};

int cOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    f->pMethods = nullptr;
    int rc = real->xOpen(real, name, counted(f)->inner(), flags, outFlags);
    // Only a file the real layer opened is closed through this one.
    if (counted(f)->inner()->pMethods) f->pMethods = &kMethods;
    return rc;
}

sqlite3_vfs countingVfs() {
    sqlite3_vfs v = *real;
    v.zName = "counting";
    v.szOsFile = static_cast<int>(sizeof(CountedFile)) + real->szOsFile;
    v.xOpen = cOpen;
    v.pNext = nullptr;
    return v;
}

class StoreSyncs : public ::testing::Test {
protected:
    void SetUp() override {
        real = sqlite3_vfs_find(nullptr);
        ASSERT_GE(real->iVersion, 1);
        vfs = countingVfs();
        ASSERT_EQ(sqlite3_vfs_register(&vfs, 1), SQLITE_OK);
        dir = fs::temp_directory_path() / ("nonogram-syncs-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        syncs = 0;
    }
    void TearDown() override {
        sqlite3_vfs_unregister(&vfs);
        fs::remove_all(dir);
    }
    sqlite3_vfs vfs{};
    fs::path dir;
};

TEST_F(StoreSyncs, ANewPreferenceFileIsMadeWithoutWaitingAndItsCommitsStillReachTheDiskOnClose) {
    const fs::path file = dir / "prefs.sqlite";
    {
        platform::SqlitePreferenceStore s(file);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(syncs, 0) << "a new file holds nothing to lose";
        s.SetString("finished", "board 1");
        s.Save();
        syncs = 0;
    }
    EXPECT_GT(syncs, 0) << "a store closed after a commit forces it to the disk";
    syncs = 0;
    {
        platform::SqlitePreferenceStore s(file);
        EXPECT_EQ(s.GetString("finished"), "board 1");
        s.SetString("finished", "board 1");  // what every start writes back
        s.Save();
    }
    EXPECT_EQ(syncs, 0) << "a start that changes nothing waits on nothing";
}

TEST_F(StoreSyncs, ANewEventTableIsMadeWithoutWaiting) {
    platform::SqliteAnalytics a(dir / "analytics.sqlite");
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(syncs, 0);
}

// Made without a sync, a new file still keeps what was committed in it when the process dies
// at once after, and one killed before any commit opens empty and takes writes.
TEST_F(StoreSyncs, AProcessKilledRightAfterMakingANewFileLosesNoCommit) {
    for (bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "killed after the first commit" : "killed before any commit");
        const fs::path file = dir / (committed ? "committed.sqlite" : "made.sqlite");
        const fs::path events = dir / (committed ? "committed-events.sqlite" : "made-events.sqlite");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::SqlitePreferenceStore s(file);
            platform::SqliteAnalytics a(events);
            if (committed) {
                s.SetString("finished", "board 1");
                s.Save();
                a.DesignEvent("finished");
            }
            _exit(0);  // no destructor: as if the process died here
        }
        int status = 0;
        waitpid(pid, &status, 0);
        platform::SqlitePreferenceStore s(file);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.GetString("finished"), committed ? "board 1" : "");
        platform::SqliteAnalytics a(events);
        ASSERT_TRUE(a.ok());
        EXPECT_EQ(a.stored().size(), committed ? 1u : 0u);
        s.SetString("finished", "board 2");
        s.Save();
        EXPECT_TRUE(s.unsavedReason().empty());
    }
}

}  // namespace
