// AssetDownloaderTest.cpp: the downloader's queue, merging, retries, cache files and fault
// handling, over libcurl against nonogram-backend on loopback.
#include "NetworkFixture.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AssetDownloader.h"

namespace {

using nettest::Backend;
using VelmorSDK::AssetDownloader;

// Forwards to the real client and notes when each request left (virtual time) and how it
// ended, so attempts can be counted and timed.
class RecordingHttp : public platform::Http {
public:
    // Both references are borrowed, so the client and the clock must outlive this wrapper.
    RecordingHttp(platform::Http& inner, platform::Clock& clock) : inner_(inner), clock_(clock) {}
    // Returns the inner client's own id, which is why Cancel can pass an id straight through. The
    // wrapped completion captures this object, so it has to stay alive until its requests have
    // ended.
    RequestId Send(platform::HttpRequest r, Completion c) override {
        sentAt.push_back(clock_.time());
        sentUrls.push_back(r.url);
        // Read before the request is forwarded, so the count leaves out the request itself: 0
        // means nothing else was in flight.
        pendingAtSend.push_back(inner_.pending());
        return inner_.Send(std::move(r), [this, c](const platform::HttpResponse& resp) {
            // Stored before the caller's completion runs, so the response is already recorded even
            // if that completion throws or sends another request.
            ended.push_back(resp);
            if (c) c(resp);
        });
    }
    void Cancel(RequestId id) override { inner_.Cancel(id); }
    void Poll() override { inner_.Poll(); }
    size_t pending() const override { return inner_.pending(); }
    void Wait(int ms) override { inner_.Wait(ms); }

    // Send adds one entry to each of the first three lists, so one index describes one request
    // across them. The list of responses grows in order of completion and lines up with them only
    // while requests run one after another.
    std::vector<double> sentAt;
    std::vector<std::string> sentUrls;
    std::vector<size_t> pendingAtSend;  // requests still in flight when each one left
    std::vector<platform::HttpResponse> ended;

private:
    platform::Http& inner_;
    platform::Clock& clock_;
};

class AssetDownloaderTest : public nettest::NetworkFixture {
protected:
    // The client and clock belong to the base fixture, so they exist before the recorder is built
    // on them. Providing the recorder as the Http service puts it between the downloader and the
    // real client.
    AssetDownloaderTest() : recording(*http, clock) { services.provide<platform::Http>(&recording); }
    AssetDownloader& downloader() { return *AssetDownloader::Instance(); }
    // Both halves are needed: a task may be running, or one may still be queued between two runs.
    bool idle() { return !downloader().isRunning() && downloader().taskList().empty(); }

