// AdSdkHandOffTest.cpp: what the ad controller does with cross-promotion and the rating
// prompt: self ads and the reward board only with "own" and a loaded catalogue, the quit
// prompt with a promoted app or plain, the back key, and the rating prompt's inputs.
#include <map>

#include "PromoFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "screens/BackKeyQuit.h"
#include "sdk/ads/AdConfig.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/config/RemoteConfigProvider.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/promo/SelfAdInterstitial.h"
#include "sdk/promo/SelfAdQuitDialog.h"
#include "sdk/promo/SelfAdWrapper.h"
#include "sdk/promo/UIQuitWindow.h"
#include "sdk/rate/RateController.h"

namespace {

using namespace promotest;
using VelmorSDK::AdSdk;
using VelmorSDK::SelfAd;

class Parameters : public VelmorSDK::RemoteConfigProvider {
public:
    explicit Parameters(std::map<std::string, std::string> v) : values_(std::move(v)) {}
    std::string GetValue(const std::string& key) override {
        // Looks up with find, so an absent key yields an empty string and is not inserted as
        // operator[] would do.
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> values_;
};

class AdSdkHandOffTest : public PromoFixture {
protected:
    // The catalogue is served before start creates the own wrapper, so it is already there for any
    // load that start sets going.
    AdSdkHandOffTest() {
        serveCatalogue();
        start({"admob", "own"});
    }

