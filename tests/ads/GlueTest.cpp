// GlueTest.cpp: the game's ad glue: adapter creation, the analytics names of ad events, the
// consent record and dialog, and the interstitial routine with its loading-ads screen.
#include "AdsFixture.h"
#include "engine/HttpPump.h"
#include "engine/ui/Widgets.h"
#include "screens/UIManage.h"
#include "screens/ads/AdInit.h"
#include "screens/ads/InterstitalController.h"
#include "screens/ads/UILoadingAds.h"
#include "network/NetworkFixture.h"
#include "platform/Http.h"
#include "platform/LocalNotifications.h"
#include "sdk/ads/AdLogicManager.h"
#include "sdk/ads/DataGDPRConfirm.h"
#include "sdk/ads/UIGDPRConfirmDialog.h"

namespace adstest {
namespace {

using VelmorSDK::AdSdk;
using VelmorSDK::DataGDPRConfirm;

// Answers every GET with one body when polled (the watch endpoint, here).
class OneAnswerHttp : public platform::Http {
public:
    std::string body;
    // Keeps only the completion and drops the request, so whatever was asked for is answered with
    // the same body. The counter is raised before it is returned, so the first id is 1.
    RequestId Send(platform::HttpRequest, Completion c) override {
        queue_.push_back(std::move(c));
        return ++last_;
    }
    // Leaves the completion in the queue, so the next Poll still answers a request that was
    // cancelled.
    void Cancel(RequestId) override {}
    void Poll() override {
        // The queue is moved out before any completion runs. A completion that sends again then
        // appends to queue_ and not to the vector being walked, and its own answer waits for the
        // next Poll. The clear() is there because a moved-from vector is valid but its contents
        // are unspecified.
        auto now = std::move(queue_);
        queue_.clear();
        for (auto& c : now) {
            platform::HttpResponse r;
            r.state = platform::HttpState::Finished;
            r.statusCode = 200;
            // The body is read here and not in Send, so a test may still change it while a request
            // is waiting.
            r.body.assign(body.begin(), body.end());
            c(r);
        }
    }
    size_t pending() const override { return queue_.size(); }

private:
    RequestId last_ = 0;
    std::vector<Completion> queue_;
};

// Counts what the reminder asks of the notification service.
class CountingNotifications : public platform::LocalNotifications {
public:
    void Initialize(bool, int, bool) override {}
    // Keeps the id and ignores the delay. Repeated ids stay as separate entries, which is what
    // lets a test count how often one reminder was scheduled.
    void Schedule(const platform::LocalNotification& n, double) override { scheduled.push_back(n.id); }
    void Cancel(int) override {}
    void CancelAll() override {}
    std::vector<platform::LocalNotification> Pending() const override { return {}; }
    void AddClickedHandler(ClickHandler) override {}
    size_t clickedHandlerCount() const override { return 0; }
    std::vector<int> scheduled;
};

class GlueTest : public AdsFixture {
protected:
    // The scene goes first: its downloader and reminder still reach these while it ends.
    ~GlueTest() override { scene.reset(); }
    // Members of this class are destroyed before those of the base fixture, so the scene would
    // outlive these two if the destructor did not end it by hand.
    OneAnswerHttp http;
    CountingNotifications notifications;
};

// Needs no fixture, as the name is worked out from the event and the network alone. An empty
// expected name marks an event that has no analytics name, such as the two close events.
TEST(AdInitNamesTest, AdEventsHaveTheirAnalyticsNames) {
    const std::pair<Ev, std::string> cases[] = {
        {Ev::banner_loaded, "ADBanner:Loaded:admob"},
        {Ev::banner_failed, "ADBanner:Fail:admob"},
        {Ev::interstitial_loaded, "ADInterstitial:Loaded:admob"},
        {Ev::interstitial_failed, "ADInterstitial:Fail:admob"},
        {Ev::interstitial_opened, "ADInterstitial:Open:admob"},
        {Ev::interstitial_closed, ""},
        {Ev::rewardvideo_loaded, "ADRewardVideo:Loaded:admob"},
        {Ev::rewardvideo_failed, "ADRewardVideo:Fail:admob"},
        {Ev::rewardvideo_opened, "ADRewardVideo:Open:admob"},
        {Ev::rewardvideo_finished, "ADRewardVideo:Finish:admob"},
        {Ev::rewardvideo_closed, ""},
        {Ev::interstitial_request, "ADInterstitial:Request:admob"},
        {Ev::rewardvideo_request, "ADRewardVideo:Request:admob"},
        {Ev::banner_request, "ADBanner:Request:admob"},
        {Ev::ad_will_open, ""},
        {Ev::ad_closed, ""},
    };
    for (auto& [event, name] : cases)
        EXPECT_EQ(AdInit::AnalyticsName(event, "admob"), name) << AdBase::EventName(event);
}

TEST_F(GlueTest, AnnouncedNetworkProvidersBecomeAdaptersAndTheirEventsReachAnalytics) {
    standardParams();
    // The fb parameters are in place before readySdk() is called, so the adapter made further down
    // finds its banner option and its id.
    remote.params["banner_opts"] = "fb_b=1";
    remote.params["fb_ids"] = "fb_b=banner";
    auto& sdk = readySdk();
    auto* object = scene->CreateObject("AdInit");
    auto* glue = object->AddComponent<AdInit>();
    // The announcement is made by hand, once for each name. Only admob, fb and u3d give an
    // adapter, and they are added in that order, so fb ends up at index 1.
    for (std::string name : {"admob", "fb", "u3d", "own", "unknown", ""}) {
        VelmorSDK::AdInitObject init;
        init.adName = name;
        init.adConfig = sdk.adConfig.get();
        // The adapter reports through this entry, which is how a network's callback gets back to
        // the SDK and from there to analytics.
        init.OnAdEvent = sdk.AdEventEntry();
        VelmorSDK::Messenger::Broadcast<VelmorSDK::AdInitObject>(AdSdk::MESSAGE_ADSDK_INIT, init);
    }
    // An assertion and not an expectation, because the next lines index adList[1].
    ASSERT_EQ(sdk.adList.size(), 3u) << "\"own\" is the controller's own; unknown names are ignored";
    EXPECT_EQ(sdk.adList[1]->ToString(), "fb");
    // The frame gives the adapter time to create its banner view. Without one, views.back() would
    // have nothing to return.
    frame();
    // The test plays the network here: calling the load callback by hand is the successful load,
    // and the frame after it lets the event travel on.
    audience.views.back()->AdViewDidLoad();
    frame();
    std::vector<std::string> names;
    // Only the ids are gathered and then searched, so other events may be recorded in between
    // without upsetting the test.
    for (auto& e : analytics.events()) names.push_back(e.id);
    EXPECT_NE(std::find(names.begin(), names.end(), "ADBanner:Request:fb"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "ADBanner:Loaded:fb"), names.end());
    EXPECT_EQ(sdk.currentBanner, sdk.adList[1].get()) << "a loaded banner is shown at once";
    (void)glue;
}

TEST_F(GlueTest, PauseAndResumeReachTheControllerAndResumeSchedulesTheReminder) {
    // Provided before the AdInit component is added, so that anything it schedules while starting
    // is counted as well.
    services.provide<platform::LocalNotifications>(&notifications);
    standardParams();
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 1, 0, 0);
    a.banner = true;
    sdk.ShowBanner();
    scene->CreateObject("AdInit")->AddComponent<AdInit>();
    frame();
    // The baseline is taken after the start-up frame, so reminders scheduled by then are not
    // mistaken for the one that a resume adds.
    size_t scheduled = notifications.scheduled.size();
    scene->ApplicationPause(true);
    // No frame runs between the pause and this check, so the banner has to be hidden within the
    // pause call itself.
    EXPECT_FALSE(a.bannerVisible) << "the controller's pause hides the banner";
    EXPECT_EQ(notifications.scheduled.size(), scheduled);
    scene->ApplicationPause(false);
    EXPECT_TRUE(a.bannerVisible) << "and its resume brings it back";
    // Builds the expected list from the baseline: with one reminder scheduled at the start it is
    // {10003, 10003}. This also demands that whatever was scheduled earlier carried the same id.
    EXPECT_EQ(notifications.scheduled, [&] {
        auto v = std::vector<int>(scheduled, 10003);
        v.push_back(10003);
        return v;
    }()) << "the reminder is scheduled again on every resume";
}

// The consent dialog is for a device the watch check flagged (either flag exactly 1), once.
TEST_F(GlueTest, TheConsentDialogIsForAFlaggedDeviceThatWasNeverAsked) {
    struct Case {
        std::string answer;
        bool firstShow, shown;
    };
    // The row with both flags at 2 tells "exactly 1" from "not zero". The last row is flagged
    // twice and still gets no dialog, because the first-show flag is already cleared.
    const Case cases[] = {
        {R"({"is_hit": 1, "is_teu": 0})", true, true},  {R"({"is_hit": 0, "is_teu": 1})", true, true},
        {R"({"is_hit": 0, "is_teu": 0})", true, false}, {R"({"is_hit": 2, "is_teu": 2})", true, false},
        {R"({"is_hit": 1, "is_teu": 1})", false, false},
    };
    services.provide<platform::Http>(&http);
    for (const auto& c : cases) {
        // Every row needs its own scene and empty preferences. Otherwise the dialog opened by the
        // first row could still be found when a later row expects none.
        freshScene();
        prefs.DeleteAll();
        // Set after the wipe, as the record is made anew with its defaults and only then given
        // this row's value.
        DataGDPRConfirm::Instance()->SetGDPRFirstShow(c.firstShow);
        http.body = c.answer;
        auto* dog = VelmorSDK::WatchDog::Instance();
        dog->CheckDog("", nullptr);
        // Frames and polls alternate, since the check needs the frames to go on and Poll to get
        // its answer. The limit of 60 rounds turns a check that never ends into a failure and not
        // a hang.
        for (int i = 0; i < 60 && !dog->isInit(); ++i) {
            frame();
            http.Poll();
        }
        // Without this, a row that expects no dialog could pass merely because the check had not
        // answered yet.
        ASSERT_TRUE(dog->isInit()) << c.answer;
        VelmorSDK::AdLogicManager::Instance()->ShowGDPRDialog(nullptr);
        EXPECT_EQ(scene->Find("UIGDPRConfirmDialog") != nullptr, c.shown) << c.answer << " " << c.firstShow;
    }
}

TEST_F(GlueTest, TheConsentRecordIsMadeOnFirstRunAndKeptOtherwise) {
    struct Case {
        std::string stored;  // empty: none
        bool firstShow, agree;
    };
    // Unreadable text counts as no record and gives both defaults. A partial record keeps what it
    // has: {"agree":false} yields firstShow true and agree false.
    const Case cases[] = {
        {"", true, true},
        {R"({"firstShow":false,"agree":false})", false, false},
        {"not json", true, true},
        {R"({"agree":false})", true, false},
    };
    for (const auto& c : cases) {
        freshScene();
        prefs.DeleteAll();
        // The text has to be stored before Instance() is first called, since that is when the
        // record is read. The empty row stores nothing, so it tests a missing key and not an empty
        // value.
        if (!c.stored.empty()) prefs.SetString("GDPRConfirm", c.stored);
        auto* consent = DataGDPRConfirm::Instance();
        EXPECT_EQ(consent->GetGDPRFirstShow(), c.firstShow) << c.stored;
        EXPECT_EQ(consent->GetGDPRAgreeState(), c.agree) << c.stored;
        // Parsing runs with exceptions off, so missing or broken text gives a discarded value that
        // fails the comparison below and does not throw.
        auto saved = nlohmann::json::parse(prefs.GetString("GDPRConfirm", ""), nullptr, false);
        EXPECT_EQ(saved, (nlohmann::json{{"firstShow", c.firstShow}, {"agree", c.agree}})) << "saved at once";
    }
}

TEST_F(GlueTest, TheConsentDialogAsksOnceAndStoresTheAnswer) {
    auto* dialog = VelmorSDK::UIDialog::Create<VelmorSDK::UIGDPRConfirmDialog>(nullptr, "UIGDPRConfirmDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->mDisagreeBtn, nullptr);
    dialog->Show();
    // The flag goes when the dialog is shown, not when it is answered, so a player who leaves
    // without answering is not asked again.
    EXPECT_FALSE(DataGDPRConfirm::Instance()->GetGDPRFirstShow()) << "cleared as soon as it is shown";
    dialog->mDisagreeBtn->OnPointerClick();
    EXPECT_FALSE(DataGDPRConfirm::Instance()->GetGDPRAgreeState());
    frame();
    // The search takes in inactive objects, so a dialog that was only hidden would be caught too.
    EXPECT_EQ(scene->FindIncludingInactive("UIGDPRConfirmDialog"), nullptr) << "destroyed after it closed";
    // A record that says consent was refused makes the announced adapters non-personalised.
    standardParams();
    // Stands in for CheckDog, so the ads can start here without a request to the watch endpoint.
    VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
    // Starts as true so that the final check passes only if an announcement really arrived and
    // carried false.
    bool consent = true;
    VelmorSDK::Callback<VelmorSDK::AdInitObject> onInit = [&](VelmorSDK::AdInitObject o) { consent = o.gdprConsent; };
    // The listener is added before InitAds, so the first announcement cannot be missed.
    VelmorSDK::Messenger::AddListener(AdSdk::MESSAGE_ADSDK_INIT, onInit);
    AdSdk::Instance()->InitAds(nullptr);
    frames(10);
    EXPECT_FALSE(consent);
}

TEST_F(GlueTest, NoConsentDialogBeforeTheWatchCheckHasAnswered) {
    VelmorSDK::AdLogicManager::Instance()->ShowGDPRDialog(nullptr);
    frame();
    EXPECT_EQ(scene->FindIncludingInactive("UIGDPRConfirmDialog"), nullptr);
    // A request that came too early must not use up the one asking, so the flag stays true and the
    // dialog can still appear later.
    EXPECT_TRUE(DataGDPRConfirm::Instance()->GetGDPRFirstShow());
}

// The interstitial routine with a loading-ads screen on a registry that was never started.
class InterstitialRoutineTest : public AdsFixture {
protected:
    InterstitialRoutineTest() {
        auto* registryObject = scene->CreateObject("UIManage");
        // The object is made inactive before the component is added, which keeps the registry from
        // starting. That is why selfInstance has to be set by hand on the next line.
        registryObject->SetActive(false);
        UIManage::selfInstance = registryObject->AddComponent<UIManage>();
        auto* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        loadingObject = scene->CreateObject("UILoadingAds", canvas);
        loading = loadingObject->AddComponent<UILoadingAds>();
        // Hidden to begin with, so a screen that is seen later was shown by the controller.
        loadingObject->SetActive(false);
        UIManage::selfInstance->uiLoadingAds = loading;
    }
    // selfInstance is static and would otherwise point into a scene that has ended. This
    // destructor runs before the base class takes the scene down.
    ~InterstitialRoutineTest() override { UIManage::selfInstance = nullptr; }
    bool loadingShown() const { return loadingObject->activeSelf(); }
    engine::GameObject* loadingObject = nullptr;
    UILoadingAds* loading = nullptr;
};

TEST_F(InterstitialRoutineTest, EveryThirdAttemptShowsAnInterstitialAfterTheLoadingScreen) {
    standardParams();
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 1, 0);
    a.interstitial = true;
    auto* controller = InterstitalController::Instance();
    controller->Init();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Zeroed for each attempt, so the count checked below belongs to this attempt alone.
        cancels = 0;
        controller->ShowInterstitial();
        EXPECT_TRUE(loadingShown());
        // 298 frames at 60 a second end just short of the 5 s timer. The 10 after them reach frame
        // 308, past the timer and the pacing test that follows it.
        frames(5 * 60 - 2);
        EXPECT_TRUE(loadingShown()) << "up until the 5 s timer cancels";
        frames(10);
        // The count goes up by one for each attempt, whether or not it leads to an ad.
        EXPECT_EQ(controller->times, attempt);
        if (attempt < 3) {
            EXPECT_FALSE(loadingShown());
            EXPECT_EQ(a.interstitialShows, 0);
            EXPECT_GE(cancels, 2) << "the timer's cancel and the refused pacing test's";
        } else {
            EXPECT_TRUE(loadingShown()) << "shown again for the loading time";
            // The second showing begins near frame 300 and lasts 1 s by default, so the ad is due
            // near frame 360. These frames reach 368.
            frames(60);
            EXPECT_EQ(a.interstitialShows, 1);
            // The fake does not close by itself, so the test sends the event that ends the
            // attempt.
            a.SafeCallback(Ev::ad_closed);
            frame();
            EXPECT_FALSE(loadingShown()) << "the ad's close takes the loading screen away";
        }
    }
}

