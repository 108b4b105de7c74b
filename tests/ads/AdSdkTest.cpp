// AdSdkTest.cpp: the mediation controller: start-up, event delivery, banner refresh,
// weighted choice, pacing, videos, pause and resume, and the remote switches.
#include "AdsFixture.h"
#include "sdk/core/GameSaveData.h"
#include "sdk/promo/UIQuitWindow.h"
#include "sdk/rate/RateController.h"

namespace adstest {
namespace {

using VelmorSDK::AdSdk;

// The constructor runs before every test body, so a test starts from the standard parameters and
// edits remote.params from there.
class AdSdkTest : public AdsFixture {
protected:
    AdSdkTest() { standardParams(); }
};

TEST_F(AdSdkTest, StartUpWaitsForTheConfigurationThenAnnouncesOneProviderPerFrame) {
    // Drops the standard parameters, so that InitAds finds nothing configured and has to go on
    // polling.
    remote.params.clear();
    // Start-up and requests depend on this call: TheBadStateLogsAndShowsNothing leaves it out and
    // has its requests refused.
    VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
    std::vector<std::pair<int64_t, std::string>> announced;
    VelmorSDK::Callback<VelmorSDK::AdInitObject> onInit = [&](VelmorSDK::AdInitObject o) {
        // The frame number is kept with the name so that the spacing can be checked below:
        // neighbours must be exactly one frame apart.
        announced.emplace_back(clock.frameCount(), o.adName);
        EXPECT_NE(o.adConfig, nullptr);
        EXPECT_TRUE(o.OnAdEvent);
    };
    VelmorSDK::Messenger::AddListener(AdSdk::MESSAGE_ADSDK_INIT, onInit);
    auto* sdk = AdSdk::Instance();
    sdk->InitAds(scene->CreateObject("Canvas"));
    frames(60);
    EXPECT_FALSE(sdk->IsAdConfInited()) << "polled with no limit while nothing is configured";
    EXPECT_TRUE(announced.empty());
    // The providers appear after 60 idle frames. The ten frames that follow must cover both the
    // next poll and one frame for each of the three announcements.
    remote.params = {{"ad_provider", "admob=1;u3d=1;own=1"}};
    frames(10);
    ASSERT_TRUE(sdk->IsAdConfInited());
    // Stops the test on a wrong count, because the lines below index up to the third entry.
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[0].second, "admob");
    EXPECT_EQ(announced[1].first, announced[0].first + 1);
    EXPECT_EQ(announced[2].first, announced[1].first + 1);
    EXPECT_TRUE(sdk->showSelfAd);
    sdk->InitAds(nullptr);
    EXPECT_TRUE(sawLog("AdSdk Already init ads!"));
}

TEST_F(AdSdkTest, OffThePhoneNothingIsConfiguredAndEveryRequestCancels) {
    for (auto kind : {platform::PlatformKind::Desktop, platform::PlatformKind::Editor}) {
        // Replaces the controller and the watchdog along with the scene, which is why
        // ForceSetNoDog and Instance are called again for each platform kind.
        freshScene();
        host.kind = kind;
        VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
        auto* sdk = AdSdk::Instance();
        sdk->InitAds(nullptr);
        frames(30);
        EXPECT_FALSE(sdk->IsAdConfInited());
        // Cleared after start-up, so the 2 expected below is one cancel for the interstitial and
        // one for the video.
        cancels = 0;
        sdk->ShowInterstitial();
        sdk->ShowRewardedVideo(nullptr);
        EXPECT_EQ(cancels, 2);
        EXPECT_FALSE(sdk->canWatchVideo());
    }
}

TEST_F(AdSdkTest, EventsReachTheBusOneFrameLater) {
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 1, 1, 1);
    // SafeCallback just queues the event. Both events wait for the next frame and are then
    // delivered together, in the order they were raised.
    a.SafeCallback(Ev::interstitial_loaded);
    a.SafeCallback(Ev::interstitial_failed);
    EXPECT_TRUE(delivered.empty());
    frame();
    EXPECT_EQ(delivered,
              (std::vector<std::pair<AdBase*, Ev>>{{&a, Ev::interstitial_loaded}, {&a, Ev::interstitial_failed}}));
}

