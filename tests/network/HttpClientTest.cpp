// HttpClientTest.cpp: the libcurl client's final states, status line, body cap, cancellation
// and uploads, against nonogram-backend on loopback.
#include "NetworkFixture.h"

namespace {

using nettest::Backend;

// Adds a blocking send that works with whichever client it is given, because the fixture's fetch
// is tied to the fixture's own client and can only GET. Tests that need other limits or another
// library name build a local CurlHttp and pass it in.
class HttpClientTest : public nettest::NetworkFixture {
protected:
    // Loops on pending() rather than on the callback's first run, so the count at the end can tell
    // exactly one completion from none or two.
    platform::HttpResponse send(platform::Http& client, platform::HttpRequest request) {
        platform::HttpResponse out;
        int completions = 0;
        client.Send(std::move(request), [&](const platform::HttpResponse& r) {
            out = r;
            ++completions;
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            // Completions run from Poll, and Wait only pauses between polls. Without the Poll the
            // request would stay pending until the deadline.
            client.Poll();
            client.Wait(2);
        }
        // An ASSERT cannot stand here, since it expands to a bare return and this function returns
        // a value.
        EXPECT_EQ(completions, 1);
        return out;
    }
};

TEST_F(HttpClientTest, ReportsStatusLineAndBody) {
    Backend backend;
    ASSERT_TRUE(backend.ok());
    // A 404 is still a finished exchange. The Error state is for requests that got no usable
    // answer, like the refused one below.
    auto notFound = fetch(backend.url("/nothing/here"));
    EXPECT_EQ(notFound.state, platform::HttpState::Finished);
    EXPECT_EQ(notFound.statusCode, 404);
    EXPECT_EQ(notFound.statusMessage, "Not Found");
    EXPECT_EQ(notFound.bodyText(), "not found: /nothing/here");
    auto ok = fetch(backend.url("/remote_config/conf/normal.conf"));
    EXPECT_EQ(ok.statusCode, 200);
    EXPECT_EQ(ok.statusMessage, "OK");
    // Compares with the file on disk rather than a literal, so editing that configuration does not
    // break the test.
    EXPECT_EQ(ok.body, platform::readFileBytes(std::string(NONOGRAM_SOURCE_DIR) +
                                               "/backend/site/remote_config/conf/normal.conf"));
    // Relies on nothing listening on port 1 of loopback, so the connection fails without needing a
    // backend.
    auto refused = fetch("http://127.0.0.1:1/");
    EXPECT_EQ(refused.state, platform::HttpState::Error);
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(HttpClientTest, AnAnswerOverTheCapFailsWithoutKeepingIt) {
    Backend backend;
    ASSERT_TRUE(backend.ok());
    // A copy, so that only the cap differs and the fixture's short timeouts still apply.
    platform::HttpLimits small = limits;
    small.maxBodyBytes = 1000;
    platform::CurlHttp client(small);
    platform::HttpRequest r;
    r.url = backend.url("/remote_config/pic/blocks_1.png");  // 2 KiB
    auto out = send(client, r);
    EXPECT_EQ(out.state, platform::HttpState::Error);
    EXPECT_TRUE(out.body.empty());
    // The error has to name the cap that was in force, here 1000 bytes.
    EXPECT_NE(out.error.find("1000"), std::string::npos) << out.error;
}

TEST_F(HttpClientTest, CancelCompletesOnceAsAborted) {
    // The delay keeps the answer back, so the request is still open when it is cancelled.
    Backend backend({"--fault", "delay:2000"});
    ASSERT_TRUE(backend.ok());
    platform::CurlHttp client(limits);
    // Collects states in a list instead of keeping the last one, so a second completion would show
    // up as an extra entry.
    std::vector<platform::HttpState> states;
    auto id = client.Get(backend.url("/remote_settings.json"),
                         [&](const platform::HttpResponse& r) { states.push_back(r.state); });
    // Gets the request under way first, so that Cancel meets a started transfer and not one still
    // waiting for its first poll.
    client.Poll();
    client.Cancel(id);
    EXPECT_TRUE(states.empty()) << "completions run only from Poll";
    // One poll is enough to deliver the abort; the other shows that nothing follows it.
    client.Poll();
    client.Poll();
    EXPECT_EQ(states, (std::vector<platform::HttpState>{platform::HttpState::Aborted}));
    EXPECT_EQ(client.pending(), 0u);
}

// Without libcurl on the machine the game runs offline: every request fails as with no network,
// and the reason is logged once, not per request.
TEST_F(HttpClientTest, AMissingLibraryFailsEveryRequestWithOneLoggedLine) {
    // The recent lines belong to the log, not to this test, so earlier ones are dropped before
    // counting.
    platform::Log::clearRecent();
    platform::CurlHttp client(limits, "libcurl-not-installed.so.4");
    // Two requests are needed: with a single one, logging once and logging per request would look
    // the same.
    for (const char* url : {"http://127.0.0.1:1/", "http://127.0.0.1:1/again"}) {
        platform::HttpRequest r;
        r.url = url;
        auto out = send(client, r);
        EXPECT_EQ(out.state, platform::HttpState::Error) << url;
        EXPECT_FALSE(out.error.empty()) << url;
    }
    int lines = 0;
    for (const std::string& line : platform::Log::recent())
        if (line.find("cannot load libcurl-not-installed.so.4") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(client.pending(), 0u);
}

// The library loads when a request is first polled for: a run that ends in the frame it sent
// its first request (nothing of which could have gone out) never loads it. The names are
// ones no other test opens, as each name is tried once per process.
TEST_F(HttpClientTest, TheLibraryLoadsAtTheFirstPollNotAtTheSend) {
    // The names used here cannot be loaded, so any attempt leaves a "cannot load" line, and that
    // line serves as the evidence of an attempt.
    auto triedToLoad = [](const std::string& library) {
        for (const std::string& line : platform::Log::recent())
            if (line.find("cannot load " + library) != std::string::npos) return true;
        return false;
    };
    platform::Log::clearRecent();
    {
        platform::CurlHttp client(limits, "libcurl-sent-never-polled.so.4");
        client.Get("http://127.0.0.1:1/", [](const platform::HttpResponse&) {});
        // A request counts as pending from the moment it is sent, before any poll.
        EXPECT_EQ(client.pending(), 1u);
    }
    // Checked after the client is destroyed, so a load during destruction would be noticed too.
    EXPECT_FALSE(triedToLoad("libcurl-sent-never-polled.so.4"));
    // The counterpart: send polls, so the same search must now find a line. This shows that the
    // check above was able to fail.
    platform::CurlHttp polled(limits, "libcurl-sent-then-polled.so.4");
    platform::HttpRequest r;
    r.url = "http://127.0.0.1:1/";
    EXPECT_EQ(send(polled, r).state, platform::HttpState::Error);
    EXPECT_TRUE(triedToLoad("libcurl-sent-then-polled.so.4"));
}

TEST_F(HttpClientTest, AThrowingCompletionDoesNotCostTheOthersTheirs) {
    platform::CurlHttp client(limits);
    int completed = 0;
    client.Get("http://127.0.0.1:1/", [&](const platform::HttpResponse&) {
        ++completed;
        // An int is not a std::exception, so a handler for that type alone would let this one
        // through. The second callback covers the ordinary case.
        throw 42;
    });
    client.Get("http://127.0.0.1:1/again", [&](const platform::HttpResponse&) {
        ++completed;
        throw std::runtime_error("boom");
    });
    client.Get("http://127.0.0.1:1/third", [&](const platform::HttpResponse&) { ++completed; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        // The exceptions must be contained inside Poll, or the frame that calls it would be cut
        // short.
        EXPECT_NO_THROW(client.Poll());
        client.Wait(2);
    }
    EXPECT_EQ(completed, 3);
    // One line for each of the two throwing callbacks. The three refused connections must add none
    // at this level.
    EXPECT_EQ(linesAt(platform::LogLevel::Error).size(), 2u);
}

TEST_F(HttpClientTest, PostsReachTheAnalyticsCollector) {
    Backend backend;
    ASSERT_TRUE(backend.ok());
    platform::HttpRequest r;
    r.url = backend.url("/analytics/collect");
    r.method = "POST";
    r.contentType = "application/json";
    r.body = R"([{"kind":"design","id":"Flow_Lv1Progess"},{"kind":"progression","id":"L100001"}])";
    auto out = send(*http, r);
    EXPECT_EQ(out.statusCode, 200);
    auto events = nlohmann::json::parse(fetch(backend.url("/analytics/events")).bodyText());
    // Compares parsed values, so spacing and member order do not matter, but the order of the
    // events does. The backend was started for this test, so no earlier events are mixed in.
    EXPECT_EQ(events, nlohmann::json::parse(r.body));
}

// Runs without the fixture, so it has to turn the log's echo off and on again itself.
TEST(HttpLimits, SettingsOutOfReachKeepTheDefaults) {
    platform::Log::setEcho(false);
    // The expected fallbacks are read from a default-constructed object, so changing a default
    // needs no edit in the table.
    const platform::HttpLimits defaults;
    struct Case {
        // Held as JSON so that a row can also carry a value of the wrong type.
        nlohmann::json connect, total, cap;
        double connectWant, totalWant;
        size_t capWant;
    };
    // The first row is in range and taken as given. The others fall back field by field: zero or
    // negative, far too large (1e30 does not fit a 64-bit size_t), and the wrong type, where even
    // the string "3" is not converted.
    const Case cases[] = {
        {2.5, 7, 65536, 2.5, 7, 65536},
        {0, -1, 0, defaults.connectTimeoutSeconds, defaults.totalTimeoutSeconds, defaults.maxBodyBytes},
        {1e300, 1e9, 1e30, defaults.connectTimeoutSeconds, defaults.totalTimeoutSeconds, defaults.maxBodyBytes},
        {"3", nullptr, "big", defaults.connectTimeoutSeconds, defaults.totalTimeoutSeconds, defaults.maxBodyBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connect.dump() + " " + c.total.dump() + " " + c.cap.dump());
        platform::Settings settings;
        settings.set("httpConnectTimeoutSeconds", c.connect);
        settings.set("httpTotalTimeoutSeconds", c.total);
        settings.set("httpMaxBodyBytes", c.cap);
        platform::HttpLimits got = platform::CurlHttp::LimitsFrom(settings);
        EXPECT_EQ(got.connectTimeoutSeconds, c.connectWant);
        EXPECT_EQ(got.totalTimeoutSeconds, c.totalWant);
        EXPECT_EQ(got.maxBodyBytes, c.capWant);
    }
    platform::Log::setEcho(true);
}

}  // namespace
