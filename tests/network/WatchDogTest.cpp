// WatchDogTest.cpp: the watch check's request, its answers and the no-answer case, against
// nonogram-backend on loopback.
#include "NetworkFixture.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/promo/AssetDownloader.h"

namespace {

using nettest::Backend;
using VelmorSDK::WatchDog;

// Each check here goes from host.appId through WatchDog::CheckDog to a local Backend serving the
// scratch folder, and the test pumps with runUntil until AssetDownloader has nothing left to do.
// Only then are the flags, the completion count and the backend's request list read, as CheckDog
// returns before a first answer is in. WatchDog and the downloader are singletons, so a test that
// makes several independent checks destroys the dog's object and resets the singletons between
// them. The parsing rules are also tested alone, through ReadAnswer, with no backend.
class WatchDogTest : public nettest::NetworkFixture {
protected:
    WatchDogTest() : root(nettest::freshDir("watch-site")) {
        nettest::writeFile(root / "watch" / "config.json", R"({
          "default": {"is_hit": 1, "is_teu": 0},
          "apps": {
            "a.clean.teu": {"is_hit": 0, "is_teu": 1},
            "a.flagged": {"is_hit": 1, "is_teu": 0},
            "a.two": {"is_hit": 2, "is_teu": 0},
            "a.garbage": "<html>not json</html>",
            "a.array": [1, 0],
            "a.lacking": {"is_hit": 0},
            "a.text": {"is_hit": "0", "is_teu": 1}
          }})");
        nettest::writeFile(root / "ok.txt", "ok");
    }
    ~WatchDogTest() override { std::filesystem::remove_all(root); }
    // Waiting for this, not for a completion, lets the tests cover checks that never complete. It
    // also outlasts the retries and whatever was queued behind them.
    bool downloaderIdle() {
        auto* d = VelmorSDK::AssetDownloader::Instance();
        return !d->isRunning() && d->taskList().empty();
    }
    // Test bodies hand this folder to their Backend. A Backend is a local of the body, so it is
    // gone before the fixture's destructor removes the folder.
    std::filesystem::path root;
};

TEST_F(WatchDogTest, AnswersSetTheFlagsOnlyWhenTheyAreAnObjectWithBothMembers) {
    // A row with answered false expects isDog true and isTeu false, the state before any answer,
    // and a completion count of 0.
    struct Case {
        std::string appId;
        bool answered, isDog, isTeu;
    };
    const Case cases[] = {
        {"a.clean.teu", true, false, true}, {"a.flagged", true, true, false},
        {"a.two", true, false, false},  // only 1 means yes
        {"a.garbage", false, true, false},  {"a.array", false, true, false},
        {"a.lacking", false, true, false},  {"a.text", false, true, false},
    };
    Backend backend({}, root.string());
    useBackend(backend);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        host.appId = c.appId;
        int completions = 0;
        // Fetched anew in each turn, because the object behind the previous pointer was destroyed
        // at the end of the last one.
        WatchDog* dog = WatchDog::Instance();
        EXPECT_TRUE(dog->isDog()) << "the bad state holds until an answer";
        dog->CheckDog("", [&] { ++completions; });
        runUntil([&] { return downloaderIdle(); }, "the watch request");
        EXPECT_EQ(dog->isInit(), c.answered);
        EXPECT_EQ(completions, c.answered ? 1 : 0);
        EXPECT_EQ(dog->isDog(), c.isDog);
        EXPECT_EQ(dog->isTeu(), c.isTeu);
        // The next case starts from a new WatchDog, as a new run would.
        scene->DestroyImmediate(dog->gameObject());
        VelmorSDK::ResetAllSingletonsForTests();
    }
}

TEST_F(WatchDogTest, SendsTheQueryAsIsOnceAndLaterChecksOnlyComplete) {
    Backend backend({}, root.string());
    useBackend(backend);
    host.appId = "a.clean.teu";
    // The fraction is there to show that the query carries whole seconds, cut and not rounded:
    // 1717200123.75 is sent as t=1717200123.
    clock.setUtc(1717200123.75);
    int completions = 0;
    WatchDog::Instance()->CheckDog("", [&] { ++completions; });
    runUntil([&] { return downloaderIdle(); }, "the watch request");
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(requestsSeen(backend), (std::vector<std::string>{"/watch/cat.php?req=a.clean.teu&t=1717200123"}));

    // No frame runs between this call and the next expectation, so the second completion must come
    // from inside CheckDog itself.
    WatchDog::Instance()->CheckDog("", [&] { ++completions; });
    EXPECT_EQ(completions, 2) << "an answered check completes at once";
    // Gives a wrongly queued second request time to reach the backend before the requests are
    // counted.
    runFrames(10);
    EXPECT_EQ(requestsSeen(backend).size(), 1u) << "no second request";
}

