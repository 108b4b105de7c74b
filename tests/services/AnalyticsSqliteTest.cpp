// AnalyticsSqliteTest.cpp: the local event table and its batch delivery to a collector.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include <set>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/sim/SimClock.h"
#include "backends/sqlite/SqliteAnalytics.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An HTTP client whose answers the test gives by hand.
class ScriptedHttp : public platform::Http {
public:
    struct Pending {
        RequestId id;
        platform::HttpRequest request;
        Completion completion;
    };
    // Only stores the request and never calls the completion from here, so the test decides when a
    // batch counts as answered. Ids start at 1.
    RequestId Send(platform::HttpRequest request, Completion completion) override {
        pending_.push_back({++last_, std::move(request), std::move(completion)});
        return last_;
    }
    void Cancel(RequestId) override {}
    void Poll() override {}
    size_t pending() const override { return pending_.size(); }

    // Answers the oldest request.
    void answer(int status) {
        ASSERT_FALSE(pending_.empty());
        // The entry is taken out of the list before its completion runs, because the completion
        // may send the next batch at once and so append to the same list.
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        platform::HttpResponse r;
        // Status 0 stands for a collector that never replied; any other value is a finished
        // response with that code.
        r.state = status ? platform::HttpState::Finished : platform::HttpState::ConnectionTimedOut;
        r.statusCode = status;
        r.url = p.request.url;
        p.completion(r);
    }
    nlohmann::json body(size_t i) const { return nlohmann::json::parse(pending_.at(i).request.body); }
    std::vector<Pending> pending_;

private:
    RequestId last_ = 0;
};

class AnalyticsSqliteTest : public ::testing::Test {
protected:
    AnalyticsSqliteTest() {
        // The tests of one process share this folder, so it is removed both before and after each
        // of them. It isn't created here: opening the store has to cope with a missing folder.
        dir = fs::temp_directory_path() / ("nonogram-analytics-" + std::to_string(getpid()));
        fs::remove_all(dir);
        platform::Log::setEcho(false);
    }
    ~AnalyticsSqliteTest() override {
        fs::remove_all(dir);
        platform::Log::setEcho(true);
    }
    fs::path file() const { return dir / "analytics.sqlite"; }
    fs::path dir;
};

TEST_F(AnalyticsSqliteTest, EventsStayInTheTableAcrossRuns) {
    {
        // The inner block ends this object's life and closes its file before the second one opens
        // it, as between two runs of the game.
        platform::SqliteAnalytics a(file());
        ASSERT_TRUE(a.ok());
        a.ProgressionEvent(platform::ProgressionStatus::Start, "L100007");
        // The quote in this id would end the string if the id were pasted into the SQL text. It
        // has to come back unchanged as plain data.
        a.DesignEvent("x'); DROP TABLE events; --", 1.5f);
    }
    platform::SqliteAnalytics again(file());
    auto stored = again.stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].kind, "progression");
    EXPECT_EQ(stored[0].fields["status"], "Start");
    EXPECT_EQ(stored[1].id, "x'); DROP TABLE events; --");
    EXPECT_EQ(stored[1].fields["value"], 1.5);
    EXPECT_TRUE(again.events().empty()) << "events() is this run's list";
    EXPECT_EQ(again.undelivered(), 2u) << "no collector: nothing is delivered";
}