TEST_F(AdSdkTest, TheBestLoadedBannerIsShownAndEqualPrioritiesKeepTheEarlierOne) {
    auto& sdk = readySdk();
    // The three numbers are the banner, interstitial and video priorities, in that order. Both
    // adapters have banner priority 2, so the tie goes to the one added first.
    auto& first = addFake(sdk, "admob", 2, 0, 0);
    auto& second = addFake(sdk, "fb", 2, 0, 0);
    first.banner = second.banner = true;
    sdk.ShowBanner();
    EXPECT_EQ(sdk.currentBanner, &first);
    EXPECT_TRUE(first.bannerVisible);
    second.priorityBanner = 3;
    // The load event is what triggers the new comparison, one frame later: 3 now beats 2, so the
    // controller hides the first banner and shows the second.
    second.SafeCallback(Ev::banner_loaded);
    frame();
    EXPECT_EQ(sdk.currentBanner, &second);
    EXPECT_FALSE(first.bannerVisible) << "the old banner is hidden on a switch";
    EXPECT_TRUE(second.bannerVisible);
    EXPECT_TRUE(sawLog("AdSdk Hide Current banner!"));
    // A refresh that finds nothing loaded keeps what is shown.
    first.banner = second.banner = false;
    sdk.DoShowBanner();
    EXPECT_EQ(sdk.currentBanner, &second);
    // Hiding also withdraws the game's request for a banner. DoShowBanner merely refreshes an
    // existing request, so it shows nothing below even though a banner is loaded again.
    sdk.HideBanner();
    EXPECT_EQ(sdk.currentBanner, nullptr);
    EXPECT_FALSE(second.bannerVisible);
    second.banner = true;
    sdk.DoShowBanner();
    EXPECT_EQ(sdk.currentBanner, nullptr) << "the game asked for no banner";
}

TEST_F(AdSdkTest, BannersWaitForTheRatingWhenConfiguredSo) {
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 1, 0, 0);
    a.banner = true;
    // With this set, ShowBanner is refused until RateController reports the game as rated,
    // although the adapter has a banner loaded.
    sdk.adAfterRate = 1;
    sdk.ShowBanner();
    EXPECT_EQ(sdk.currentBanner, nullptr);
    VelmorSDK::RateController::Instance()->SetIsRated(true);
    // The rating is stored as soon as it is set. Key and text are compared in full, so any change
    // to the saved form shows up here.
    EXPECT_EQ(prefs.GetString("RateCtrlSaveDate"), R"({"askedRateTime":0,"isRated":true})");
    sdk.ShowBanner();
    EXPECT_EQ(sdk.currentBanner, &a);
}

// The weights 1 and 3 add up to 4, and the choice is the first adapter whose running total exceeds
// the draw: 0 is below 1 and picks the light one, while 1, 2 and 3 are below 4 and pick the heavy
// one.
TEST_F(AdSdkTest, WeightedChoiceFollowsTheCumulativePriorities) {
    auto& sdk = readySdk();
    auto& light = addFake(sdk, "admob", 0, 0, 1);
    auto& heavy = addFake(sdk, "fb", 0, 0, 3);
    light.video = heavy.video = true;
    const std::pair<int, AdBase*> cases[] = {{0, &light}, {1, &heavy}, {2, &heavy}, {3, &heavy}};
    for (auto [r, want] : cases) {
        // Makes the next draw out of 4 come out as r. The 4 must equal the sum of the two video
        // priorities.
        random.nextRange(r, 4);
        EXPECT_EQ(sdk.ChooseWeighted(true), want) << "r = " << r;
    }
}

// Two weights at the int limit: the total passes the int range, and the second adapter must
// still get its half of the draws.
TEST_F(AdSdkTest, WeightsAtTheIntLimitShareTheDrawsEvenly) {
    auto& sdk = readySdk();
    // Twice INT32_MAX is 4294967294, which a 32-bit int cannot hold; the sum needs a wider type,
    // or the second adapter's share of the range is lost.
    auto& first = addFake(sdk, "admob", 0, INT32_MAX, 0);
    auto& second = addFake(sdk, "fb", 0, INT32_MAX, 0);
    first.interstitial = second.interstitial = true;
    int seconds = 0;
    for (int i = 0; i < 2000; ++i) seconds += sdk.ChooseWeighted(false) == &second;
    // An even split gives about 1000 of 2000, with a standard deviation near 22. The bounds lie
    // about nine deviations away, so a fair draw practically never leaves them.
    EXPECT_GT(seconds, 800);
    EXPECT_LT(seconds, 1200);
}

