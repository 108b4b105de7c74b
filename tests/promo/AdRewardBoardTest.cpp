// AdRewardBoardTest.cpp: the reward board over runs: built from the catalogue, states that
// only move forward, icons that arrive late, and what survives in the store.
#include <nlohmann/json.hpp>

#include "PromoFixture.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/AssetDownloader.h"
#include "sdk/promo/SelfAd.h"

namespace {

using namespace promotest;
using VelmorSDK::AdRewardBoard;
using VelmorSDK::AdRewardSave;
using VelmorSDK::SelfAd;

std::string app(const std::string& id) {
    return R"({"portrait_pic":[")" + id + R"(.png"],"url":"https://store/)" + id + R"(?id=)" + id +
           R"(","priority":1,"id":")" + id + R"(","title":"T )" + id + R"(","desc":"D","reward":7})";
}

// Each icon is one string of three parts split by commas, such as "A_icon.png,1,A", which are the
// values SelfAdIconData takes after its folder address. The separators go only between entries, so
// an empty list still gives valid JSON.
std::string catalogue(const std::vector<std::string>& ids) {
    std::string icons, apps;
    for (auto& id : ids) {
        icons += std::string(icons.empty() ? "" : ",") + "\"" + id + "_icon.png,1," + id + "\"";
        apps += std::string(apps.empty() ? "" : ",") + app(id);
    }
    return R"({"show":"true","icon":[)" + icons + R"(],"app":[)" + apps + "]}";
}

class AdRewardBoardTest : public PromoFixture {
protected:
    // Pictures for all three ids are served from the start; a test that needs a missing one
    // removes its page.
    AdRewardBoardTest() {
        for (const char* id : {"A", "B", "C"}) {
            serve(std::string("/remote_config/icon/") + id + "_icon.png", pictureBytes());
            serve(std::string("/remote_config/pic/") + id + ".png", pictureBytes());
        }
    }
    // One run of the game up to a built board.
    void run(const std::vector<std::string>& ids) {
        // The catalogue is put in place before Init, so each run can offer a different set of
        // apps.
        serve("/remote_config/conf/normal.conf", catalogue(ids));
        VelmorSDK::Utils::GetAllPackages();
        AdRewardBoard::Instance();
        SelfAd::Instance()->Init("", "", "");
        runUntil([] { return AdRewardBoard::Instance()->inited(); }, "the board to be built", 20);
    }
    // With nothing stored the default text "null" parses to a null value, and storedStates then
    // returns an empty list instead of failing.
    nlohmann::json stored() { return nlohmann::json::parse(prefs.GetString("AdRewardSave", "null")); }
    // The pairs keep the stored order, so comparing them checks the position of entries as well as
    // their states.
    std::vector<std::pair<std::string, int>> storedStates() {
        std::vector<std::pair<std::string, int>> out;
        for (auto& e : stored()) out.emplace_back(e["appId"], e["state"]);
        return out;
    }
    using States = std::vector<std::pair<std::string, int>>;
};

