// AdapterTest.cpp: the adapter base (ids, priorities, start-up requests, retry rule) and the
// three network adapters over the scripted networks.
#include "AdsFixture.h"
#include "sdk/ads/AdAdmob.h"
#include "sdk/ads/AdFacebook.h"
#include "sdk/ads/AdU3d.h"

namespace adstest {
namespace {

using VelmorSDK::AdAdmob;
using VelmorSDK::AdConfig;
using VelmorSDK::AdFacebook;
using VelmorSDK::AdU3d;

// Checks the adapters from both ends: the settings that go in, and the events and network calls
// that come out. The fixture fills the remote parameters, and make() builds an adapter whose Init
// reads them and sends its start-up requests. A test then plays the network by calling the
// callbacks of the scripted ad objects by hand, and compares the events gathered in log with the
// counters kept by the adapter and the network. Parameters must therefore be edited before the
// adapter is made, and log cleared after it unless the start-up events are themselves under test.
class AdapterTest : public AdsFixture {
protected:
    AdapterTest() {
        // Every kind is on and has a priority above 0 for each network that offers it here. The
        // third network has no entry in banner_opts and no banner id, which is why its start-up
        // gives only interstitial and video requests.
        remote.params = {
            {"ad_provider", "admob=1;fb=1;u3d=1"},      {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1"},
            {"banner_opts", "admob_b=2;fb_b=1"},        {"full_opts", "admob_f=1;fb_f=1;u3d_f=1"},
            {"video_opts", "admob_v=1;fb_v=1;u3d_v=1"}, {"admob_ids", "admob_b=ab;admob_f=af;admob_v=av;app_key=ak"},
            {"fb_ids", "fb_b=fbb;fb_f=fbf;fb_v=fbv"},   {"u3d_ids", "u3d_f=uf;u3d_v=uv;app_key=game"}};
        // Must follow the assignment above, since the on/off switches are taken from the
        // parameters at this call.
        conf.Init();
        parent = scene->CreateObject("Canvas");
    }
    // The start-up requests have already been sent, and their events recorded, when this returns.
    // The callback points into the fixture's log, so an adapter must not outlive the fixture; the
    // tests keep theirs in locals.
    template <class T>
    std::unique_ptr<T> make(bool consent = true) {
        auto a = std::make_unique<T>();
        a->Init(parent, &conf, consent, log.callback());
        return a;
    }
    // Takes services by way of the base class, whose constructor has registered the remote
    // settings and the other services before this member is built.
    AdConfig conf{services};
    EventLog log;
    engine::GameObject* parent = nullptr;
};

TEST_F(AdapterTest, IdsAndPrioritiesComeFromTheOptionLists) {
    struct Case {
        std::string ids, banner;
        std::string idBanner, appKey;
        int priorityBanner;
    };
    // The last row also shows that another network's pair is passed over and that spaces around a
    // number do no harm: "fb_b=9;admob_b= 3 " gives 3.
    const Case cases[] = {
        // A later pair with an empty value keeps the earlier id; a later non-empty one wins.
        {"admob_b=first;admob_b=", "admob_b=2", "first", "", 2},
        {"admob_b=first;admob_b=second;app_key=k", "admob_b=2", "second", "k", 2},
        // Priorities: the last matching pair wins, text that is no integer gives 0.
        {"admob_b=x", "admob_b=abc", "x", "", 0},
        {"admob_b=x", "admob_b=4;admob_b=oops", "x", "", 0},
        {"admob_b=x", "fb_b=9;admob_b= 3 ", "x", "", 3},
    };
    // The configuration is not initialised again between rows, so these values come out right only
    // because the adapter's own Init reads the id and option lists afresh.
    for (const auto& c : cases) {
        remote.params["admob_ids"] = c.ids;
        remote.params["banner_opts"] = c.banner;
        AdAdmob a;
        a.Init(nullptr, &conf, true, nullptr);
        EXPECT_EQ(a.idBanner, c.idBanner) << c.ids;
        EXPECT_EQ(a.appKey, c.appKey) << c.ids;
        EXPECT_EQ(a.priorityBanner, c.priorityBanner) << c.banner;
    }
}

TEST_F(AdapterTest, StartUpRequestsOnlyEnabledKindsWithAPriority) {
    struct Case {
        std::string opts, banner;
        std::vector<Ev> events;
        size_t bannerViews;
    };
    // A priority has to be above 0, so -1 counts like 0. The last row also leaves out full_on and
    // rewardedvideo_on, and expects no request for those kinds.
    const Case cases[] = {
        {"banner_on=1;full_on=1;rewardedvideo_on=1",
         "admob_b=2",
         {Ev::banner_request, Ev::interstitial_request, Ev::rewardvideo_request},
         1},
        // Banners off: no request even with a priority.
        {"banner_on=0;full_on=1;rewardedvideo_on=1",
         "admob_b=2",
         {Ev::interstitial_request, Ev::rewardvideo_request},
         0},
        // Priority from bad text is 0: no banner request.
        {"banner_on=1;full_on=0;rewardedvideo_on=0", "admob_b=abc", {}, 0},
        {"banner_on=1", "admob_b=-1", {}, 0},
    };
    for (const auto& c : cases) {
        remote.params["ad_opts"] = c.opts;
        remote.params["banner_opts"] = c.banner;
        // Unlike the id and priority lists, the changed switches in ad_opts are read again here,
        // before the adapter is made.
        conf.Init();
        // The scripted network still lists the views of earlier rows, so only the growth in their
        // number belongs to this one.
        size_t before = admob.banners.size();
        log.events.clear();
        auto a = make<AdAdmob>();
        EXPECT_EQ(log.events, c.events) << c.opts << " / " << c.banner;
        EXPECT_EQ(admob.banners.size() - before, c.bannerViews);
    }
}

TEST_F(AdapterTest, FourBannerFailuresReloadThreeTimesThenGiveUp) {
    auto a = make<AdAdmob>();
    auto* view = admob.banners.back();
    ASSERT_EQ(view->loads.size(), 1u);
    log.events.clear();
    // Start-up made load 1. Failures 1, 2 and 3 each load again at once, giving 4 loads; failure 4
    // takes the count past the limit of 3 and loads nothing.
    for (int i = 0; i < 4; ++i) view->OnAdFailedToLoad("No fill");
    EXPECT_EQ(view->loads.size(), 4u) << "one request and three immediate reloads";
    EXPECT_EQ(a->bannerFailedTimes, 4);
    EXPECT_FALSE(a->bannerRequesting);
    // The exact match also shows that a reload is silent: it raises no further banner_request.
    EXPECT_EQ(log.events, std::vector<Ev>(4, Ev::banner_failed));
    // The third failure still reloads, because a count equal to maxRetryTimes is within the limit.
    EXPECT_TRUE(sawLog("AdSdk RequestBanner OnAdFailedToLoad error: No fill, bannerFailedTimes: 3, maxRetryTimes: 3"));
    // A later success resets the count and hides the view until the controller shows it.
    view->OnAdLoaded();
    EXPECT_EQ(a->bannerFailedTimes, 0);
    EXPECT_TRUE(a->IsBannerLoaded());
    EXPECT_FALSE(view->visible);
    EXPECT_EQ(log.events.back(), Ev::banner_loaded);
}

TEST_F(AdapterTest, FailuresOfEveryKindFollowTheSameRetryRule) {
    auto fb = make<AdFacebook>();
    auto* video = audience.videos.back();
    // One start-up load plus three retries makes 4. The fifth failure still raises the count to 5,
    // though it no longer causes a load.
    for (int i = 0; i < 5; ++i) video->RewardedVideoAdDidFailWithError("timeout");
    EXPECT_EQ(video->loads, 4);
    EXPECT_EQ(fb->rewardVideoFailedTimes, 5);
    auto mob = make<AdAdmob>();
    auto* inter = admob.interstitials.back();
    // Start-up and two retries make 3 loads; the success that follows clears the count without
    // loading again.
    for (int i = 0; i < 2; ++i) inter->OnAdFailedToLoad("x");
    inter->OnAdLoaded();
    EXPECT_EQ(mob->interstitialFailedTimes, 0);
    EXPECT_EQ(inter->loads.size(), 3u);
}

TEST_F(AdapterTest, AdmobRewardedVideoEventsDependOnWatchingToTheEnd) {
    struct Case {
        bool rewarded;
        std::vector<Ev> events;
    };
    const Case cases[] = {
        {true,
         {Ev::ad_will_open, Ev::rewardvideo_opened, Ev::rewardvideo_finished, Ev::rewardvideo_closed, Ev::ad_closed}},
        {false, {Ev::ad_will_open, Ev::rewardvideo_opened, Ev::rewardvideo_closed, Ev::ad_closed}},
    };
    for (const auto& c : cases) {
        auto a = make<AdAdmob>();
        // The show needs an ad that is ready, so the flag is set by hand instead of through a load
        // callback.
        admob.rewarded.loaded = true;
        log.events.clear();
        a->ShowRewardedVideo();
        admob.rewarded.OnAdOpening();
        if (c.rewarded) admob.rewarded.OnAdRewarded();
        admob.rewarded.OnAdClosed();
        EXPECT_EQ(log.events, c.events) << "rewarded " << c.rewarded;
        // The reward mark has to be gone after the close, or the next video could count as watched
        // when it was not.
        EXPECT_FALSE(a->getReward);
        EXPECT_EQ(admob.rewarded.loads.back().second, "av");
        size_t loads = admob.rewarded.loads.size();
        admob.rewarded.OnAdClosed();
        EXPECT_EQ(admob.rewarded.loads.size(), loads) << "no new video is requested after a close";
    }
}

TEST_F(AdapterTest, AdmobRequestsAreNonPersonalisedWithoutConsent) {
    for (bool consent : {true, false}) {
        auto a = make<AdAdmob>(consent);
        // Gives an empty string when the request has no "npa" entry, so with consent the entry
        // must be absent or empty.
        auto npa = [](const platform::admob::AdRequest& r) { return r.extras.count("npa") ? r.extras.at("npa") : ""; };
        std::string want = consent ? "" : "1";
        EXPECT_EQ(npa(admob.banners.back()->loads.back()), want);
        EXPECT_EQ(npa(admob.interstitials.back()->loads.back()), want);
        // A rewarded load is recorded as a pair, the request first and the ad unit id second, as
        // one video object serves the whole network.
        EXPECT_EQ(npa(admob.rewarded.loads.back().first), want);
        EXPECT_EQ(admob.rewarded.loads.back().second, "av");
    }
}

TEST_F(AdapterTest, AdmobInterstitialReloadsAfterAClose) {
    auto a = make<AdAdmob>();
    auto* inter = admob.interstitials.back();
    EXPECT_FALSE(a->IsInterstitalLoaded());
    a->ShowInterstitial();
    EXPECT_EQ(inter->shows, 0) << "nothing is shown before a load";
    inter->loaded = true;
    log.events.clear();
    a->ShowInterstitial();
    inter->OnAdOpening();
    inter->OnAdClosed();
    EXPECT_EQ(inter->shows, 1);
    // One load from start-up and one after the close. The event list below has no
    // interstitial_request, so this reload is not announced.
    EXPECT_EQ(inter->loads.size(), 2u);
    EXPECT_EQ(log.events,
              (std::vector<Ev>{Ev::ad_will_open, Ev::interstitial_opened, Ev::interstitial_closed, Ev::ad_closed}));
}

TEST_F(AdapterTest, FacebookHideThrowsTheBannerAwayAndLoadsAFreshOne) {
    auto a = make<AdFacebook>();
    ASSERT_EQ(audience.views.size(), 1u);
    EXPECT_EQ(audience.views.back()->host, parent) << "registered with the host object";
    EXPECT_EQ(audience.heights.back(), 50);
    audience.views.back()->AdViewDidLoad();
    EXPECT_TRUE(a->IsBannerLoaded());
    a->HideBanner();
    // The fresh view has been asked to load but has not answered, so the adapter has no banner to
    // offer until its own AdViewDidLoad arrives.
    EXPECT_FALSE(a->IsBannerLoaded());
    ASSERT_EQ(audience.views.size(), 2u);
    EXPECT_EQ(audience.views.back()->loads, 1);
    audience.views.back()->AdViewDidLoad();
    EXPECT_TRUE(a->IsBannerLoaded());
}

TEST_F(AdapterTest, FacebookVideoIsUsedAtItsImpressionAndReportsCompletion) {
    auto a = make<AdFacebook>();
    auto* video = audience.videos.back();
    video->RewardedVideoAdDidLoad();
    ASSERT_TRUE(a->IsVideoLoaded());
    log.events.clear();
    a->ShowRewardedVideo();
    // The impression, not the close, marks the video as spent and starts the next load on the same
    // object. Neither step raises an event, as the list at the end shows.
    video->RewardedVideoAdWillLogImpression();
    EXPECT_FALSE(a->IsVideoLoaded());
    EXPECT_EQ(video->loads, 2) << "the next video is fetched while this one plays";
    video->RewardedVideoAdComplete();
    video->RewardedVideoAdDidClose();
    EXPECT_EQ(log.events,
              (std::vector<Ev>{Ev::ad_will_open, Ev::rewardvideo_finished, Ev::rewardvideo_closed, Ev::ad_closed}));
}

TEST_F(AdapterTest, AFacebookInterstitialIsUsedUpByItsShowAndARefusedShowEndsAtOnce) {
    for (bool refused : {false, true}) {
        auto a = make<AdFacebook>();
        auto* inter = audience.interstitials.back();
        inter->refuseShow = refused;
        inter->InterstitialAdDidLoad();
        ASSERT_TRUE(a->IsInterstitalLoaded());
        log.events.clear();
        a->ShowInterstitial();
        // Holds for a refused show too: the loaded mark goes either way, so the second call adds
        // neither a network show nor an event.
        EXPECT_FALSE(a->IsInterstitalLoaded()) << "the shown ad is gone";
        a->ShowInterstitial();
        EXPECT_EQ(inter->shows, 1) << "so a second show asks nothing of the network";
        // In the shown case ad_closed is left out because it waits for the network's close
        // callback, which this test does not send.
        std::vector<Ev> want{Ev::ad_will_open};
        if (refused) want.push_back(Ev::ad_closed);  // nothing opened, so nothing else will close it
        EXPECT_EQ(log.events, want) << (refused ? "refused" : "shown");
    }
    auto a = make<AdFacebook>();
    auto* video = audience.videos.back();
    // A refused video ends in the same way, with ad_closed straight after ad_will_open, so a
    // listener waiting for the end is not left hanging.
    video->refuseShow = true;
    video->RewardedVideoAdDidLoad();
    log.events.clear();
    a->ShowRewardedVideo();
    EXPECT_EQ(log.events, (std::vector<Ev>{Ev::ad_will_open, Ev::ad_closed}));
}

TEST_F(AdapterTest, FacebookWithoutIdsLogsAndRequestsNothing) {
    remote.params["fb_ids"] = "";
    auto a = make<AdFacebook>();
    EXPECT_TRUE(audience.views.empty());
    EXPECT_TRUE(audience.interstitials.empty());
    EXPECT_TRUE(audience.videos.empty());
    // sawLog compares whole lines, allowing only for the SDK's tag in front, so these texts must
    // match the adapter's messages letter for letter, odd spelling included.
    EXPECT_TRUE(sawLog("AdSdk Facebook RequestBanner banner id = null"));
    EXPECT_TRUE(sawLog("Facebook RequestBanner interstitail id = null"));
}

TEST_F(AdapterTest, ThirdNetworkResultsRaiseTheirEvents) {
    using R = platform::unityads::ShowResult;
    struct Case {
        R result;
        std::vector<Ev> events;
    };
    // In the failed case ad_closed comes before rewardvideo_failed, and that name is used although
    // an interstitial was shown.
    const Case cases[] = {
        {R::Failed, {Ev::ad_will_open, Ev::ad_closed, Ev::rewardvideo_failed}},
        {R::Skipped, {Ev::ad_will_open, Ev::ad_closed}},
        // A finished interstitial also reports rewardvideo_finished.
        {R::Finished, {Ev::ad_will_open, Ev::rewardvideo_finished, Ev::ad_closed}},
    };
    auto a = make<AdU3d>();
    // The network gets the app_key from u3d_ids, and is initialised once.
    EXPECT_EQ(unity.initializedWith, (std::vector<std::pair<std::string, bool>>{{"game", false}}));
    unity.ready["uf"] = true;
    // One adapter serves all three rows, so a failed or skipped show must leave it able to show
    // again.
    for (const auto& c : cases) {
        log.events.clear();
        a->ShowInterstitial();
        unity.Finish(c.result);
        EXPECT_EQ(log.events, c.events) << static_cast<int>(c.result);
    }
    EXPECT_EQ(unity.shown, std::vector<std::string>(3, "uf"));
}

TEST_F(AdapterTest, ThirdNetworkMutesAMutedVideoAndRestoresTheVolume) {
    auto a = make<AdU3d>();
    unity.ready["uv"] = true;
    host.volume = 0.8f;
    a->SetMute();
    a->ShowRewardedVideo();
    EXPECT_EQ(host.volume, 0.0f);
    unity.Finish(platform::unityads::ShowResult::Finished);
    // An exact comparison of floats works here because the volume saved before the show is put
    // back as it was, not computed.
    EXPECT_EQ(host.volume, 0.8f);
}

TEST_F(AdapterTest, ThirdNetworkIsNotInitialisedWhereUnsupportedOrAlreadyRunning) {
    unity.supported = false;
    // The adapter is destroyed at the end of this statement; what it did stays visible in the
    // network's records and the log.
    make<AdU3d>();
    EXPECT_TRUE(unity.initializedWith.empty());
    EXPECT_TRUE(sawLog("AdSdk UnityAds cannot be initialized: the platform is not supported"));
    unity.supported = true;
    unity.initialized = true;
    log.events.clear();
    make<AdU3d>();
    EXPECT_TRUE(unity.initializedWith.empty());
    // A network that is already running is not initialised a second time, but the adapter still
    // sends its start-up requests.
    EXPECT_EQ(log.events, (std::vector<Ev>{Ev::interstitial_request, Ev::rewardvideo_request}));
}

}  // namespace
}  // namespace adstest