TEST_F(WatchDogTest, NoAnswerKeepsTheBadStateAndTheDownloaderGoesOn) {
    // The fault covers only paths under /watch, so /ok.txt can still succeed and show that the
    // queue moved on.
    Backend backend({"--fault", "status:503@/watch"}, root.string());
    useBackend(backend);
    host.appId = "a.clean.teu";
    int completions = 0;
    bool other = false;
    WatchDog::Instance()->CheckDog("", [&] { ++completions; });
    // Queued while the watch request is still outstanding, so it gets its turn only once the
    // retries are used up.
    VelmorSDK::AssetDownloader::Instance()->DownloadContent(backend.url("/ok.txt"), 0, 0,
                                                            [&](const std::string&) { other = true; });
    runUntil([&] { return downloaderIdle(); }, "the watch retries");
    EXPECT_EQ(requestsSeen(backend).size(), 5u) << "four watch attempts, then the next task";
    EXPECT_TRUE(other);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(WatchDog::Instance()->isInit());
    EXPECT_TRUE(WatchDog::Instance()->isDog());
}

// A refused answer is logged, bounded and as valid UTF-8: bytes that are no text, and text
// whose 200th byte falls inside a character.
TEST_F(WatchDogTest, ARefusedAnswerIsLoggedAsValidTextOfBoundedLength) {
    // Each euro sign is three bytes. After 199 bytes of x, byte 200 is the first byte of a euro
    // sign, so a plain cut at 200 would leave a broken character at the end.
    std::string euros;
    for (int i = 0; i < 40; ++i) euros += "\xE2\x82\xAC";
    nettest::writeFile(root / "watch" / "config.json",
                       nlohmann::json{{"apps", {{"a.cut", std::string(199, 'x') + euros}}}}.dump());
    for (bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "garbage bytes" : "text cut inside a character");
        Backend backend(garbage ? std::vector<std::string>{"--fault", "garbage@/watch"} : std::vector<std::string>{},
                        root.string());
        useBackend(backend);
        host.appId = "a.cut";
        // Without this the second pass could find the line logged by the first and pass on it.
        platform::Log::clearRecent();
        WatchDog::Instance()->CheckDog("", nullptr);
        runUntil([&] { return downloaderIdle(); }, "the watch answer");
        std::string line;
        for (auto& l : platform::Log::recent())
            if (l.find("WatchDog answer is not a JSON object: ") != std::string::npos) line = l;
        ASSERT_FALSE(line.empty());
        // The JSON library's dump throws on invalid UTF-8 by default, which makes it the validity
        // check here.
        EXPECT_NO_THROW((void)nlohmann::json(line).dump());
        // Sizes are in bytes: the fixed prefix, at most 200 bytes, and three more.
        EXPECT_LE(line.size(), std::string("[VelmorSDK]:WatchDog answer is not a JSON object: ").size() + 200 + 3);
        scene->DestroyImmediate(WatchDog::Instance()->gameObject());
        VelmorSDK::ResetAllSingletonsForTests();
    }
}

TEST(WatchAnswer, OnlyAnObjectWithBothIntegerMembersIsAnAnswer) {
    struct Case {
        const char* text;
        bool read, isDog, isTeu;
    };
    // The value 18446744073709551615 is the largest unsigned 64-bit integer: it counts as an
    // integer but is not 1, so isDog becomes false. 1.0 and true are refused because they are not
    // integers, though they might convert to 1.
    const Case cases[] = {
        {R"({"is_hit": 1, "is_teu": 1, "extra": [1, {"x": null}]})", true, true, true},
        {R"({"is_teu": 0, "is_hit": -1})", true, false, false},
        {R"({"is_hit": 18446744073709551615, "is_teu": 1})", true, false, true},
        {R"({"is_hit": 1.0, "is_teu": 0})", false, true, false},
        {R"({"is_hit": true, "is_teu": 0})", false, true, false},
        {R"({"is_hit": 0, "is_teu": null})", false, true, false},
        {R"({"is_hit": 0, "is_teu": 1)", false, true, false},  // cut short
        {"", false, true, false},
        {"0", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // These start as the state before an answer, so the refused rows also prove that
        // ReadAnswer leaves both flags untouched.
        bool isDog = true, isTeu = false;
        std::string why;
        EXPECT_EQ(WatchDog::ReadAnswer(c.text, isDog, isTeu, &why), c.read);
        EXPECT_EQ(isDog, c.isDog);
        EXPECT_EQ(isTeu, c.isTeu);
        // A reason is given exactly when the answer is refused.
        EXPECT_EQ(why.empty(), c.read);
    }
}

}  // namespace