// State 1 is an app that is not installed, 2 an installed one and 3 one whose reward was taken.
// The three runs share one store, and a state may rise but never fall.
TEST_F(AdRewardBoardTest, StatesAndEntriesSurviveRunsAndOnlyMoveForward) {
    host.packages = {"A"};
    EXPECT_TRUE(AdRewardBoard::Instance()->GetAdRewardList().empty()) << "nothing before the catalogue";
    run({"A", "B"});
    EXPECT_EQ(storedStates(), (States{{"A", 2}, {"B", 1}}));
    auto first = stored()[0];
    EXPECT_EQ(first["url"], "https://store/A?id=A&utm_source=com.game&utm_campaign=more");
    EXPECT_EQ(first["version"], "1.0");
    EXPECT_EQ(first["reward"], 7);
    std::vector<std::string> keys;
    // The plain json type sorts keys by name; ordered_json keeps them as they stand in the text,
    // which is what this check is about.
    auto ordered = nlohmann::ordered_json::parse(prefs.GetString("AdRewardSave"));
    for (auto& item : ordered[0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"appId", "state", "version", "title", "desc", "url", "icon", "reward"}));
    EXPECT_TRUE(logContains("InitAds allAds: 2"));

    AdRewardBoard::Instance()->SetRewardGot("A");
    EXPECT_EQ(storedStates(), (States{{"A", 3}, {"B", 1}}));
    // A is at state 3 now, so the list leaves it out although it stays in the store.
    auto listed = AdRewardBoard::Instance()->GetAdRewardList();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].appId, "B");

    // Next run: B is now installed, A was uninstalled, and the catalogue adds C.
    host.packages = {"B"};
    startScene();
    run({"A", "B", "C"});
    // The new entry C goes to the front, A keeps 3 although it is no longer installed, and B rises
    // from 1 to 2.
    EXPECT_EQ(storedStates(), (States{{"C", 1}, {"A", 3}, {"B", 2}}));
    EXPECT_EQ(stored()[1]["icon"], cachePathOf(std::string(kHost) + "/remote_config/icon/A_icon.png"))
        << "icons are set again from the cached pictures";

    // And one more: an installed entry stays installed when the app goes away.
    host.packages = {};
    startScene();
    // No catalogue is loaded in this run, so the entries come from the store alone. B stays at 2
    // with no app installed.
    AdRewardBoard::Instance()->RefreshAllState();
    EXPECT_EQ(storedStates(), (States{{"C", 1}, {"A", 3}, {"B", 2}}));
    host.packages = {"C"};
    AdRewardBoard::Instance()->RefreshAllState();
    EXPECT_EQ(storedStates(), (States{{"C", 2}, {"A", 3}, {"B", 2}}));
}

TEST_F(AdRewardBoardTest, AnIconThatArrivesLaterIsStoredWithItsEntry) {
    // Without this page B's icon cannot be fetched, yet the board must still be built, with an
    // empty path for B.
    http.pages.erase(std::string(kHost) + "/remote_config/icon/B_icon.png");
    run({"A", "B"});
    EXPECT_EQ(stored()[1]["icon"], "") << "B's icon never came";
    // Later in the run the picture arrives (another fetch of the same icon succeeds).
    serve("/remote_config/icon/B_icon.png", pictureBytes());
    auto icon =
        std::make_shared<VelmorSDK::SelfAdIconData>(std::string(kHost) + "/remote_config/icon/", "B_icon.png", 1, "B");
    icon->self = icon;
    icon->FetchPicture();
    runUntil([] { return !VelmorSDK::AssetDownloader::Instance()->isRunning(); }, "the icon");
    // The icon object was made by the test and not by the catalogue, yet its picture reaches the
    // board's entry for B.
    EXPECT_EQ(stored()[1]["icon"], cachePathOf(std::string(kHost) + "/remote_config/icon/B_icon.png"));
}

TEST_F(AdRewardBoardTest, UnreadableStoredTextIsLoggedAndTheBoardStartsOver) {
    // Three kinds of bad text: broken syntax, an object where a list is expected, and a list whose
    // appId is a number.
    for (const char* bad : {"{not json", R"({"appId":"A"})", R"([{"appId":5}])"}) {
        SCOPED_TRACE(bad);
        prefs.SetString("AdRewardSave", bad);
        startScene();
        // Cleared in each round, so a message from the round before cannot satisfy the check
        // below.
        logged.clear();
        // Creating the board is what reads the stored text, so the message must be there before
        // any catalogue arrives.
        AdRewardBoard::Instance();
        EXPECT_TRUE(logContains("AdRewardBoard load data exp: "));
        EXPECT_FALSE(AdRewardBoard::Instance()->adRewardSave.has_value());
        // A normal run afterwards must replace the bad text with a fresh list, here A at state 1.
        run({"A"});
        EXPECT_EQ(storedStates(), (States{{"A", 1}}));
    }
}

}  // namespace