TEST_F(InterstitialRoutineTest, WithoutAdsEveryAttemptEndsOnItsTimer) {
    auto* controller = InterstitalController::Instance();
    controller->Init();
    controller->ShowInterstitial();
    frames(5 * 60 - 2);
    EXPECT_TRUE(loadingShown());
    // Having no ad to offer does not cut the wait short: nothing is cancelled in the first 298
    // frames.
    EXPECT_EQ(cancels, 0);
    frames(10);
    EXPECT_FALSE(loadingShown());
    EXPECT_GE(cancels, 2);
    EXPECT_TRUE(InterstitalController::isFinished);
}

// A passing attempt shows the loading-ads screen again for the configured loading time
// (1 s unless "ad_loading" says otherwise) before it asks for the interstitial.
TEST_F(InterstitialRoutineTest, TheConfiguredLoadingTimeComesBeforeAPacedInterstitial) {
    struct Case {
        std::string appOpts;
        int shownAfter7_5s;
    };
    // The ad is due after 5 + 1 = 6 s by default and after 5 + 3 = 8 s with ad_loading=3. A look
    // at 450 frames, or 7.5 s, falls between the two, and 60 frames more make 8.5 s, past both.
    const Case cases[] = {{"", 1}, {"ad_loading=3", 0}};
    for (const auto& c : cases) {
        standardParams();
        // Lets the first attempt pass the pacing test, which takes three attempts with the
        // standard parameters.
        remote.params["full_opts_extra"] = "times=1";
        remote.params["app_opts"] = c.appOpts;
        auto& sdk = readySdk();
        auto& a = addFake(sdk, "admob", 0, 1, 0);
        a.interstitial = true;
        auto* controller = InterstitalController::Instance();
        controller->Init();
        controller->ShowInterstitial();
        frames(450);  // the 5 s wait, then the loading time
        EXPECT_EQ(a.interstitialShows, c.shownAfter7_5s) << c.appOpts;
        // The screen is up in both rows for different reasons: in the first the ad was asked for
        // and has not closed, in the second the loading time is still running.
        EXPECT_TRUE(loadingShown()) << c.appOpts;
        frames(60);
        EXPECT_EQ(a.interstitialShows, 1) << c.appOpts;
        a.SafeCallback(Ev::ad_closed);
        frame();
        // No fresh scene is made between rows, so this row's fake is taken out before the next row
        // adds its own.
        sdk.adList.clear();
    }
}