TEST_F(AnalyticsSqliteTest, PostsBatchesOneAtATimeAndResendsFailedOnes) {
    ScriptedHttp http;
    platform::SqliteAnalytics a(file(), &http, "http://127.0.0.1:1/analytics/collect", 2);
    a.DesignEvent("one");
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.pending_[0].request.method, "POST");
    EXPECT_EQ(http.pending_[0].request.url, "http://127.0.0.1:1/analytics/collect");
    ASSERT_EQ(http.body(0)["events"].size(), 1u);
    EXPECT_EQ(http.body(0)["events"][0]["kind"], "design");
    EXPECT_EQ(http.body(0)["events"][0]["id"], "one");

    a.DesignEvent("two");
    a.DesignEvent("three");
    a.DesignEvent("four");
    EXPECT_EQ(http.pending(), 1u) << "one batch on its way at a time";
    http.answer(200);
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0)["events"].size(), 2u) << "the next batch holds at most the batch size";
    EXPECT_EQ(http.body(0)["events"][0]["id"], "two");
    EXPECT_EQ(a.undelivered(), 3u);

    http.answer(0);  // the collector did not answer
    EXPECT_EQ(a.undelivered(), 3u);
    EXPECT_EQ(http.pending(), 0u);
    a.DesignEvent("five");
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0)["events"][0]["id"], "two") << "the failed batch goes again";
    http.answer(500);
    a.Flush();
    http.answer(200);  // two, three
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0)["events"][1]["id"], "five");
    http.answer(200);  // four, five
    EXPECT_EQ(a.undelivered(), 0u);
    EXPECT_EQ(http.pending(), 0u);
}

// Each batch says who sent it and when each event happened, in order, under an id of its own.
TEST_F(AnalyticsSqliteTest, ABatchCarriesItsSourceTheInstallationAndEachEventsTimeInOrder) {
    ScriptedHttp http;
    platform::SimClock clock(1800000000.0);
    platform::AnalyticsSource source{"com.velmor.nonogram", "1.2.3", "android", "0123456789abcdef0123456789abcdef"};
    platform::SqliteAnalytics a(file(), &http, "http://127.0.0.1:1/analytics/collect", 10, source, &clock);
    a.DesignEvent("first");
    clock.setUtc(1800000002.5);
    a.ProgressionEvent(platform::ProgressionStatus::Complete, "L100007");
    a.DesignEvent("third", 2.0f);
    http.answer(200);
    ASSERT_EQ(http.pending(), 1u);
    nlohmann::json second = http.body(0);
    EXPECT_EQ(second["application"], "com.velmor.nonogram");
    EXPECT_EQ(second["version"], "1.2.3");
    EXPECT_EQ(second["platform"], "android");
    EXPECT_EQ(second["installation"], source.installation);
    ASSERT_EQ(second["events"].size(), 2u);
    EXPECT_EQ(second["events"][0]["id"], "L100007");
    EXPECT_EQ(second["events"][0]["status"], "Complete");
    EXPECT_EQ(second["events"][0]["time"], 1800000002.5);
    EXPECT_EQ(second["events"][1]["value"], 2.0);
    EXPECT_LT(second["events"][0]["seq"].get<int64_t>(), second["events"][1]["seq"].get<int64_t>());
    EXPECT_EQ(second["batch"].get<std::string>().size(), 32u);
}

// A batch sent and never confirmed (the game killed while it was on its way) goes again after
// the restart with the same id and events, so a collector can drop the copy; a confirmed
// batch never goes again, and the next one has an id of its own.
TEST_F(AnalyticsSqliteTest, AnUnconfirmedBatchGoesAgainUnchangedAfterARestart) {
    const std::string collector = "http://127.0.0.1:1/analytics/collect";
    nlohmann::json sent;
    {
        ScriptedHttp http;
        platform::SqliteAnalytics a(file(), &http, collector);
        a.DesignEvent("one");
        ASSERT_EQ(http.pending(), 1u);
        sent = http.body(0);
    }  // gone before the answer
    ScriptedHttp http;
    platform::SqliteAnalytics again(file(), &http, collector);
    again.DesignEvent("two");
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0), sent) << "the same batch, byte for byte";
    http.answer(204);
    ASSERT_EQ(http.pending(), 1u);
    nlohmann::json next = http.body(0);
    EXPECT_NE(next["batch"], sent["batch"]);
    ASSERT_EQ(next["events"].size(), 1u);
    EXPECT_EQ(next["events"][0]["id"], "two");
    http.answer(204);
    EXPECT_EQ(again.undelivered(), 0u);
}