    // The controller after a passed watch check with a ready configuration naming providers.
    void start(std::vector<std::string> providers, std::string appOpts = "rate_pop=2") {
        // A test that calls startScene calls start again afterwards, because the canvas and the
        // wrapper belong to the scene that was current when start ran.
        canvas = scene->CreateObject("Canvas");
        VelmorSDK::WatchDog::Instance()->ForceSetNoDog();
        ads = AdSdk::Instance();
        ads->InitWidgets(canvas);
        ads->adConfig = std::make_unique<VelmorSDK::AdConfig>(services);
        ads->adConfig->remoteConfig =
            std::make_unique<Parameters>(std::map<std::string, std::string>{{"app_opts", appOpts}});
        ads->adConfig->providers = providers;
        // The configuration is filled in and marked ready by hand, so no test has to wait for one
        // to be fetched.
        ads->adConfig->isInit = true;
        // Only "own" gets a wrapper here. With {"admob", "own"} both names are in the
        // configuration, but adList holds one entry.
        for (auto& p : providers)
            if (p == "own") {
                ads->showSelfAd = true;
                auto own = std::make_unique<VelmorSDK::SelfAdWrapper>();
                // Init comes before the move below, which hands the wrapper to the controller and
                // leaves this pointer null. The wrapper is given a plain pointer to the
                // configuration, which the controller owns.
                own->Init(canvas, ads->adConfig.get(), true, ads->AdEventEntry());
                ads->SetAdList(std::move(own));
            }
    }
    // A catalogue with one app, its picture and icon already in the cache.
    void serveCatalogue() {
        // The cache path is worked out from the full address, host included. Each stream is a
        // temporary that closes at the end of its statement, so the picture is complete on disk
        // before anything looks for it.
        for (const char* f : {"/remote_config/icon/i.png", "/remote_config/pic/p.png"})
            std::ofstream(cachePathOf(std::string(kHost) + f), std::ios::binary) << pictureBytes();
        // The icon entry ends in com.p, the id of the app, and that is how the icon and the app's
        // picture come to share one unit.
        serve(
            "/remote_config/conf/normal.conf",
            R"({"show":"true","icon":["i.png,1,com.p"],"app":[{"portrait_pic":["p.png"],"url":"https://store/p?id=com.p","priority":1,"id":"com.p"}]})");
    }
    void loadCatalogue() {
        // Waits for the catalogue alone: inited can be true while the pictures are still missing.
        runUntil([] { return SelfAd::Instance()->inited(); }, "the catalogue");
    }
    template <class T>
    T* showing() {
        // A closed dialog stays in the scene, so finding one is not enough and its own active flag
        // decides. The result is null when no dialog of the type is showing.
        for (T* d : scene->FindObjectsOfType<T>())
            if (d->GetDialogActiveSelf()) return d;
        return nullptr;
    }

    engine::GameObject* canvas = nullptr;
    AdSdk* ads = nullptr;
};

TEST_F(AdSdkHandOffTest, SelfAdsNeedTheOwnProviderALoadedCatalogueAndAGoodWatchCheck) {
    EXPECT_FALSE(ads->IsShowSelfAd()) << "no catalogue yet";
    ASSERT_EQ(ads->adList.size(), 1u);
    EXPECT_FALSE(ads->adList[0]->IsInterstitalLoaded());
    loadCatalogue();
    EXPECT_TRUE(ads->IsShowSelfAd());
    EXPECT_TRUE(ads->adList[0]->IsInterstitalLoaded());
    // The reward board becomes ready separately from the catalogue, so it needs a wait of its own
    // before it can be checked.
    runUntil([] { return VelmorSDK::AdRewardBoard::Instance()->inited(); }, "the board");
    EXPECT_TRUE(ads->IsShowRewardBoard());

    // The wrapper stays in adList and the catalogue stays loaded. Only the list of names changes,
    // which shows that both answers are worked out from it at each call.
    ads->adConfig->providers = {"admob"};
    EXPECT_FALSE(ads->IsShowSelfAd());
    EXPECT_FALSE(ads->IsShowRewardBoard());
}

// The catalogue is in before its pictures are: until they are, "own" has no interstitial to
// offer (a self ad chosen then would keep the loading-ads screen waiting).
TEST_F(AdSdkHandOffTest, TheOwnProviderIsLoadedOnlyOnceItsPicturesAreIn) {
    startScene();
    for (const char* f : {"/remote_config/icon/i.png", "/remote_config/pic/p.png"}) serve(f, pictureBytes());
    serveCatalogue();
    // The removal has to follow serveCatalogue, which writes both pictures into the cache. With
    // the copies gone, they can only come from the pages served above.
    for (const char* f : {"/remote_config/icon/i.png", "/remote_config/pic/p.png"})
        fs::remove(cachePathOf(std::string(kHost) + f));
    start({"own"});
    loadCatalogue();
    // Checked straight after loadCatalogue, with no further frames run, because the pictures could
    // arrive in any later one.
    ASSERT_FALSE(SelfAd::Instance()->selfAdUnitList.empty());
    ASSERT_FALSE(SelfAd::Instance()->selfAdUnitList[0]->IsLoaded()) << "the picture is still on its way";
    EXPECT_FALSE(ads->adList[0]->IsInterstitalLoaded());
    ASSERT_TRUE(runUntil([] { return SelfAd::Instance()->IsShowAd(); }, "the pictures"));
    EXPECT_TRUE(ads->adList[0]->IsInterstitalLoaded());
}

TEST_F(AdSdkHandOffTest, ShowSelfAdHandsTheIconsUnitToTheOwnProvider) {
    loadCatalogue();
    ads->ShowSelfAd(*SelfAd::Instance()->selfAdIconList[0], true);
    ASSERT_TRUE(runUntil([this] { return showing<VelmorSDK::SelfAdInterstitial>() != nullptr; }, "the self ad"));
    auto* d = showing<VelmorSDK::SelfAdInterstitial>();
    // The referrer value is percent-encoded so that its own & does not split the store address.
    // Decoded it reads utm_source=com.game&utm_campaign=p.png,i.png, the picture first and then
    // the icon.
    EXPECT_EQ(d->adUnit->url, "https://store/p?id=com.p&referrer=utm_source%3Dcom.game%26utm_campaign%3Dp.png%2Ci.png");
}

TEST_F(AdSdkHandOffTest, TheBackKeyOpensOneQuitPromptWithAPromotedAppWhenThereIsOne) {
    // Each pass builds a new scene, controller setup and back key object, so the prompt of the
    // first pass cannot answer for the second.
    for (bool withCatalogue : {false, true}) {
        SCOPED_TRACE(withCatalogue ? "catalogue loaded" : "no catalogue");
        startScene();
        if (withCatalogue)
            serveCatalogue();
        else
            http.pages.clear();
        start({"own"});
        scene->CreateObject("BackKey")->AddComponent<BackKeyQuit>();
        // Without a catalogue there is no event to wait for, so a fixed ten frames run instead.
        if (withCatalogue)
            loadCatalogue();
        else
            runFrames(10);
        key(engine::Key::Escape);
        runFrames(3);
        if (withCatalogue) {
            ASSERT_TRUE(
                runUntil([this] { return showing<VelmorSDK::SelfAdQuitDialog>() != nullptr; }, "the quit dialog", 3))
                << ::testing::PrintToString(logged);
            // IsShowingQuitDialog speaks for the promoted dialog alone: it stays false while the
            // plain window is up.
            EXPECT_TRUE(ads->IsShowingQuitDialog());
            EXPECT_EQ(showing<VelmorSDK::UIQuitWindow>(), nullptr);
        } else {
            ASSERT_NE(showing<VelmorSDK::UIQuitWindow>(), nullptr);
            EXPECT_FALSE(ads->IsShowingQuitDialog());
        }
        // A second prompt would be added under the canvas, so an unchanged child count means the
        // second key press made none.
        size_t before = canvas->childCount();
        key(engine::Key::Escape);
        EXPECT_EQ(canvas->childCount(), before) << "a prompt on screen keeps the key";
        // Leave by staying in the game.
        if (auto* q = showing<VelmorSDK::UIQuitWindow>()) q->Close();
        // At most one of the two lookups finds a prompt. Both ways of closing mean staying, hence
        // no move to the back is expected.
        if (auto* q = showing<VelmorSDK::SelfAdQuitDialog>()) q->onCancelBtn();
        EXPECT_EQ(host.movedToBack, 0);
    }
}

// A closed prompt is only hidden, so each back key shows the same one again instead of
// keeping one more in memory.
TEST_F(AdSdkHandOffTest, EveryBackKeyShowsTheOnePromptOfItsKind) {
    for (bool withCatalogue : {false, true}) {
        SCOPED_TRACE(withCatalogue ? "catalogue loaded" : "no catalogue");
        startScene();
        if (withCatalogue)
            serveCatalogue();
        else
            http.pages.clear();
        start({"own"});
        scene->CreateObject("BackKey")->AddComponent<BackKeyQuit>();
        if (withCatalogue) loadCatalogue();
        // The prompt is closed again in every round, so each key press has to bring one up anew.
        for (int i = 0; i < 30; ++i) {
            key(engine::Key::Escape);
            if (withCatalogue) {
                ASSERT_TRUE(runUntil([this] { return showing<VelmorSDK::SelfAdQuitDialog>() != nullptr; },
                                     "the quit dialog", 3));
                showing<VelmorSDK::SelfAdQuitDialog>()->onCancelBtn();
            } else {
                ASSERT_NE(showing<VelmorSDK::UIQuitWindow>(), nullptr) << "prompt " << i;
                showing<VelmorSDK::UIQuitWindow>()->Close();
            }
            frame();
        }
        // The canvas starts empty and the prompt is its only child. Making a new one per press
        // would leave 30 here.
        EXPECT_EQ(canvas->childCount(), 1u) << "one prompt under the canvas after 30 back keys";
        EXPECT_EQ(host.movedToBack, 0);
    }
}

// A prompt whose template is damaged is an error in the log, not a silent one; the back key
// then leaves as it would with no prompt at all.
TEST_F(AdSdkHandOffTest, AQuitPromptThatCannotBeMadeIsLoggedAsAnErrorAndTheKeyStillLeaves) {
    std::vector<std::pair<platform::LogLevel, std::string>> levels;
    platform::Log::setSink([&](platform::LogLevel l, std::string_view text) { levels.emplace_back(l, text); });
    // The array is never closed, so the template cannot be parsed. It is replaced before the key
    // is pressed, which is when the prompt is made.
    resources.replaced["Prefabs/UIQuitWindow"] = "[1, 2";
    startScene();
    // With no catalogue to load, the key asks for the plain prompt, the one whose template is
    // damaged.
    http.pages.clear();
    start({"own"});
    scene->CreateObject("BackKey")->AddComponent<BackKeyQuit>();
    key(engine::Key::Escape);
    frame();
    EXPECT_EQ(showing<VelmorSDK::UIQuitWindow>(), nullptr);
    EXPECT_EQ(host.movedToBack, 1);
    // Both the level and the text must match, so the same message logged as a mere warning would
    // fail. The text stops at the colon, leaving the parser's own wording free.
    auto error = std::find_if(levels.begin(), levels.end(), [](auto& l) {
        return l.first == platform::LogLevel::Error &&
               l.second.find("dialog Prefabs/UIQuitWindow cannot be made: ") != std::string::npos;
    });
    EXPECT_NE(error, levels.end()) << ::testing::PrintToString(levels);
}

TEST_F(AdSdkHandOffTest, TheQuitPromptIsPlainInTheBadState) {
    // The catalogue is loaded first, so the missing watch check is the only thing left that can
    // rule out the promoted dialog.
    loadCatalogue();
    // Without its watch check (gone for the run) the controller is in the bad state.
    scene->Destroy(VelmorSDK::WatchDog::Instance()->gameObject());
    // A frame passes before the controller is asked, giving the removal time to take effect.
    frame();
    ASSERT_FALSE(ads->IsShowSelfAd());
    ads->ShowQuit();
    EXPECT_NE(showing<VelmorSDK::UIQuitWindow>(), nullptr);
}

TEST_F(AdSdkHandOffTest, TheRatingPromptAsksTheControllerAndGatesAdsUntilRated) {
    loadCatalogue();
    auto& rate = *VelmorSDK::RateController::Instance();
    // Asking counts: with rate_pop=2 the first call answers no and the second yes, so an extra
    // call before these two would shift the result.
    EXPECT_FALSE(rate.IsShowRate());
    EXPECT_TRUE(rate.IsShowRate()) << "rate_pop 2 from app_opts";
    // Set directly on the controller to switch the gate on. It then stays shut until Rate is
    // called, even though the prompt has already been due.
    ads->adAfterRate = 1;
    EXPECT_FALSE(ads->RateGateOpen());
    rate.Rate(2);
    EXPECT_TRUE(ads->RateGateOpen());
}

}  // namespace
