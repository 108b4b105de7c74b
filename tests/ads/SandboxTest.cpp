// SandboxTest.cpp: the simulated networks against a real nonogram-backend on loopback:
// loads that succeed, fail and time out as a network does, the full-screen overlay that
// takes every touch and key, and a video that earns its reward only when watched to the end.
#include "engine/Input.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "network/NetworkFixture.h"
#include "backends/sandbox/SandboxAdNetworks.h"

namespace adstest {
namespace {

namespace fs = std::filesystem;
using platform::sandbox::AdCreativeClient;
using platform::sandbox::AdStage;
using platform::sandbox::SandboxAdNetworks;

// Builds the simulated networks in layers: the client fetches through the fixture's http, the
// networks sit on the client, and their ads appear on the stage. A test calls start() before it
// uses any network, while the stage can also be used directly without it.
class SandboxTest : public nettest::NetworkFixture {
protected:
    // Provided in the constructor, so the service is there before a test adds a component that
    // reads keys.
    SandboxTest() { services.provide<engine::Input>(&input); }
    // The networks over a backend at `base` (empty: none at all).
    void start(const std::string& base) {
        client = std::make_unique<AdCreativeClient>(http.get(), base);
        networks = std::make_unique<SandboxAdNetworks>(*client, stage, &clock);
    }
    // Loads one AdMob banner and waits for its outcome; the failure text, or "" when loaded.
    std::string loadBanner(const std::string& placement = "p-banner") {
        // The view is kept in the fixture and not in a local, so it outlives this call and its
        // banner can still be seen on the stage.
        views.push_back(networks->admob().CreateBannerView(placement, platform::admob::AdPosition::Top));
        // The reference stays good because nothing more is added to the vector before the function
        // returns.
        auto& view = views.back();
        bool done = false;
        std::string error;
        view->OnAdLoaded = [&] { done = true; };
        // An empty message becomes "?", since the empty string is what this function returns for a
        // banner that loaded.
        view->OnAdFailedToLoad = [&](const std::string& m) { done = true, error = m.empty() ? "?" : m; };
        view->LoadAd({});
        runUntil([&] { return done; }, "the banner's load");
        // Only a loaded banner is shown, so a failed one leaves the stage as it was.
        if (error.empty()) view->Show();
        return error;
    }
    // A copy of the site with its own ad configuration.
    fs::path siteWith(const std::string& adsConfig) {
        // The copy lies in the test's data directory, so the source tree is not changed. One call
        // per test is the limit: copying onto files that already exist would throw.
        fs::path root = dataDir / "site";
        fs::copy(fs::path(NONOGRAM_SOURCE_DIR) / "backend/site", root, fs::copy_options::recursive);
        // Written after the copy, so that it replaces the configuration that came with the site.
        nettest::writeFile(root / "ads/config.json", adsConfig);
        return root;
    }
    // Taken down in the reverse of the order they were made: the views come from the networks, and
    // the networks hold a reference to the client.
    ~SandboxTest() override {
        views.clear();
        networks.reset();
        client.reset();
    }

