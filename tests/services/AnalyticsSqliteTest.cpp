// AnalyticsSqliteTest.cpp: the local event table and its batch delivery to a collector.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/sqlite/SqliteAnalytics.h"

namespace {

namespace fs = std::filesystem;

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
    // The last argument is the batch size, two events per request.
    platform::SqliteAnalytics a(file(), &http, "http://127.0.0.1:1/analytics/collect", 2);
    a.DesignEvent("one");
    // Nothing was on its way, so the first event is posted at once and alone.
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.pending_[0].request.method, "POST");
    EXPECT_EQ(http.pending_[0].request.url, "http://127.0.0.1:1/analytics/collect");
    EXPECT_EQ(http.body(0), nlohmann::json::parse(R"([{"kind":"design","id":"one"}])"));

    a.DesignEvent("two");
    a.DesignEvent("three");
    a.DesignEvent("four");
    EXPECT_EQ(http.pending(), 1u) << "one batch on its way at a time";
    // The good answer marks "one" as delivered, and its completion posts the next batch, "two" and
    // "three", without a new event or a Flush.
    http.answer(200);
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0).size(), 2u) << "the next batch holds at most the batch size";
    EXPECT_EQ(http.body(0)[0]["id"], "two");
    // Events on their way still count as undelivered: "two" and "three" are in the request and
    // "four" is waiting.
    EXPECT_EQ(a.undelivered(), 3u);

    http.answer(0);  // the collector did not answer
    EXPECT_EQ(a.undelivered(), 3u);
    // A failure isn't retried by itself. The rows stay in the table until the next event or a
    // Flush starts a new post.
    EXPECT_EQ(http.pending(), 0u);
    a.DesignEvent("five");
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0)[0]["id"], "two") << "the failed batch goes again";
    // An error status is treated like no answer, so the batch stays and Flush posts it once more.
    http.answer(500);
    a.Flush();
    http.answer(200);  // two, three
    ASSERT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.body(0)[1]["id"], "five");
    http.answer(200);  // four, five
    EXPECT_EQ(a.undelivered(), 0u);
    EXPECT_EQ(http.pending(), 0u);
}

TEST_F(AnalyticsSqliteTest, ADamagedFileIsMovedAsideAndAFreshTableStarts) {
    // The folder has to be made here, since the output stream wouldn't create it for the damaged
    // file.
    fs::create_directories(dir);
    std::ofstream(file()) << "this is not a database, just text that is long enough to look like a file header...";
    platform::SqliteAnalytics a(file());
    // Construction still succeeds: the unreadable file is renamed with ".damaged" added, and the
    // store starts with an empty table, so the event below is the only one in it.
    EXPECT_TRUE(a.ok());
    a.DesignEvent("after");
    EXPECT_EQ(a.stored().size(), 1u);
    EXPECT_TRUE(fs::exists(file().string() + ".damaged"));
}

}  // namespace
