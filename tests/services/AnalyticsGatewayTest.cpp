// AnalyticsGatewayTest.cpp: GAEvent's formatting rules, as the analytics service receives them.
#include <gtest/gtest.h>

#include <memory>

#include <fmt/format.h>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/GameUser.h"
#include "game/InitScript.h"
#include "platform/Analytics.h"
#include "platform/sim/SimClock.h"
#include "services/GAEvent.h"
#include "support/Wiring.h"

namespace {

// The tests call GAEvent's static senders and read back what a recording analytics service
// received. The senders take no service argument: their events go to whatever `services` holds for
// platform::Analytics, which the last test shows by replacing it with null. The constructor
// registers the clock and recorder, wires the components and makes a scene current before any
// event is sent. GameUser and GAEvent::levelText are global, so their state has to be set or reset
// by the tests.
class AnalyticsGatewayTest : public ::testing::Test {
protected:
    AnalyticsGatewayTest() {
        services.provide<platform::Clock>(&clock);
        services.provide<platform::Analytics>(&analytics);
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        GameUser::ResetForTests();
    }
    // Reset on the way out as well, so a LastLevel set here does not reach tests of other
    // fixtures.
    ~AnalyticsGatewayTest() override { GameUser::ResetForTests(); }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (auto& e : analytics.events()) out.push_back(e.id);
        return out;
    }

    // Members are destroyed in reverse order, so the scene goes before the services it was built
    // from, and those before the clock and recorder they point to.
    platform::SimClock clock;
    platform::RecordingAnalytics analytics;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
};

// An accepted id is "L", then N, then the level padded to five digits: N 2 and level "45" give L2
// 00045, joined as L200045. Level 1000 is refused although it would fit in five digits, and so are
// N 6, status 7 and a level that is empty or not a number.
TEST_F(AnalyticsGatewayTest, ProgressionIdsAndWhatIsNotSent) {
    struct Case {
        int status, N;
        std::string level, id;  // empty id: nothing sent
    } cases[] = {
        {GAEvent::levelStart, 2, "45", "L200045"}, {GAEvent::levelComplete, 0, "0", "L000000"},
        {GAEvent::levelStart, 1, "7", "L100007"},  {GAEvent::levelFail, 4, "123", "L400123"},
        {GAEvent::levelStart, 5, "1", "L500001"},  {GAEvent::levelStart, 2, "1000", ""},
        {GAEvent::levelStart, 2, "", ""},          {GAEvent::levelStart, 6, "1", ""},
        {GAEvent::levelStart, 1, "ab", ""},        {7, 1, "1", ""},
    };
    for (const auto& c : cases) {
        // The recorder keeps the events of earlier rows, so each row is judged by the change in
        // the count.
        size_t before = analytics.events().size();
        GAEvent::SendProgression(c.status, c.N, c.level);
        if (c.id.empty()) {
            EXPECT_EQ(analytics.events().size(), before) << c.N << " " << c.level;
            continue;
        }
        ASSERT_EQ(analytics.events().size(), before + 1) << c.id;
        const auto& e = analytics.events().back();
        EXPECT_EQ(e.kind, "progression");
        EXPECT_EQ(e.id, c.id);
        // Indexed by the status value, with an unused entry at 0. The row with status 7 expects no
        // event and has already left through the continue, so it never indexes past the end.
        const char* status[] = {"", "Start", "Complete", "Fail"};
        EXPECT_EQ(e.fields["status"], status[c.status]) << c.id;
    }
    GAEvent::SendProgression(GAEvent::levelStart, 100);
    // Five is the number of rows above that have an id.
    EXPECT_EQ(analytics.events().size(), 5u) << "the score form sends nothing";
}

TEST_F(AnalyticsGatewayTest, DesignEventIdsAreFilledIn) {
    GAEvent::SendFlow(GAEvent::LEVEL1_PROGRESS_COMPLETE, "3", "", "");
    // A placeholder used twice is filled in both times.
    GAEvent::SendFlow("A{0}B{1}C{2}{0}", "x", "y", "z");
    // Inserted text is not scanned again: the "{1}" given as the first value stays, where
    // replacing one placeholder after another would give "b|b".
    GAEvent::SendFlow("{0}|{1}", "{1}", "b", "");
    GAEvent::SendSimple("ADBanner:Loaded:admob");
    // The hook is static and may still be set by an earlier test, so it is cleared here.
    GAEvent::levelText = nullptr;
    GAEvent::SendCustom(GAEvent::ADREWARD_LIVES_POPUP);  // no level text yet: nothing is sent
    InitScript::HandLevelToAnalytics();                  // as the game does when it reads its record
    // Set after the hand-over and still sent as Level_12, so the level is read when the event is
    // sent.
    GameUser::Instance.LastLevel = 12;
    GAEvent::SendCustom(GAEvent::ADREWARD_LIVES_POPUP);
    GAEvent::SendCustom("Score", 2.5f);
    EXPECT_EQ(ids(), (std::vector<std::string>{"Flow_Lv1Progess:Complete_3", "AxByCzx", "{1}|b",
                                               "ADBanner:Loaded:admob", "Level_12:AdRewardForLives:Popup", "Score"}));
    EXPECT_EQ(analytics.events().back().fields["value"], 2.5);
    // An event sent without a value has no such field, not a zero.
    EXPECT_FALSE(analytics.events().front().fields.contains("value"));
}

TEST_F(AnalyticsGatewayTest, DimensionsResourcesAndPurchases) {
    // Indexes 1 to 3 keep their own dimension; the others tried, 0 and -4, go to dimension 3.
    for (int index : {0, 1, 2, 3, -4}) GAEvent::SetTag(index, fmt::format("t{}", index));
    EXPECT_EQ(ids(), (std::vector<std::string>{"3", "1", "2", "3", "3"}));

    GAEvent::GetResource("Coin", 5, "Game", "Level");
    GAEvent::CostResource("Coin", 2, "Shop", "Wild");
    const auto& events = analytics.events();
    // The five tags above take positions 0 to 4, so the resource events start at 5.
    EXPECT_EQ(events[5].fields["flow"], "source");
    EXPECT_EQ(events[5].fields["amount"], 5.0);
    EXPECT_EQ(events[5].fields["itemType"], "Game");
    EXPECT_EQ(events[5].id, "Level");
    EXPECT_EQ(events[6].fields["flow"], "sink");

    GAEvent::SendPurchase(0.99f, "Remove ads", "noads", "Shop");
    const auto& p = analytics.events().back();
    EXPECT_EQ(p.kind, "business");
    EXPECT_EQ(p.fields["currency"], "USD");
    // The price goes out in whole cents: 0.99 becomes 99.
    EXPECT_EQ(p.fields["amount"], 99);
    EXPECT_EQ(p.fields["itemType"], "noads") << "the item id goes into the item type field";
    EXPECT_EQ(p.id, "Remove ads") << "the product name goes into the item id field";
    EXPECT_EQ(p.fields["cartType"], "Shop");
}

TEST_F(AnalyticsGatewayTest, WithoutAServiceNothingHappens) {
    // The recorder itself is still alive, so an event that reached it by another way would show
    // below.
    services.provide<platform::Analytics>(nullptr);
    GAEvent::SendSimple("x");
    GAEvent::SendProgression(GAEvent::levelStart, 1, "1");
    EXPECT_TRUE(analytics.events().empty());
}

}  // namespace