    engine::Input input;
    // Declared before the networks that use it, so it is destroyed after them.
    AdStage stage;
    std::unique_ptr<AdCreativeClient> client;
    std::unique_ptr<SandboxAdNetworks> networks;
    std::vector<std::unique_ptr<platform::admob::BannerView>> views;
};

TEST_F(SandboxTest, ABannerLoadsFromTheBackendAndShowsAtItsEdge) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    start(backend.url());
    EXPECT_EQ(loadBanner("sandbox-admob-banner"), "");
    ASSERT_EQ(stage.banners().size(), 1u);
    EXPECT_EQ(stage.banners()[0].edge, "top");
    EXPECT_TRUE(stage.banners()[0].hasPicture);
    auto seen = requestsSeen(backend);
    // Looks at what the backend received, which shows that the placement given to the view ends up
    // in the request.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "/ads/admob/banner?placement=sandbox-admob-banner"), seen.end());
}

TEST_F(SandboxTest, BadAnswersAreFailedLoads) {
    struct Case {
        std::vector<std::string> backendArgs;
        std::string error;  // the start of the network's message
    };
    // An error status and an unreadable body each have their own message, while a dropped
    // connection, a late answer and one that never ends all count as network errors.
    const Case cases[] = {
        {{"--fault", "status:500@/ads"}, "Internal error: status 500"},
        {{"--fault", "garbage@/ads"}, "Invalid response"},
        {{"--fault", "drop@/ads"}, "Network Error"},
        {{"--fault", "delay:3000@/ads"}, "Network Error"},  // past the 1 s total time-out of the fixture
        {{"--fault", "endless@/ads"}, "Network Error"},
    };
    for (const auto& c : cases) {
        nettest::Backend backend(c.backendArgs);
        ASSERT_TRUE(backend.ok());
        // Views of the previous row go before start() replaces the networks that made them.
        views.clear();
        start(backend.url());
        std::string error = loadBanner();
        // rfind from position 0 can match only at the start, so a result of 0 means "begins with"
        // and the network may add details after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.backendArgs[1] << " gave '" << error << "'";
        EXPECT_TRUE(stage.banners().empty());
    }
}

TEST_F(SandboxTest, WithNoBackendEveryLoadFails) {
    // The empty base stands for no backend at all and the other for a port where nothing is
    // expected to listen. Both have to look the same to the caller.
    for (std::string base : {std::string(), std::string("http://127.0.0.1:1")}) {
        views.clear();
        start(base);
        EXPECT_EQ(loadBanner().rfind("Network Error", 0), 0u) << base;
    }
}

TEST_F(SandboxTest, FillRateIsDealtEvenlyAndAPictureThatIsNoPictureIsLeftOut) {
    // The picture names a file that the site does have, so it can be fetched but is not an image.
    // The banner must then load without it.
    nettest::Backend backend({}, siteWith(R"({"default": {"fill": 0.5},
        "creatives": [{"title": "t", "picture": "/remote_config/conf/normal.conf"}]})")
                                     .string());
    ASSERT_TRUE(backend.ok());
    start(backend.url());
    // The fill is not random: a share of 0.5 gives the fixed run no, yes, no, so exact outcomes
    // can be expected.
    EXPECT_EQ(loadBanner(), "No fill");
    EXPECT_EQ(loadBanner(), "");
    EXPECT_EQ(loadBanner(), "No fill");
    // Of the three loads only the second was shown, so the banner found here is that one.
    ASSERT_FALSE(stage.banners().empty());
    EXPECT_FALSE(stage.banners()[0].hasPicture);
}

TEST_F(SandboxTest, AudienceAdsMustBeRegisteredWithAHostObject) {
    start("http://127.0.0.1:1");
    auto view = networks->audience().CreateAdView("p", 50);
    std::string error;
    view->AdViewDidFailWithError = [&](const std::string& e) { error = e; };
    // No frame runs after this call, so the refusal has to come from within LoadAd itself. The
    // missing registration is reported, not the unreachable backend.
    view->LoadAd();
    EXPECT_EQ(error, "Ad is not registered with a host object");
}

TEST_F(SandboxTest, AFullScreenAdTakesEveryTouchAndKey) {
    // A component that runs after the overlay's driver and records what keys it still sees.
    struct KeyProbe : engine::Component {
        bool sawKey = false;
        // Overwritten on every update, so the flag tells only about the latest frame and needs no
        // reset between checks.
        void Update() override { sawKey = services().get<engine::Input>().GetKeyDown(engine::Key::Escape); }
    };
    auto* probe = scene->CreateObject("Probe")->AddComponent<KeyProbe>();
    auto frameWithKey = [&] {
        // The key press is fed in anew for each frame, because GetKeyDown reports only keys that
        // went down in the current one.
        input.BeginFrame({engine::InputEvent{engine::InputEvent::Type::KeyDown, 0, {}, engine::Key::Escape}});
        frame();
    };
    frameWithKey();
    // A control: the probe sees the key while no ad is up, so missing it later must be the
    // overlay's doing.
    EXPECT_TRUE(probe->sawKey);
    bool closed = false, watched = false;
    AdStage::FullScreenAd ad{
        "fb", "interstitial", "p", "title", nullptr, 0, nullptr, [&](bool w) { closed = true, watched = w; }};
    ASSERT_TRUE(stage.ShowFullScreen(ad));
    EXPECT_FALSE(stage.ShowFullScreen(ad)) << "one full-screen ad at a time";
    frameWithKey();
    EXPECT_FALSE(probe->sawKey);
    engine::Vec2 window{540, 960};
    // A point in the middle of the width and away from the close button. This ad has no picture,
    // so the hit is the overlay itself.
    engine::GameObject* hit = engine::UiLayout::HitTest(*scene, {270, 400}, window);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "AdFullScreen:fb");
    // The close button is the top-right corner.
    engine::GameObject* close = engine::UiLayout::HitTest(*scene, {540 - 30, 960 - 30}, window);
    ASSERT_NE(close, nullptr);
    engine::UiLayout::HandlerFor(close)->OnPointerClick();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(watched) << "an interstitial with no playing time counts as seen";
    frameWithKey();
    EXPECT_TRUE(probe->sawKey) << "keys reach the game again once the ad is gone";
}