// An ad that is asked for and then never opens nor closes: the loading-ads screen still goes
// within 5 s of being shown again.
TEST_F(InterstitialRoutineTest, TheLoadingScreenEndsWithinFiveSecondsOfEveryShowing) {
    standardParams();
    remote.params["full_opts_extra"] = "times=1";
    auto& sdk = readySdk();
    auto& a = addFake(sdk, "admob", 0, 1, 0);
    a.interstitial = true;
    auto* controller = InterstitalController::Instance();
    controller->Init();
    controller->ShowInterstitial();
    frames(5 * 60 + 10);
    ASSERT_TRUE(loadingShown()) << "shown again for the loading time";
    frames(60);
    ASSERT_EQ(a.interstitialShows, 1) << "asked for, and it says nothing";
    EXPECT_TRUE(loadingShown());
    // Earlier cancels belong to the first wait, so the count starts again for the second one.
    cancels = 0;
    // The screen came back near frame 300, so its 5 s end near frame 600. The frames so far are
    // 310 + 60 = 370, and 240 more reach 610.
    frames(4 * 60);
    EXPECT_FALSE(loadingShown()) << "5 s after it was shown again";
    EXPECT_GE(cancels, 1) << "the wait ends with a cancel message";
    EXPECT_FALSE(controller->isWaitingForAd);
}