// The maker's collector refuses bodies over 64 KiB; a batch of long events is cut well below.
TEST_F(AnalyticsSqliteTest, ABatchStaysUnderTheCollectorsCap) {
    ScriptedHttp http;
    platform::SqliteAnalytics a(file(), &http, "http://127.0.0.1:1/analytics/collect", 100);
    a.DesignEvent("first");
    for (int i = 0; i < 40; ++i) a.DesignEvent(std::string(3000, static_cast<char>('a' + i % 26)));
    size_t sent = 0;
    while (http.pending()) {
        EXPECT_LT(http.pending_[0].request.body.size(), 64u << 10);
        sent += http.body(0)["events"].size();
        http.answer(204);
    }
    EXPECT_EQ(sent, 41u);
    EXPECT_EQ(a.undelivered(), 0u);
}

TEST_F(AnalyticsSqliteTest, TheInstallationIdIsRandomMadeOnceAndKeptInThePreferenceStore) {
    platform::MemoryPreferenceStore prefs, other;
    std::string id = platform::SqliteAnalytics::InstallationId(prefs);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(prefs.GetString("AnalyticsInstallationId"), id);
    EXPECT_EQ(platform::SqliteAnalytics::InstallationId(prefs), id) << "made once";
    EXPECT_NE(platform::SqliteAnalytics::InstallationId(other), id) << "nothing of the machine goes into it";
    prefs.SetString("AnalyticsInstallationId", "../not an id");
    EXPECT_NE(platform::SqliteAnalytics::InstallationId(prefs), "../not an id");
}

// A damaged file is kept beside the table under a name of its own (a second one never
// overwrites the first); a file that merely cannot be opened now is left as it is.
TEST_F(AnalyticsSqliteTest, EachDamagedFileIsKeptBesideAFreshTable) {
    auto asides = [&] {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("analytics.sqlite.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    };
    fs::create_directories(dir);
    for (int round = 0; round < 2; ++round) {
        std::ofstream(file(), std::ios::trunc) << "not a database " << round
                                               << ", just text long enough to look like a file header...";
        platform::SqliteAnalytics a(file());
        EXPECT_TRUE(a.ok());
        a.DesignEvent("after");
        EXPECT_EQ(a.stored().size(), 1u);
    }
    auto kept = asides();
    ASSERT_EQ(kept.size(), 2u) << "the second damaged file did not overwrite the first";
    std::set<std::string> texts;
    for (auto& p : kept) texts.insert(fileText(p).substr(0, 16));
    EXPECT_EQ(texts, (std::set<std::string>{"not a database 0", "not a database 1"}));
}

// Another process holding the table's lock (in the old journal mode, exclusively) makes the
// open and the writes fail at once: the file stays where it is, nothing is lost, and the
// events go in once the lock is gone.
TEST_F(AnalyticsSqliteTest, ALockHeldElsewhereLeavesTheFileAloneAndLosesNoEvent) {
    fs::create_directories(dir);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
                                  " id TEXT NOT NULL, fields TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);"
                                  "INSERT INTO events (kind, id, fields) VALUES ('design', 'earlier', '{}');"
                                  "BEGIN EXCLUSIVE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        platform::SqliteAnalytics a(file());
        a.DesignEvent("while locked 1");
        a.DesignEvent("while locked 2");
        EXPECT_EQ(a.undelivered(), 2u) << "the events wait in memory";
        EXPECT_TRUE(fs::exists(file()));
        EXPECT_FALSE(fs::exists(file().string() + ".damaged"));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        a.DesignEvent("after");
        auto stored = a.stored();
        ASSERT_EQ(stored.size(), 4u);
        EXPECT_EQ(stored[0].id, "earlier") << "the old events are still there";
        EXPECT_EQ(stored[1].id, "while locked 1");
        EXPECT_EQ(stored[3].id, "after");
    }
    // Now a writer of the same table holds the write lock: the events wait again, unlost.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO events (kind, id, fields) VALUES ('design', 'x', '{}');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    platform::SqliteAnalytics b(file());
    ASSERT_TRUE(b.ok());
    b.DesignEvent("blocked");
    EXPECT_EQ(b.undelivered(), 5u);
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    b.Flush();
    EXPECT_EQ(b.stored().back().id, "blocked");
    sqlite3_close(other);
}

}  // namespace