TEST_F(AdSdkTest, InterstitialsWithPriorityZeroAreNeverChosen) {
    auto& sdk = readySdk();
    auto& zero = addFake(sdk, "admob", 0, 0, 0);
    auto& five = addFake(sdk, "fb", 0, 5, 0);
    zero.interstitial = five.interstitial = true;
    // The zero adapter adds nothing to the running total, so no draw from 0 to 4 can land on it,
    // although it comes first in the list and has an ad loaded.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sdk.ChooseWeighted(false), &five);
    // Now every weight is 0 and there is nothing to draw from. Loaded ads do not help: the request
    // ends in one cancel and no show.
    five.priorityInterstitial = 0;
    cancels = 0;
    sdk.ShowInterstitial();
    frames(2);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(zero.interstitialShows + five.interstitialShows, 0);
}

TEST_F(AdSdkTest, PacingShowsOnlyEveryNthAttempt) {
    struct Case {
        int times;
        bool shows;
        int cancels;
    };
    // The rows fit an interval of 3: attempts 3 and 6 divide evenly and show, while 4 leaves 1 and
    // is refused.
    const Case cases[] = {{1, false, 1}, {2, false, 1}, {3, true, 0}, {4, false, 1}, {6, true, 0}};
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 1, 0);
    a.interstitial = true;
    for (const auto& c : cases) {
        cancels = 0;
        // The adapter lives through all rows and its counter keeps growing, so the difference is
        // what gets compared.
        int shows = a.interstitialShows;
        logged.clear();
        // A refusal for the count alone cancels once here, although CanShowInterstitial does not
        // cancel in that case; the caller adds it, so the game still gets its answer.
        sdk.ShowSmartInterstitial(c.times);
        frames(2);
        EXPECT_EQ(a.interstitialShows - shows, c.shows ? 1 : 0) << "times " << c.times;
        EXPECT_EQ(cancels, c.cancels) << "times " << c.times;
        EXPECT_EQ(sawLog("AdSdk times not match"), !c.shows) << "times " << c.times;
    }
}

TEST_F(AdSdkTest, ThePacingTestSaysWhyItRefusesAndCancelsUnlessOnlyTheCountDiffers) {
    struct Case {
        std::string name;
        // Spoils one condition on a controller that is otherwise ready, so the expected log line
        // can be tied to that condition.
        std::function<void(AdSdk&)> setup;
        int times;
        std::string log;  // empty: passes
        int cancels;
    };
    const Case cases[] = {
        {"passes", [](AdSdk&) {}, 3, "", 0},
        {"bad state", [this](AdSdk&) { freshScene(); }, 3, "AdSdk WatchDog is bad", 1},
        {"interstitials off",
         [this](AdSdk& s) {
             remote.params["ad_opts"] = "full_on=0";
             // The switch is read during Init, so changing the parameter alone would have no
             // effect on the pacing test.
             s.adConfig->Init();
         },
         3, "AdSdk IsAdConfInited false", 1},
        {"not the n-th attempt", [](AdSdk&) {}, 2, "AdSdk times not match", 0},
        {"rate gate", [](AdSdk& s) { s.adAfterRate = 1; }, 3, "AdSdk RateController false", 1},
        {"no adapters", [](AdSdk& s) { s.adList.clear(); }, 3, "AdSdk adList.Count is zero", 1},
    };
    for (const auto& c : cases) {
        freshScene();
        standardParams();
        auto* sdk = &readySdk();
        addFake(*sdk, "admob", 0, 1, 0).interstitial = true;
        c.setup(*sdk);
        // The "bad state" row has replaced the scene, and with it the controller, so the earlier
        // pointer must not be used again.
        sdk = AdSdk::Instance();
        // Cleared after the set-up, so that a line logged during start-up cannot satisfy the check
        // below.
        logged.clear();
        cancels = 0;
        EXPECT_EQ(sdk->CanShowInterstitial(c.times), c.log.empty()) << c.name;
        if (!c.log.empty()) {
            EXPECT_TRUE(sawLog(c.log)) << c.name;
        }
        EXPECT_EQ(cancels, c.cancels) << c.name;
    }
}

// A show that waited out its delay finds its ad gone: it is refused with a cancel, since
// nothing would ever close it.
TEST_F(AdSdkTest, AnInterstitialGoneDuringItsDelayCancels) {
    // times=1 lets every attempt through the pacing, so the delay is the one thing between the
    // request and the show.
    remote.params["full_opts_extra"] = "times=1;delay=1";
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 1, 0);
    a.interstitial = true;
    random.nextRange(0, 1);               // the weighted choice
    random.queue.push_back(0xFFFFFFFFu);  // the longest delay: 1 s
    sdk.ShowInterstitial();
    // The adapter has already been chosen at this point; its ad disappears while the delay runs,
    // so the check has to be repeated when the time is up.
    a.interstitial = false;
    cancels = 0;
    // At 60 frames a second the longest delay of 1 s ends after 60 frames; 65 leaves a small
    // margin.
    frames(65);
    EXPECT_EQ(a.interstitialShows, 0);
    EXPECT_EQ(cancels, 1);
}