TEST_F(InterstitialRoutineTest, AResumeEndsTheWait) {
    auto* controller = InterstitalController::Instance();
    controller->Init();
    controller->ShowInterstitial();
    frames(5);
    scene->ApplicationPause(true);
    frames(5);
    // The pause alone leaves the wait running; it is the resume that ends it.
    EXPECT_TRUE(controller->isWaitingForAd);
    scene->ApplicationPause(false);
    frames(12);
    // Only 5 + 5 + 12 = 22 frames have run, far from the 300 of the timer, so the count can have
    // risen only because of the resume.
    EXPECT_EQ(controller->times, 1) << "the attempt went on to the pacing test";
}

// The consent dialog in the rare case it appears: the watch check has already answered and
// flagged the device.
class ConsentWithBackendTest : public nettest::NetworkFixture {};

TEST_F(ConsentWithBackendTest, AFlaggedAnswerMakesTheDialogEligibleOnce) {
    nettest::Backend backend;
    useBackend(backend);
    // Set before the check starts, so that the request is made for this app, whose answer has the
    // isTeu flag set.
    host.appId = "com.velmor.consent";
    auto* dog = VelmorSDK::WatchDog::Instance();
    dog->CheckDog("", nullptr);
    ASSERT_TRUE(runUntil([&] { return dog->isInit(); }, "the watch answer"));
    EXPECT_TRUE(dog->isTeu());
    auto* manager = VelmorSDK::AdLogicManager::Instance();
    manager->ShowGDPRDialog(nullptr);
    // An assertion, because the next line uses the found object straight away.
    ASSERT_NE(scene->Find("UIGDPRConfirmDialog"), nullptr);
    scene->Find("UIGDPRConfirmDialog")->GetComponent<VelmorSDK::UIGDPRConfirmDialog>()->ClickAgree();
    frame();
    // The device is as flagged as before; what has changed is the record, whose first-show flag
    // the first dialog cleared.
    manager->ShowGDPRDialog(nullptr);
    EXPECT_EQ(scene->FindIncludingInactive("UIGDPRConfirmDialog"), nullptr) << "never shown again";
    EXPECT_TRUE(DataGDPRConfirm::Instance()->GetGDPRAgreeState());
}

}  // namespace
}  // namespace adstest