TEST_F(SandboxTest, ARewardedVideoEarnsOnlyWhenWatchedToTheEnd) {
    struct Case {
        int framesBeforeClose;
        bool rewarded;
    };
    // The video lasts 5 s. After 60 frames 4 s are left and closing earns nothing; 302 frames are
    // two more than the 300 it needs.
    const Case cases[] = {{60, false}, {5 * 60 + 2, true}};
    for (const auto& c : cases) {
        int rewards = 0;
        bool closed = false;
        AdStage::FullScreenAd ad{
            "admob", "rewarded", "p", "", nullptr, 5, [&] { ++rewards; }, [&](bool) { closed = true; }};
        ASSERT_TRUE(stage.ShowFullScreen(ad));
        runFrames(c.framesBeforeClose);
        // Reaching the end does not take the ad away: it stays until it is closed.
        ASSERT_TRUE(stage.fullScreen().has_value());
        EXPECT_EQ(stage.fullScreen()->secondsLeft > 0, !c.rewarded);
        stage.CloseFullScreen();
        EXPECT_TRUE(closed);
        // The count must be exactly 1, so closing a video that was watched to its end does not pay
        // a second time.
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0) << c.framesBeforeClose;
    }
    int rewards = 0;
    // The close callback is null here, so an ad without one must be accepted and must end
    // normally.
    ASSERT_TRUE(stage.ShowFullScreen({"u3d", "rewarded", "p", "", nullptr, 5, [&] { ++rewards; }, nullptr}));
    // Ends the video without running a frame, pays the reward and also clears the stage.
    EXPECT_TRUE(stage.WatchFullScreenToEnd());
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(stage.fullScreen().has_value());
}

TEST_F(SandboxTest, AnAudienceInterstitialReportsATapOnItsPictureThenItsClose) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    start(backend.url());
    auto ad = networks->audience().CreateInterstitialAd("sandbox-fb-interstitial");
    std::vector<std::string> events;
    ad->InterstitialAdDidLoad = [&] { events.push_back("load"); };
    ad->InterstitialAdDidClick = [&] { events.push_back("click"); };
    ad->InterstitialAdDidClose = [&] { events.push_back("close"); };
    // Has to come before LoadAd, which otherwise fails as in the test of unregistered ads above.
    // The fixture itself serves as the host object.
    ad->Register(this);
    ad->LoadAd();
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }, "the interstitial's load"));
    ASSERT_TRUE(ad->Show());
    EXPECT_FALSE(ad->Show()) << "a shown ad is used up";
    ASSERT_TRUE(stage.fullScreen().has_value() && stage.fullScreen()->hasPicture);
    // The point falls on the picture, which lies over the overlay and takes the tap in its place.
    engine::GameObject* picture = engine::UiLayout::HitTest(*scene, {270, 500}, {540, 960});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name(), "Picture");
    engine::UiLayout::HandlerFor(picture)->OnPointerClick();
    stage.CloseFullScreen();
    // The whole list is compared, so each event must come once and in this order, and the tap on
    // its own must not close the ad.
    EXPECT_EQ(events, (std::vector<std::string>{"load", "click", "close"}));
}