TEST_F(AdSdkTest, TheEditorNeverPassesThePacingTest) {
    // Attempt 3 passes on a phone with the same parameters. The editor refuses it as if the count
    // were wrong, and so without a cancel from the test itself.
    host.kind = platform::PlatformKind::Editor;
    auto& sdk = readySdk();
    addFake(sdk, "admob", 0, 1, 0).interstitial = true;
    cancels = 0;
    EXPECT_FALSE(sdk.CanShowInterstitial(3));
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(sawLog("AdSdk times not match"));
}

TEST_F(AdSdkTest, TheShownInterstitialIsAnnouncedAsOpenedBeforeItShows) {
    remote.params["full_opts_extra"] = "times=1;delay=2";
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 1, 0);
    a.interstitial = true;
    // Muting is requested before any ad is chosen, and the adapter that finally shows must still
    // receive it, exactly once.
    sdk.SetMute();
    random.nextRange(0, 1);               // the weighted choice
    random.queue.push_back(0xFFFFFFFFu);  // the longest delay: 2 s
    sdk.ShowInterstitial();
    // The full delay of 2 s is 120 frames. After 119 nothing may have been shown, and three more
    // frames carry it over the end.
    frames(119);
    EXPECT_EQ(a.interstitialShows, 0);
    frames(3);
    EXPECT_EQ(a.interstitialShows, 1);
    EXPECT_EQ(a.mutes, 1);
    ASSERT_FALSE(delivered.empty());
    // The opened event must be the first on the bus, so listeners hear of the ad before anything
    // the adapter reports about it.
    EXPECT_EQ(delivered.front(), (std::pair<AdBase*, Ev>{&a, Ev::interstitial_opened}));
}

TEST_F(AdSdkTest, RefusedRequestsSayWhyAndCancel) {
    struct Case {
        std::string name;
        std::function<void(AdSdk&)> setup;
        std::string log;
        int cancels;
    };
    // Same causes as for the pacing test, but sent through ShowInterstitial, which must answer
    // each refusal with a cancel so that a waiting game can go on.
    const Case cases[] = {
        {"bad state", [this](AdSdk&) { freshScene(); }, "AdSdk WatchDog is bad", 1},
        {"interstitials off",
         [this](AdSdk& s) {
             remote.params["ad_opts"] = "full_on=0";
             s.adConfig->Init();
         },
         "AdSdk IsAdConfInited false", 1},
        {"rate gate", [](AdSdk& s) { s.adAfterRate = 1; }, "AdSdk RateController false", 1},
        // An empty list cancels, and the choice that finds nothing cancels again.
        {"no adapters", [](AdSdk& s) { s.adList.clear(); }, "AdSdk adList.Count is zero", 2},
    };
    for (const auto& c : cases) {
        freshScene();
        standardParams();
        auto* sdk = &readySdk();
        sdk->adAfterRate = 0;
        addFake(*sdk, "admob", 0, 1, 0).interstitial = true;
        c.setup(*sdk);
        sdk = AdSdk::Instance();
        // After the "bad state" row the controller is new and has not been through InitAds, so it
        // has no configuration; this gives ShowInterstitial one to work with.
        if (!sdk->adConfig) sdk->adConfig = std::make_unique<VelmorSDK::AdConfig>(services);
        logged.clear();
        cancels = 0;
        sdk->ShowInterstitial();
        EXPECT_TRUE(sawLog(c.log)) << c.name;
        EXPECT_EQ(cancels, c.cancels) << c.name;
    }
}

TEST_F(AdSdkTest, RewardedVideosHaveACapPerRun) {
    // The cap is compared before counting, so a cap of 2 allows three videos: the counts 0, 1 and
    // 2 pass, and the fourth request finds 3 and is cancelled.
    remote.params["full_opts_extra"] = "video_cap=2";
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 0, 1);
    a.video = true;
    for (int i = 1; i <= 4; ++i) {
        cancels = 0;
        sdk.ShowRewardedVideo(nullptr);
        EXPECT_EQ(a.videoShows, std::min(i, 3)) << "request " << i;
        EXPECT_EQ(cancels, i == 4 ? 1 : 0) << "request " << i;
    }
    EXPECT_EQ(sdk.PopVideoTimes, 3);
}

