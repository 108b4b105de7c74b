// RateTest.cpp: the rating prompt's schedule, the star dialog from its real template, and
// the rated record across runs.
#include <nlohmann/json.hpp>

#include "PromoFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "sdk/rate/RateController.h"
#include "sdk/rate/UITipRate.h"

namespace {

using namespace promotest;
using VelmorSDK::RateController;
using VelmorSDK::UITipRate;

// Feeds RateController through its two static gates instead of a real ad controller, so a test
// chooses directly whether self ads are available and what rate_pop is.
class RateTest : public PromoFixture {
protected:
    RateTest() { useGates(true, 2); }
    ~RateTest() override {
        // The gates are static and outlive this object, so they are cleared to keep them from
        // reaching the next test.
        RateController::isShowSelfAd = nullptr;
        RateController::ratePopTimes = nullptr;
    }
    // The values are captured by copy, because the gates are called long after this function has
    // returned.
    void useGates(bool selfAds, int ratePop) {
        RateController::isShowSelfAd = [selfAds] { return selfAds; };
        RateController::ratePopTimes = [ratePop] { return ratePop; };
    }
    RateController& rate() { return *RateController::Instance(); }
    // The default "null" parses to a JSON null when no record is stored, where an empty string
    // would make parse throw.
    nlohmann::json stored() { return nlohmann::json::parse(prefs.GetString("RateCtrlSaveDate", "null")); }
    // Returns the dialog hidden, so that a test's own Show is what opens it.
    UITipRate* dialog() {
        auto* canvas = scene->CreateObject("Canvas");
        auto* obj = scene->Instantiate("Prefabs/UITipRate", canvas);
        obj->SetActive(false);
        return obj->GetComponent<UITipRate>();
    }
};

TEST_F(RateTest, ThePromptShowsOnEveryRatePopthCountedAsk) {
    // With rate_pop 3, asks 1 to 4 show only at the third. A zero or negative value shows nothing
    // but still counts all four asks, whereas unavailable self ads leave the count at 0.
    struct Case {
        const char* name;
        bool selfAds;
        int ratePop;
        std::vector<bool> shows;  // four level-complete screens
        int counted;
    } cases[] = {
        {"rate_pop 2", true, 2, {false, true, false, true}, 4},
        {"rate_pop 3", true, 3, {false, false, true, false}, 4},
        {"rate_pop missing", true, 0, {false, false, false, false}, 4},
        {"rate_pop negative", true, -2, {false, false, false, false}, 4},
        {"self ads unavailable", false, 2, {false, false, false, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preferences survive startScene, so the record of the previous case must be deleted
        // before a new controller can read it.
        prefs.DeleteKey("RateCtrlSaveDate");
        startScene();
        useGates(c.selfAds, c.ratePop);
        std::vector<bool> got;
        for (int i = 0; i < 4; ++i) got.push_back(rate().IsShowRate());
        EXPECT_EQ(got, c.shows);
        EXPECT_EQ(rate().saveData.askedRateTime, c.counted);
        if (c.counted) {
            EXPECT_EQ(stored()["askedRateTime"], c.counted) << "every ask is saved";
        }
        // The count runs over the whole test, not one case. It works because the single case that
        // logs this line comes last; a case added after it would see these 4 lines too.
        EXPECT_EQ(logCount("RateController not allow to rate or already rated!"), c.selfAds ? 0 : 4);
    }
}

TEST_F(RateTest, TheLogNamesTheCountAndTheLimit) {
    rate().IsShowRate();
    rate().IsShowRate();
    EXPECT_TRUE(
        logContains("[VelmorSDK]:RateController IsShowRate show = True, saveData.askedRateTime = 2, rate_pop: 2"));
}

TEST_F(RateTest, StarsRateThenCloseAndOnlyHighRatingsOpenTheStore) {
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        // The previous pass left a rated record behind, which would otherwise carry into this one.
        prefs.DeleteKey("RateCtrlSaveDate");
        host.openedUrls.clear();
        startScene();
        UITipRate* d = dialog();
        d->Show();
        ASSERT_TRUE(d->init) << "five toggles bound";
        for (auto* t : d->mStars) EXPECT_FALSE(t->isOn());
        d->mStars[stars - 1]->OnPointerClick();
        // Tapping star n lights stars 1 to n: tapping the third turns on indexes 0 to 2 and leaves
        // 3 and 4 off.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d->mStars[i]->isOn(), i < stars) << "star " << i + 1;
        EXPECT_TRUE(d->GetDialogActiveSelf()) << "a short pause before it rates";
        // The rating happens after the pause, so frames must run before the dialog closes and the
        // store opens.
        runFrames(10);
        EXPECT_FALSE(d->GetDialogActiveSelf());
        // The limit lies between 3 and 4: three stars open nothing, four and five open the store
        // page for the host's app id.
        EXPECT_EQ(host.openedUrls,
                  stars > 3 ? std::vector<std::string>{"market://details?id=com.game"} : std::vector<std::string>{});
        EXPECT_TRUE(logContains("RateController Rate star = " + std::to_string(stars)));
        EXPECT_EQ(stored()["isRated"], true);
        EXPECT_EQ(RateController::IsRatePass(stars), stars > 3);
    }
}

TEST_F(RateTest, ClosingMarksRatedForGoodAcrossRuns) {
    UITipRate* d = dialog();
    d->Show();
    // Closing without choosing a star also counts as rated, but opens no store page.
    d->closeButton->OnPointerClick();
    EXPECT_FALSE(d->GetDialogActiveSelf());
    EXPECT_TRUE(host.openedUrls.empty());
    EXPECT_TRUE(rate().rated());
    // The dialog d is gone after this restart, and the rated flag can only come from the stored
    // record.
    startScene();
    EXPECT_TRUE(rate().rated());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(rate().IsShowRate());
    EXPECT_EQ(logCount("[VelmorSDK]:RateController not allow to rate or already rated!"), 4);
    // Asks refused because the player has rated are not counted.
    EXPECT_EQ(rate().saveData.askedRateTime, 0);
}

TEST_F(RateTest, AStoredRecordThatIsNotJsonReadsAsNone) {
    // The first text is malformed; the other two are valid JSON but not objects. All three must
    // fall back to an unrated record with no asks.
    for (const char* bad : {"{oops", "[1,2]", "\"text\""}) {
        prefs.SetString("RateCtrlSaveDate", bad);
        startScene();
        EXPECT_FALSE(rate().rated()) << bad;
        EXPECT_EQ(rate().saveData.askedRateTime, 0) << bad;
    }
}

}  // namespace