// Once initialised the third network loads every placement of its game by itself, so the
// first weighted choice finds it ready; asking whether a placement is ready (as a snapshot
// does) makes no traffic.
TEST_F(SandboxTest, TheThirdNetworkLoadsItsGamesPlacementsByItselfAndAskingIsSilent) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    start(backend.url());
    auto& unity = networks->unity();
    unity.Initialize("sandbox-u3d-game", false);
    // The starts are awaited first, because no request may be pending for a moment between the
    // game's own answer and the loads that follow from it.
    ASSERT_TRUE(runUntil([&] { return client->loadsStarted() == 2; }, "both placements to start loading"));
    ASSERT_TRUE(runUntil([&] { return http->pending() == 0; }, "the loads"));
    EXPECT_TRUE(unity.IsReady("sandbox-u3d-interstitial"));
    EXPECT_TRUE(unity.IsReady("sandbox-u3d-rewarded"));
    auto seen = requestsSeen(backend);
    // One request for the game and one for each of its two placements. The count must be exactly
    // 1, so a load that was started twice would fail here.
    for (std::string target : {"/ads/u3d/games/sandbox-u3d-game.json",
                               "/ads/u3d/video?placement=sandbox-u3d-interstitial&game=sandbox-u3d-game",
                               "/ads/u3d/video?placement=sandbox-u3d-rewarded&game=sandbox-u3d-game"})
        EXPECT_EQ(std::count(seen.begin(), seen.end(), target), 1) << target << " in " << ::testing::PrintToString(seen);
    // Asks about a ready, an unknown and an empty placement, since none of them may start a load.
    for (int i = 0; i < 3; ++i)
        for (const char* id : {"sandbox-u3d-interstitial", "unknown", ""}) unity.IsReady(id);
    EXPECT_FALSE(unity.IsReady("unknown"));
    // Gives a request that the questions might have set off time to go out before the counts are
    // compared.
    runFrames(10);
    EXPECT_EQ(client->loadsStarted(), 2u);
    EXPECT_EQ(requestsSeen(backend).size(), seen.size());
}

// A game its servers do not know is asked for again after the pause, and nothing is loaded.
TEST_F(SandboxTest, TheThirdNetworkAsksAgainForAnUnknownGameAfterAPause) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    start(backend.url());
    // Counts at the backend, so only requests that really arrived are seen.
    auto asks = [&] {
        auto seen = requestsSeen(backend);
        return std::count(seen.begin(), seen.end(), "/ads/u3d/games/no-such-game.json");
    };
    networks->unity().Initialize("no-such-game", false);
    ASSERT_TRUE(runUntil([&] { return http->pending() == 0; }, "the answer"));
    // 29 s are still within the pause and 2 s more go past it, so the next request must come
    // between 29 and 31 s after the first answer.
    runFrames(29 * 60);
    EXPECT_EQ(asks(), 1);
    runFrames(2 * 60);
    ASSERT_TRUE(runUntil([&] { return http->pending() == 0; }, "the second answer"));
    EXPECT_EQ(asks(), 2);
    // The placements are learned from the game's answer, so without one there is nothing to load.
    EXPECT_EQ(client->loadsStarted(), 0u);
}

TEST_F(SandboxTest, TheThirdNetworkReportsFinishedOrSkippedAndFetchesTheNextAd) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    start(backend.url());
    auto& unity = networks->unity();
    EXPECT_FALSE(unity.IsReady("sandbox-u3d-rewarded")) << "not before it is initialised";
    unity.Initialize("sandbox-u3d-game", false);
    ASSERT_TRUE(runUntil([&] { return unity.IsReady("sandbox-u3d-rewarded"); }, "the placement to be ready"));
    // The three showings share this list, so it records their results in the order they came.
    std::vector<platform::unityads::ShowResult> results;
    unity.Show("sandbox-u3d-rewarded", [&](platform::unityads::ShowResult r) { results.push_back(r); });
    ASSERT_TRUE(stage.fullScreen().has_value());
    EXPECT_EQ(stage.fullScreen()->kind, "rewarded");
    // Closed at once, before the video has run to its end, which makes the result Skipped.
    stage.CloseFullScreen();
    // A showing uses up the loaded ad, so the next one must arrive first. Showing before that
    // would give Failed and not Finished.
    ASSERT_TRUE(runUntil([&] { return unity.IsReady("sandbox-u3d-rewarded"); }, "the next ad"));
    unity.Show("sandbox-u3d-rewarded", [&](platform::unityads::ShowResult r) { results.push_back(r); });
    stage.WatchFullScreenToEnd();
    // No frame follows, so the failure for a placement that is not loaded has to be reported
    // within the call.
    unity.Show("not-loaded", [&](platform::unityads::ShowResult r) { results.push_back(r); });
    using R = platform::unityads::ShowResult;
    EXPECT_EQ(results, (std::vector<R>{R::Skipped, R::Finished, R::Failed}));
}

}  // namespace
}  // namespace adstest