TEST_F(AdSdkTest, VideosIgnoreTheRatingGateAndOnlyAShownOneCountsTowardsTheCap) {
    remote.params["full_opts_extra"] = "video_cap=0";
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 1, 1);
    a.interstitial = true;
    sdk.adAfterRate = 1;  // not rated: interstitials and banners wait, videos do not
    sdk.ShowInterstitial();
    EXPECT_EQ(cancels, 1);
    // With the cap 0 one video can start in a run; requests that find none do not use it.
    cancels = 0;
    // An interstitial is loaded but no video, so each request cancels once. PopVideoTimes stays 0,
    // which leaves the single start allowed by the cap for the request that does find a video.
    for (int i = 0; i < 3; ++i) sdk.ShowRewardedVideo(nullptr);
    EXPECT_EQ(cancels, 3);
    EXPECT_EQ(sdk.PopVideoTimes, 0);
    a.video = true;
    cancels = 0;
    sdk.ShowRewardedVideo(nullptr);
    EXPECT_EQ(a.videoShows, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(sdk.PopVideoTimes, 1);
}

TEST_F(AdSdkTest, AVideoRequestWithNoAdaptersCancelsTwice) {
    auto& sdk = readySdk();
    // The empty list cancels once and the choice that finds nothing cancels again. With an adapter
    // present but no video loaded, a request cancels just once.
    sdk.ShowRewardedVideo(nullptr);
    EXPECT_EQ(cancels, 2);
}

TEST_F(AdSdkTest, TheCompletionRunsOnceWhenAVideoFinishes) {
    auto& sdk = readySdk();
    auto& admobFake = addFake(sdk, "admob", 0, 0, 1);
    auto& u3d = addFake(sdk, "u3d", 0, 1, 0);
    admobFake.video = true;
    int ran = 0, broadcasts = 0;
    VelmorSDK::Callback<> onComplete = [&] { ++broadcasts; };
    VelmorSDK::Messenger::AddListener(AdSdk::MESSAGE_REWARDED_VIDEO_COMPLETE, onComplete);
    // The action is kept by the controller, not by the adapter that shows the video, so a finish
    // reported by any adapter can run it.
    sdk.ShowRewardedVideo([&] { ++ran; });
    // No frame has passed since the request: the controller announces the opening directly, unlike
    // events raised through SafeCallback, which wait for the next frame.
    EXPECT_EQ(delivered.back(), (std::pair<AdBase*, Ev>{&admobFake, Ev::rewardvideo_opened}));
    // Closed early: the action stays stored...
    admobFake.SafeCallback(Ev::rewardvideo_closed);
    frame();
    EXPECT_EQ(ran, 0);
    // ...and a finished interstitial of the third network runs it.
    u3d.SafeCallback(Ev::rewardvideo_finished);
    EXPECT_EQ(ran, 0) << "not before the next frame";
    frame();
    EXPECT_EQ(ran, 1);
    // The action was removed when it ran, so this second finish goes out as a broadcast instead.
    // The total of 1 also shows that the first finish, which had an action, was not broadcast.
    u3d.SafeCallback(Ev::rewardvideo_finished);
    frame();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(broadcasts, 1) << "a finish with no action pending is broadcast";
}

TEST_F(AdSdkTest, ResumeAfterALongPauseShowsAVideoOrElseAnInterstitial) {
    struct Case {
        double minutes;
        bool videoLoaded;
        int videos, interstitials;
    };
    // The limit of 10 minutes is inclusive: 9.5 shows nothing and 10.0 does. Without a loaded
    // video the interstitial takes its place.
    const Case cases[] = {{9.5, true, 0, 0}, {10.0, true, 1, 0}, {10.0, false, 0, 1}, {30, true, 1, 0}};
    for (const auto& c : cases) {
        freshScene();
        // A "lastDT" stored by an earlier row would otherwise still be there and spoil the HasKey
        // check.
        prefs.DeleteAll();
        standardParams();
        auto& sdk = readySdk();
        auto& a = addFake(sdk, "admob", 0, 1, 1);
        a.video = c.videoLoaded;
        a.interstitial = true;
        sdk.OnPause();
        // The pause is measured in wall-clock time; no frames run while the game is paused.
        clock.skipWallClock(c.minutes * 60);
        sdk.OnResume();
        frames(2);
        EXPECT_EQ(a.videoShows, c.videos) << c.minutes;
        EXPECT_EQ(a.interstitialShows, c.interstitials) << c.minutes;
        // Just the rows that show a video store the time; an interstitial shown in its place does
        // not.
        EXPECT_EQ(prefs.HasKey("lastDT"), c.videos > 0) << c.minutes;
        if (c.minutes == 10.0) {
            EXPECT_TRUE(sawLog("AdSdk OnResume ts.TotalMinutes: 10, ready to play video!"));
        }
    }
}