    RecordingHttp recording;
};

TEST_F(AssetDownloaderTest, MergesCallersOfOneAddressAndRunsTasksOneAtATime) {
    Backend backend;
    useBackend(backend);
    std::vector<std::string> calls;
    const std::string settingsUrl = backend.url("/remote_settings.json");
    const std::string csvUrl = backend.url("/velmor/remote_config/com.velmor.nonogram.csv");
    downloader().DownloadContent(settingsUrl, 0, 3,
                                 [&](const std::string& body) { calls.push_back("first:" + body.substr(0, 1)); });
    downloader().DownloadContent(csvUrl, 0, 3,
                                 [&](const std::string& body) { calls.push_back("csv:" + body.substr(0, 3)); });
    // Another mode and retry count for the same address: ignored, it joins the pending task.
    downloader().DownloadFile(settingsUrl, 2.0f, 0,
                              [&](const std::string& body) { calls.push_back("second:" + body.substr(0, 1)); });
    // Checked before the loop has run at all: joining happens inside the DownloadFile call, not
    // when the task starts.
    EXPECT_TRUE(logContains("[VelmorSDK]:AssetDownloader Task already existed, url: " + settingsUrl));
    // Tasks are looked up by the MD5 digest of their address, not by the address itself.
    EXPECT_TRUE(downloader().IsTaskExisted(VelmorSDK::Utils::Md5Sum(settingsUrl)));

    runUntil([&] { return idle(); }, "both tasks to finish");
    // The third call joined the first task, so its callback fires right after that task's first
    // one and ahead of the csv queued before it. Its body starts with "{" rather than a file path,
    // which shows that the first caller's content mode was kept.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:{", "second:{", "csv:key"}));
    EXPECT_EQ(requestsSeen(backend),
              (std::vector<std::string>{"/remote_settings.json", "/velmor/remote_config/com.velmor.nonogram.csv"}));
    ASSERT_EQ(recording.ended.size(), 2u);
    EXPECT_LT(recording.sentAt[0], recording.sentAt[1]);
    EXPECT_EQ(recording.pendingAtSend, (std::vector<size_t>{0, 0})) << "the second leaves only after the first ended";
    // A finished task gives up its digest, so the same address is no longer reported as pending.
    EXPECT_FALSE(downloader().IsTaskExisted(VelmorSDK::Utils::Md5Sum(settingsUrl)));
}

TEST_F(AssetDownloaderTest, A404IsLoggedAndRetriedThenDroppedAndTheNextTaskRuns) {
    Backend backend;
    useBackend(backend);
    int missingCalls = 0;
    std::string next;
    // One retry means two attempts in all. Both come before the next task, since a failed task
    // keeps its turn until its retries are spent.
    downloader().DownloadContent(backend.url("/missing.txt"), 0.5f, 1, [&](const std::string&) { ++missingCalls; });
    downloader().DownloadContent(backend.url("/remote_settings.json"), 0, 0,
                                 [&](const std::string& body) { next = body; });
    runUntil([&] { return idle(); }, "the queue to drain");

    EXPECT_EQ(missingCalls, 0);
    EXPECT_FALSE(next.empty());
    EXPECT_EQ(requestsSeen(backend),
              (std::vector<std::string>{"/missing.txt", "/missing.txt", "/remote_settings.json"}));
    auto errors = 0;
    // The downloader reports a server error at Info level, so that is where the lines are counted;
    // each exact match adds one, giving one per attempt.
    for (auto& line : linesAt(platform::LogLevel::Info))
        errors += line ==
                  "[VelmorSDK]:Request finished Successfully, but the server sent an error. Status Code: 404-Not Found "
                  "Message: not found: /missing.txt";
    EXPECT_EQ(errors, 2);
    // Every attempt waits the task's delay first: the retry too, counted from the failure.
    ASSERT_EQ(recording.sentAt.size(), 3u);
    // The first bound is measured from the clock's zero and the second from the previous send. The
    // 1e-9 absorbs rounding in the summed virtual time.
    EXPECT_GE(recording.sentAt[0], 0.5 - 1e-9);
    EXPECT_GE(recording.sentAt[1] - recording.sentAt[0], 0.5 - 1e-9);
}

TEST_F(AssetDownloaderTest, NotModifiedCountsAsSuccess) {
    // The text after the @ limits the fault to matching paths, here /same.json.
    Backend backend({"--fault", "status:304@/same"});
    useBackend(backend);
    std::vector<std::string> bodies;
    downloader().DownloadContent(backend.url("/same.json"), 0, 3,
                                 [&](const std::string& body) { bodies.push_back(body); });
    runUntil([&] { return idle(); }, "the 304 task");
    // A 304 carries no body, so the callback still runs once, with an empty string.
    EXPECT_EQ(bodies, (std::vector<std::string>{""}));
    // Three retries were allowed, so treating 304 as a failure would show up here as extra sends.
    EXPECT_EQ(recording.sentUrls.size(), 1u) << "a success is not retried";
}

TEST_F(AssetDownloaderTest, FileModeWritesTheCacheFileNamedByTheAddressDigest) {
    Backend backend;
    useBackend(backend);
    host.cacheDir = dataDir / "cache";  // the host's cache folder, made on the first download
    const std::string url = backend.url("/remote_config/pic/blocks_1.png");
    EXPECT_EQ(downloader().GetCachedAssetFilePath(url), "");
    EXPECT_FALSE(downloader().IsAssetCached(url));
    std::string path;
    downloader().DownloadFile(url, 0.2f, 1, [&](const std::string& p) { path = p; });
    runUntil([&] { return !path.empty(); }, "the picture download");

    const std::string prefix = (dataDir / "cache").string() + "/";
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // test.
    ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
    const std::string name = path.substr(prefix.size());
    // An MD5 digest in hex is 32 characters; the name has no extension, although the address ends
    // in .png.
    EXPECT_EQ(name.size(), 32u) << path;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << path;
    EXPECT_EQ(path, prefix + VelmorSDK::Utils::Md5Sum(url));
    // Compared byte for byte with the site file behind the address, so a cut or altered picture
    // fails.
    EXPECT_EQ(platform::readFileBytes(path), platform::readFileBytes(std::string(NONOGRAM_SOURCE_DIR) +
                                                                     "/backend/site/remote_config/pic/blocks_1.png"));
    EXPECT_TRUE(downloader().IsAssetCached(url));
    EXPECT_EQ(downloader().GetCachedAssetFilePath(url), path);
    // An address that was not downloaded still gives an empty path, even though the cache folder
    // now exists.
    EXPECT_EQ(downloader().GetCachedAssetFilePath(backend.url("/remote_config/pic/other.png")), "");
}

// The file is named by the address as the caller wrote it, so the cache lookup of that same
// text finds it even when the address is not in normal form.
TEST_F(AssetDownloaderTest, TheCacheFileIsNamedByTheAddressAsPassed) {
    Backend backend;
    useBackend(backend);
    // The upper-case scheme is what makes this address differ from its normal form: a digest taken
    // after lower-casing it would name another file.
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(backend.port()) + "/remote_config/icon/icon_more.png";
    std::string path;
    downloader().DownloadFile(url, 0, 0, [&](const std::string& p) { path = p; });
    runUntil([&] { return idle(); }, "the icon download");
    // No cache folder is set here, so the file lands directly in the data folder.
    EXPECT_EQ(path, dataDir.string() + "/" + VelmorSDK::Utils::Md5Sum(url));
    EXPECT_EQ(downloader().GetCachedAssetFilePath(url), path);
}

TEST_F(AssetDownloaderTest, AThrowingCallbackDoesNotStopTheOthersOrTheQueue) {
    Backend backend;
    useBackend(backend);
    std::vector<std::string> calls;
    const std::string url = backend.url("/remote_settings.json");
    // The thrower is registered first, so the joined callback runs only if the exception is caught
    // around each callback rather than around the whole task.
    downloader().DownloadContent(url, 0, 0, [&](const std::string&) {
        calls.push_back("thrower");
        throw std::runtime_error("boom");
    });
    downloader().DownloadContent(url, 0, 0, [&](const std::string&) { calls.push_back("joined"); });
    // A different address, so this makes a second task and shows that the queue moves on after the
    // throw.
    downloader().DownloadContent(backend.url("/watch/cat.php?req=x&t=1"), 0, 0,
                                 [&](const std::string&) { calls.push_back("next"); });
    runUntil([&] { return idle(); }, "the queue to drain");
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower", "joined", "next"}));
    // The exception is not swallowed silently: it leaves at least one line at Error level.
    EXPECT_FALSE(linesAt(platform::LogLevel::Error).empty());
}

// Each fault ends its attempt in the expected state, within the client's time-out, with no
// body kept past the cap, and the queue goes on to a healthy address.
TEST_F(AssetDownloaderTest, EveryFaultModeEndsTheAttemptCleanlyAndTheQueueGoesOn) {
    struct Case {
        std::string fault;
        platform::HttpState state;
        bool calledBack;
    };
    // Finished means only that a whole response arrived. A 500 does so yet counts as a failure,
    // while garbage counts as a success because the downloader does not judge the content.
    const Case cases[] = {
        {"status:500", platform::HttpState::Finished, false}, {"delay:3000", platform::HttpState::TimedOut, false},
        {"drop", platform::HttpState::Error, false},          {"truncate", platform::HttpState::Error, false},
        {"garbage", platform::HttpState::Finished, true},     {"endless", platform::HttpState::Error, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The fault covers /remote_config but not /remote_settings.json, so one backend serves
        // both the failing and the healthy address.
        Backend backend({"--fault", c.fault + "@/remote_config"});
        useBackend(backend);
        // The recorder lives through all the cases; clearing it makes entry 0 this case's faulty
        // request and entry 1 the healthy one.
        recording.ended.clear();
        int badCalls = 0;
        bool goodArrived = false;
        // With no retries each task makes one attempt, hence exactly two responses per case.
        downloader().DownloadContent(backend.url("/remote_config/pic/blocks_1.png"), 0, 0,
                                     [&](const std::string&) { ++badCalls; });
        downloader().DownloadContent(backend.url("/remote_settings.json"), 0, 0,
                                     [&](const std::string&) { goodArrived = true; });
        runUntil([&] { return idle(); }, "the queue to drain under " + c.fault, 8);

        EXPECT_TRUE(goodArrived);
        EXPECT_EQ(badCalls, c.calledBack ? 1 : 0);
        ASSERT_EQ(recording.ended.size(), 2u);
        const platform::HttpResponse& bad = recording.ended[0];
        EXPECT_EQ(bad.state, c.state) << platform::httpStateName(bad.state) << " " << bad.error;
        EXPECT_LE(bad.body.size(), limits.maxBodyBytes);
    }
}

}  // namespace
