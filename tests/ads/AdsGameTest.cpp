// AdsGameTest.cpp: whole games through the real executable against a real nonogram-backend
// on loopback (its default ad configuration: every provider on, pacing 3), and without one.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/FrontendFixture.h"
#include "network/NetworkFixture.h"
#include "support/GameSite.h"

namespace adstest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AdsGame : public ::testing::Test {
protected:
    // Runs the game headless with a script; returns its exit code. Dumps named NAME in the
    // script are written to the test's folder as NAME.json.
    int run(const std::string& host, std::string script, const std::vector<std::string>& extra = {}) {
        for (size_t at; (at = script.find("@DIR@")) != std::string::npos;) script.replace(at, 5, dir.path.string());
        frontend_test::writeText(dir / "script.txt", script);
        // Paced like the window (only the frames it would run), so a stall fails here too.
        std::vector<std::string> args{"--headless",
                                      "--pace",
                                      "window",
                                      "--assets",
                                      NONOGRAM_ASSETS_DIR,
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--script",
                                      (dir / "script.txt").string(),
                                      "--log"};
        if (!host.empty()) args.insert(args.end(), {"--host", host});
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = frontend_test::runGame(args, dir / "out.txt");
        output = r.out;
        return r.exitCode;
    }
    json dump(const std::string& name) {
        return json::parse(frontend_test::readText(dir / (name + ".json")), nullptr, false);
    }
    int logCount(const std::string& text) const {
        int n = 0;
        for (size_t at = 0; (at = output.find(text, at)) != std::string::npos; at += text.size()) ++n;
        return n;
    }

    // The data folder sits in here too, so a second `run` in the same test starts with the saved
    // data of the first.
    frontend_test::TempDir dir;
    std::string output;
};

TEST_F(AdsGame, ABannerShowsDuringABoardAndEveryThirdInterstitialAttemptShows) {
    SKIP_UNLESS_SITE_SERVABLE();
    sitetest::GameSite backend;  // the stand-in, or nginx with NONOGRAM_TEST_SITE=nginx
    ASSERT_TRUE(backend.ok()) << backend.error();
    int rc = run(backend.url(), R"(startboard 1
ad wait banner 15
wait 2
screenshot @DIR@/banner.png
dump @DIR@/banner.json
ad wait interstitial 15
ad interstitial
wait 20
dump @DIR@/loading.json
wait 300
ad interstitial
wait 320
dump @DIR@/second.json
ad interstitial
ad wait fullscreen 15
dump @DIR@/third.json
ad close
wait 10
dump @DIR@/closed.json
)");
    ASSERT_EQ(rc, 0) << output;

    json banner = dump("banner")["ads"];
    ASSERT_FALSE(banner["onScreen"]["banners"].empty());
    EXPECT_EQ(banner["onScreen"]["banners"][0]["edge"], "bottom");
    EXPECT_TRUE(banner["configured"]);
    EXPECT_EQ(banner["adList"].size(), 4u) << "admob, fb, u3d and the cross-promotion's own";
    EXPECT_FALSE(dump("banner")["board"].is_null());
    // The strip is drawn at the bottom edge, above the board's screen.
    auto shot = frontend_test::readPng(dir / "banner.png");
    ASSERT_GT(shot.width, 0);
    EXPECT_TRUE(frontend_test::near(frontend_test::pixelAt(shot, shot.width - 4, shot.height - 4), {41, 51, 71}))
        << frontend_test::str(frontend_test::pixelAt(shot, shot.width - 4, shot.height - 4));

    EXPECT_TRUE(dump("loading")["ads"]["onScreen"]["loadingAds"]) << "every attempt shows the loading-ads screen";
    json second = dump("second")["ads"];
    EXPECT_EQ(second["interstitialAttempts"], 2);
    EXPECT_TRUE(second["onScreen"]["fullScreen"].is_null());
    EXPECT_FALSE(second["onScreen"]["loadingAds"]);
    EXPECT_GE(second["cancelMessages"], 4) << "the first two attempts end on cancel messages";
    EXPECT_EQ(logCount("AdSdk times not match"), 2);

    json third = dump("third")["ads"];
    EXPECT_EQ(third["interstitialAttempts"], 3);
    EXPECT_EQ(third["onScreen"]["fullScreen"]["kind"], "interstitial");
    EXPECT_TRUE(third["onScreen"]["loadingAds"]) << "the loading screen stays until the ad is gone";
    EXPECT_FALSE(dump("closed")["ads"]["onScreen"]["loadingAds"]);
    EXPECT_TRUE(dump("closed")["ads"]["onScreen"]["fullScreen"].is_null());
}