TEST_F(AdSdkTest, PauseHidesTheBannerAndResumeBringsItBack) {
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 1, 0, 0);
    a.banner = true;
    sdk.ShowBanner();
    // Pausing clears the current banner but, unlike HideBanner, keeps the game's request, so
    // OnResume can show it again without a new ShowBanner and without waiting for a load event.
    sdk.OnPause();
    EXPECT_FALSE(a.bannerVisible);
    EXPECT_EQ(sdk.currentBanner, nullptr);
    sdk.OnResume();
    EXPECT_TRUE(a.bannerVisible);
}

// The banner is refreshed when a full-screen ad has given the screen back (an interstitial
// closed, a video finished) and when a banner loads; other events leave it alone.
TEST_F(AdSdkTest, TheBannerIsRefreshedAfterAnInterstitialClosesOrAVideoFinishes) {
    const std::pair<Ev, bool> cases[] = {
        {Ev::interstitial_closed, true}, {Ev::rewardvideo_finished, true}, {Ev::banner_loaded, true},
        {Ev::ad_closed, false},          {Ev::rewardvideo_closed, false},  {Ev::interstitial_opened, false},
    };
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 1, 0, 0);
    a.banner = true;
    for (auto [event, refreshes] : cases) {
        // The banner stays loaded and visible through all rows, so a refresh is recognised by
        // another show call on the same adapter and not by a change of visibility.
        int shows = a.bannerShows;
        a.SafeCallback(event);
        frame();
        EXPECT_EQ(a.bannerShows - shows, refreshes ? 1 : 0) << AdBase::EventName(event);
    }
}

TEST_F(AdSdkTest, TheMenuVideoIsSpacedByTheStoredTime) {
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 0, 1);
    a.video = true;
    sdk.ShowSwitchMenuVideo();
    EXPECT_EQ(a.videoShows, 0) << "lastDT is now at start-up";
    // Eleven minutes since start-up exceed the spacing and the video shows; the five minutes
    // tested further down do not.
    clock.skipWallClock(11 * 60);
    sdk.ShowSwitchMenuVideo();
    EXPECT_EQ(a.videoShows, 1);
    std::string stored = prefs.GetString("lastDT", "");
    EXPECT_FALSE(stored.empty());
    // The stored time is read back: a fresh controller in the same run keeps the spacing.
    clock.skipWallClock(5 * 60);
    // Wiping the time in memory leaves the stored one as the only thing that can hold the next
    // video back.
    sdk.lastDT = {};
    sdk.ShowSwitchMenuVideo();
    EXPECT_EQ(a.videoShows, 1);
    // Valid as a JSON string but not as a time. The value read back by the previous call must
    // survive, or the spacing would be lost.
    prefs.SetString("lastDT", "\"not a time\"");
    sdk.ShowSwitchMenuVideo();
    EXPECT_EQ(a.videoShows, 1) << "an unreadable stored time keeps the one in memory";
}

TEST_F(AdSdkTest, TheBadStateLogsAndShowsNothing) {
    // ForceSetNoDog is deliberately not called, so the watchdog stays in its bad state.
    VelmorSDK::WatchDog::Instance();
    auto* sdk = AdSdk::Instance();
    // InitAds is skipped, so the configuration is made by hand. With ads loaded as well, the
    // watchdog is left as the reason for the refusals.
    sdk->adConfig = std::make_unique<VelmorSDK::AdConfig>(services);
    sdk->adConfig->Init();
    auto& a = addFake(*sdk, "admob", 1, 1, 1);
    a.banner = a.video = true;
    sdk->ShowBanner();
    EXPECT_EQ(sdk->currentBanner, nullptr);
    EXPECT_TRUE(sawLog("WatchDog is bad state: True"));
    sdk->ShowRewardedVideo(nullptr);
    // The count is 1 after both requests: the refused video cancels, the refused banner does not.
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(sdk->canWatchVideo());
    EXPECT_EQ(a.videoShows, 0);
}

TEST_F(AdSdkTest, NotificationSpacingFollowsTheFirstEnabledTimespans) {
    struct Case {
        std::string param;
        std::vector<int> want;
    };
    const std::vector<int> defaults{24, 72, 120, 360, 480, 600};
    // Pairs are read in order, and a timespan counts once exe=1 has come before it, so the first
    // row keeps the defaults. While enabled, a later timespan replaces an earlier one (5 gives way
    // to 8 and 9); after exe=0 the 7 is ignored. An unreadable number is left out of its list.
    const Case cases[] = {
        {"timespan=5,6;exe=1", defaults},
        {"exe=1;timespan=5,6", {5, 6}},
        {"exe=1;timespan=5,6;exe=0;timespan=7", {5, 6}},
        {"exe=1;timespan=5;timespan=8,9", {8, 9}},
        {"exe=1;timespan=5,x,7", {5, 7}},
        {"", defaults},
    };
    auto& sdk = readySdk();
    for (const auto& c : cases) {
        remote.params["notification"] = c.param;
        EXPECT_EQ(sdk.GetNotificationContent(), c.want) << c.param;
    }
    // With no configuration object at all the defaults must come back instead of a null pointer
    // being followed.
    sdk.adConfig.reset();
    EXPECT_EQ(sdk.GetNotificationContent(), defaults);
}

TEST_F(AdSdkTest, SwitchGettersTakeTheFirstPairAndTheirFallbacks) {
    auto& sdk = readySdk();
    // Most keys appear twice with different values to show which pair wins: force_redirect gives 2
    // and rate_pop gives 4, both from the first. ad_loading=0 is a real value and must not be
    // replaced by the fallback of 1.
    remote.params["app_opts"] =
        "force_redirect=2;force_redirect=0;rate_pop=4;rate_pop=1;ad_loading=0;redirect_url=a%20b";
    remote.params["fb_share"] = "url=first;url=second";
    remote.params["ip_filter"] = "exe=0;check=http://c";
    EXPECT_TRUE(sdk.IsForceRedirect());
    EXPECT_EQ(sdk.redirectType, 2);
    EXPECT_EQ(sdk.GetRatePopTimes(), 4);
    EXPECT_EQ(sdk.GetAdLoadingDuration(), 0.0f);
    // The address is returned still escaped; it is unescaped when the redirect is opened.
    EXPECT_EQ(sdk.GetRedirectUrl(), "a%20b");
    EXPECT_EQ(sdk.GetFbShareUrl(), "second") << "the share address takes the last pair";
    EXPECT_FALSE(sdk.IsFilterIp());
    EXPECT_EQ(sdk.GetCheckUrl(), "http://c");
    // Present but unreadable values: the redirect is off with its type set to 0, loading takes 1
    // second and the rating count is 0.
    remote.params["app_opts"] = "force_redirect=x;ad_loading=soon;rate_pop=z";
    EXPECT_FALSE(sdk.IsForceRedirect());
    EXPECT_EQ(sdk.redirectType, 0);
    EXPECT_EQ(sdk.GetAdLoadingDuration(), 1.0f);
    EXPECT_EQ(sdk.GetRatePopTimes(), 0);
    remote.params.erase("ip_filter");
    remote.params.erase("app_opts");
    // A marker that tells the two failures apart: an unreadable force_redirect overwrites the type
    // with 0, an absent one leaves this 5.
    sdk.redirectType = 5;
    EXPECT_FALSE(sdk.IsForceRedirect());
    EXPECT_EQ(sdk.GetRedirectType(), 5) << "an absent key leaves the stored type";
    // Filtering is on unless it is switched off, so removing the parameter that said exe=0 turns
    // it back on.
    EXPECT_TRUE(sdk.IsFilterIp());
    // The local setting is used once the remote parameter is gone.
    settings.set("shareUrl", "https://share");
    remote.params.erase("fb_share");
    EXPECT_EQ(sdk.GetFbShareUrl(), "https://share");
}

TEST_F(AdSdkTest, StartUpReadsTheAppOptionsWithTheLastPairWinning) {
    // Start-up applies the pairs one after another, so the last readable one stays: switch_menu
    // ends at 1, and the x after ad_after_rate=1 changes nothing. The getters that take the first
    // pair work the other way round.
    remote.params["app_opts"] = "switch_menu=0;switch_menu=1;ad_after_rate=1;ad_after_rate=x;contact_email=a@b";
    VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
    auto* sdk = AdSdk::Instance();
    sdk->InitAds(nullptr);
    frames(10);
    EXPECT_EQ(sdk->switchMenu, 1);
    EXPECT_TRUE(sdk->GetVideoSwitch());
    EXPECT_EQ(sdk->adAfterRate, 1) << "a value that does not parse leaves the field";
    EXPECT_EQ(sdk->GetContactEmail(), "a@b");
}