TEST_F(AdsGame, TheThirdNextLevelFromTheLevelCompleteScreenShowsAnInterstitial) {
    SKIP_UNLESS_SITE_SERVABLE();
    sitetest::GameSite backend;  // the stand-in, or nginx with NONOGRAM_TEST_SITE=nginx
    ASSERT_TRUE(backend.ok()) << backend.error();
    // Straight onto an Easy board (a first launch would otherwise play the tutorial).
    // The rating prompt counts its asks only once self ads can show.
    std::string script = "wait 2\nad wait interstitial 15\npromo wait selfad 15\n";
    for (int level = 1; level <= 3; ++level) {
        script += "solve\nwait 150\n";
        // The site's "rate_pop" 2 asks for a rating on the second solved board: dismiss it.
        if (level == 2) script += "promo wait dialog UITipRate 5\npress Close\nwait 2\n";
        script += "press btnplay\n" +
                  std::string(level < 3 ? "wait 330\ndump @DIR@/next" + std::to_string(level) + ".json\n" : "");
    }
    script +=
        "ad wait fullscreen 15\nwait 1\ndump @DIR@/before.json\ntapcell 0 0\nkey escape\nwait 2\ndump "
        "@DIR@/shown.json\nad close\nwait 10\ndump @DIR@/after.json\n";
    ASSERT_EQ(run(backend.url(), script, {"--start-board", "1"}), 0) << output;
    for (int level : {1, 2}) {
        json next = dump("next" + std::to_string(level));
        EXPECT_EQ(next["ads"]["interstitialAttempts"], level);
        EXPECT_TRUE(next["ads"]["onScreen"]["fullScreen"].is_null()) << level;
        EXPECT_FALSE(next["ads"]["onScreen"]["loadingAds"]) << "closed by the cancel messages";
    }
    json shown = dump("shown");
    EXPECT_EQ(shown["ads"]["onScreen"]["fullScreen"]["kind"], "interstitial");
    auto dialogs = shown["dialogs"];
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "UILoadingAds"), dialogs.end());
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "UIGame"), dialogs.end()) << "the key did not reach the game";
    // A tap on a cell either fills it or, on an empty one, costs a life: neither happened.
    EXPECT_EQ(shown["board"]["type"], dump("before")["board"]["type"]) << "the tap on the ad did not reach the board";
    EXPECT_EQ(shown["board"]["life"], dump("before")["board"]["life"]);
    EXPECT_TRUE(dump("after")["ads"]["onScreen"]["fullScreen"].is_null());
}

TEST_F(AdsGame, ARewardedVideoWatchedToTheEndRunsItsCompletionOnce) {
    SKIP_UNLESS_SITE_SERVABLE();
    sitetest::GameSite backend;  // the stand-in, or nginx with NONOGRAM_TEST_SITE=nginx
    ASSERT_TRUE(backend.ok()) << backend.error();
    int rc = run(backend.url(), R"(startboard 1
ad wait video 15
ad video
wait 2
dump @DIR@/playing.json
ad watch
wait 10
dump @DIR@/done.json
ad wait video 15
ad video
wait 2
ad close
wait 10
dump @DIR@/early.json
)");
    ASSERT_EQ(rc, 0) << output;
    json playing = dump("playing")["ads"];
    EXPECT_EQ(playing["onScreen"]["fullScreen"]["kind"], "rewarded");
    EXPECT_GT(playing["onScreen"]["fullScreen"]["secondsLeft"], 0);
    EXPECT_EQ(dump("done")["ads"]["videoCompletions"], 1);
    EXPECT_EQ(dump("early")["ads"]["videoCompletions"], 1) << "a video closed early earns nothing";
    EXPECT_EQ(dump("early")["ads"]["PopVideoTimes"], 2);
    EXPECT_EQ(logCount("script: rewarded video completion ran"), 1);
}

TEST_F(AdsGame, WithoutAWorkingBackendTheGamePlaysOnAndEveryRequestCancels) {
    // Covers two kinds of failure: a server that is there but drops its requests, and an address
    // where no server is expected to listen.
    nettest::Backend dropping({"--fault", "drop"});
    ASSERT_TRUE(dropping.ok());
    for (std::string host : {dropping.url(), std::string("http://127.0.0.1:1")}) {
        SCOPED_TRACE(host);
        // The wait of 320 lets the interstitial attempt run out before the video is asked for, so
        // both kinds of refusal are in the final dump.
        int rc = run(host, R"(startboard 1
wait 30
ad interstitial
wait 320
ad video
wait 5
tapcell 0 0
wait 5
dump @DIR@/end.json
)");
        ASSERT_EQ(rc, 0) << output;
        json end = dump("end");
        json ads = end["ads"];
        EXPECT_FALSE(ads["isAdInited"]) << "the watch check never passed";
        EXPECT_TRUE(ads["onScreen"]["banners"].empty());
        EXPECT_TRUE(ads["onScreen"]["fullScreen"].is_null());
        EXPECT_FALSE(ads["onScreen"]["loadingAds"]);
        EXPECT_GE(ads["cancelMessages"], 3) << "the attempt's timer and pacing refusal, and the refused video";
        EXPECT_EQ(ads["videoCompletions"], 0);
        EXPECT_FALSE(end["board"].is_null()) << "the board is still being played";
    }
}

}  // namespace
}  // namespace adstest