TEST_F(AdSdkTest, SkipAdMatchesTheVersionExactlyAndAnnouncesNothing) {
    struct Case {
        std::string skip;
        bool skipped;
    };
    // The app's version here is 1.0.0. A trailing blank or a shorter prefix is a different text
    // and does not skip.
    const Case cases[] = {{"1.0.0", true}, {"1.0.0 ", false}, {"1.0", false}};
    for (const auto& c : cases) {
        freshScene();
        int announced = 0;
        VelmorSDK::Callback<VelmorSDK::AdInitObject> onInit = [&](VelmorSDK::AdInitObject) { ++announced; };
        // Registered after freshScene and before InitAds, so that no announcement of this row can
        // be missed.
        VelmorSDK::Messenger::AddListener(AdSdk::MESSAGE_ADSDK_INIT, onInit);
        standardParams();
        remote.params["app_opts"] = "skip_ad=" + c.skip;
        VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
        auto* sdk = AdSdk::Instance();
        sdk->InitAds(nullptr);
        frames(10);
        EXPECT_EQ(sdk->IsSkipAd(), c.skipped) << "'" << c.skip << "'";
        // Skipping suppresses the announcements altogether; otherwise both standard providers are
        // announced within the ten frames.
        EXPECT_EQ(announced, c.skipped ? 0 : 2) << "'" << c.skip << "'";
    }
}

TEST_F(AdSdkTest, AForcedRedirectOpensTheUnescapedAddressOnce) {
    // The escapes stand for ':', '/', '?' and '=', and the host must receive the decoded
    // characters.
    remote.params["app_opts"] = "force_redirect=1;redirect_url=market%3A%2F%2Fdetails%3Fid%3Dx";
    VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
    AdSdk::Instance()->InitAds(nullptr);
    // Twenty frames go past start-up, so a redirect repeated on later frames would show as a
    // second entry in the list.
    frames(20);
    EXPECT_EQ(host.openedUrls, std::vector<std::string>{"market://details?id=x"});
}

TEST_F(AdSdkTest, SendingToTheBackgroundNeedsTheHostActivity) {
    auto* sdk = AdSdk::Instance();
    // Before InitWidgets the controller has no host activity, so the call does nothing instead of
    // failing; the same call succeeds after it.
    sdk->SentToBack();
    EXPECT_EQ(host.movedToBack, 0);
    sdk->InitWidgets(nullptr);
    sdk->SentToBack();
    EXPECT_EQ(host.movedToBack, 1);
    // With no self ad the quit prompt is the plain window; the app stays until its exit.
    sdk->ShowQuit();
    EXPECT_EQ(host.movedToBack, 1);
    auto windows = scene->FindObjectsOfType<VelmorSDK::UIQuitWindow>();
    ASSERT_EQ(windows.size(), 1u);
    // The prompt alone leaves the app in front; its Exit is what moves it to the background,
    // taking the count from 1 to 2.
    windows[0]->Exit();
    EXPECT_EQ(host.movedToBack, 2);
    EXPECT_FALSE(sdk->IsShowSelfAd());
    EXPECT_FALSE(sdk->IsShowRewardBoard());
    EXPECT_EQ(host.quitAsked, 0);  // a phone's game keeps running
}

// A desktop window has no background: the quit prompt's exit ends the game there, and only
// there; the editor, like a phone without its activity, does nothing.
TEST_F(AdSdkTest, ExitFromTheQuitPromptEndsTheGameOnTheDesktopAndMinimisesOnAPhone) {
    struct Case {
        platform::PlatformKind kind;
        // Expected calls to the host: a desktop asks to quit, a phone moves to the background, and
        // the editor does neither.
        int movedToBack, quitAsked;
    } cases[] = {{platform::PlatformKind::Desktop, 0, 1},  // the phone last: its activity stays
                 {platform::PlatformKind::Editor, 0, 0},
                 {platform::PlatformKind::Android, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::platformKindName(c.kind));
        host.kind = c.kind;
        // The host is shared by all rows, so both counters start again from 0.
        host.movedToBack = host.quitAsked = 0;
        auto* sdk = AdSdk::Instance();
        sdk->InitWidgets(nullptr);
        sdk->ShowQuit();
        auto windows = scene->FindObjectsOfType<VelmorSDK::UIQuitWindow>();
        ASSERT_FALSE(windows.empty());
        // The scene is not replaced between rows, so windows of earlier rows may still be in it;
        // the last one found is used and no exact count is required.
        windows.back()->Exit();
        EXPECT_EQ(host.movedToBack, c.movedToBack);
        EXPECT_EQ(host.quitAsked, c.quitAsked);
    }
}

}  // namespace
}  // namespace adstest
