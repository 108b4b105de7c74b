// SelfAdTest.cpp: the catalogue: its comma forms, loading and bad files, picture caching,
// the weighted choices and the click-through link.
#include <algorithm>
#include <stdexcept>

#include "PromoFixture.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/AssetDownloader.h"
#include "sdk/promo/SelfAd.h"

namespace {

using namespace promotest;
using VelmorSDK::SelfAd;
using VelmorSDK::SelfAdEntryText;
using VelmorSDK::SelfAdIconData;
using VelmorSDK::SelfAdUnitData;

const char* kCatalogue = R"({
  "show": "true",
  "icon": ["i_a.png,3,com.a", "i_b.png,2,com.b", "i_more.png"],
  "app": [
    {"portrait_pic": ["a1.png,2", "a2.png"], "lanscape_pic": ["x.png"], "url": "https://store/a?id=com.a",
     "priority": 2, "id": "com.a", "title": "A", "desc": "app a", "reward": 10},
    {"portrait_pic": ["b1.png"], "lanscape_pic": [], "url": "https://store/b?id=com.b",
     "priority": 1, "id": "com.b", "title": "B", "desc": "app b", "reward": 5}
  ]})";

class SelfAdTest : public PromoFixture {
protected:
    // Puts the same valid picture behind the names the catalogue uses, so a test that calls load
    // needs to supply nothing but the catalogue text. The listener is registered here, before a
    // test can start a download, so that no announcement is missed.
    SelfAdTest() {
        std::string png = pictureBytes();
        for (const char* f : {"i_a.png", "i_b.png", "i_more.png"}) serve(std::string("/remote_config/icon/") + f, png);
        for (const char* f : {"a1.png", "a2.png", "b1.png"}) serve(std::string("/remote_config/pic/") + f, png);
        onIcon = [this](SelfAdIconData* icon) { iconMessages.push_back(icon->icon); };
        VelmorSDK::Messenger::AddListener(SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED, onIcon);
    }
    SelfAd& selfAd() { return *SelfAd::Instance(); }
    // Loads a catalogue text through Init and waits until every picture has come in.
    void load(const std::string& text) {
        // The catalogue has to be in place before Init, because the empty addresses passed there
        // resolve to the default paths under the asset host, which are the paths served here.
        serve("/remote_config/conf/normal.conf", text);
        selfAd().Init("", "", "");
        // Both conditions are needed: a request may have been answered while the downloader is
        // still working on the result, and the downloader may be idle while the catalogue itself
        // is still on its way.
        runUntil([this] { return http.pending() == 0 && !VelmorSDK::AssetDownloader::Instance()->isRunning(); },
                 "the downloads to end", 20);
        runFrames(20);  // the load routine's last ticks, when every picture was cached
        // The frames just run may have started further downloads, so the same wait is repeated. If
        // nothing was started it is met at once.
        runUntil([this] { return http.pending() == 0 && !VelmorSDK::AssetDownloader::Instance()->isRunning(); },
                 "the downloads to end", 20);
    }
    // A unit with pictures already marked loaded (through a cached file).
    std::shared_ptr<SelfAdUnitData> cachedUnit(const std::string& id, int priority, std::vector<std::string> pics,
                                               const std::string& url = "https://store/x?id=x") {
        VelmorSDK::JsonSelfAdJsonApp entry;
        entry.id = id;
        entry.priority = priority;
        entry.url = url;
        entry.portrait_pic = pics;
        for (auto& p : pics) {
            // A picture text may carry a priority, as in "a1.png,2". Split takes that off, so the
            // file is written under the plain name a1.png.
            std::string name = SelfAdEntryText::Split(p).fileName;
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the unit below is built and looks for it.
            std::ofstream(cachePathOf("http://pics/" + name), std::ios::binary) << pictureBytes();
        }
        // The base address must be the one used for the cache path above. With another base the
        // unit would look for its pictures under a different path and find none.
        return std::make_shared<SelfAdUnitData>("http://pics/", entry, &services);
    }
    // Writes the picture first and then fetches it. With the file already in the cache,
    // FetchPicture marks the icon loaded within the call, so the caller need not run frames.
    std::shared_ptr<SelfAdIconData> cachedIcon(const std::string& file, int priority, const std::string& id) {
        std::ofstream(cachePathOf("http://icons/" + file), std::ios::binary) << pictureBytes();
        auto icon = std::make_shared<SelfAdIconData>("http://icons/", file, priority, id);
        icon->self = icon;
        icon->FetchPicture();
        return icon;
    }

    // Kept as a member because the test of broken pictures registers the same callback again after
    // it starts a new scene.
    VelmorSDK::Callback<SelfAdIconData*> onIcon;
    // File names of the announced icons in order of arrival. An icon announced twice would show up
    // twice.
    std::vector<std::string> iconMessages;
};

// The fields are file name, priority and bundle id. Without a comma the priority is 1 and the id
// empty, spaces around the number are accepted, and fields after the third are dropped.
TEST_F(SelfAdTest, CommaFormsGiveFileNamePriorityAndBundleId) {
    struct Case {
        const char* text;
        const char* file;
        int priority;
        const char* id;
    } cases[] = {
        {"a.png,5,com.x.y", "a.png", 5, "com.x.y"},
        {"a.png", "a.png", 1, ""},
        {"a.png,7", "a.png", 7, ""},
        {"a.png,2,com.x,ignored,too", "a.png", 2, "com.x"},
        {"a.png, 4 ,id", "a.png", 4, "id"},
    };
    for (const auto& c : cases) {
        SelfAdEntryText t = SelfAdEntryText::Split(c.text);
        EXPECT_EQ(t.fileName, c.file) << c.text;
        EXPECT_EQ(t.priority, c.priority) << c.text;
        EXPECT_EQ(t.bundleId, c.id) << c.text;
    }
    // A priority that is present must be a whole number. "a.png," therefore throws, since its
    // priority field is there but empty, whereas "a.png" takes the default.
    for (const char* bad : {"a.png,x", "a.png,1.5", "a.png,", "a.png,3x,id"})
        EXPECT_THROW(SelfAdEntryText::Split(bad), std::invalid_argument) << bad;
}

// The three addresses default independently: the icon address given here is kept while the two
// empty ones around it are filled in. The values can be read straight after Init, with no frame
// run.
TEST_F(SelfAdTest, InitTakesTheAssetHostDefaultsForEmptyAddresses) {
    selfAd().Init("", "http://other/icons/", "");
    EXPECT_EQ(selfAd().mConfUrl(), std::string(kHost) + "/remote_config/conf/normal.conf");
    EXPECT_EQ(selfAd().mIconUrl(), "http://other/icons/");
    EXPECT_EQ(selfAd().mPicUrl(), std::string(kHost) + "/remote_config/pic/");
    EXPECT_TRUE(logContains("[VelmorSDK]:SelfAd Init, this.mConfUrl: " + std::string(kHost) +
                            "/remote_config/conf/normal.conf"));
}

TEST_F(SelfAdTest, ACatalogueLoadsItsPicturesIntoTheCacheAndAnnouncesEachIcon) {
    load(kCatalogue);
    ASSERT_TRUE(selfAd().inited());
    ASSERT_EQ(selfAd().selfAdIconList.size(), 3u);
    ASSERT_EQ(selfAd().selfAdUnitList.size(), 2u);
    // The lists keep the catalogue order, so index 0 is "i_a.png,3,com.a" with priority 3 and
    // index 2 is i_more.png with an empty id.
    EXPECT_EQ(selfAd().selfAdIconList[0]->priority, 3);
    EXPECT_EQ(selfAd().selfAdIconList[2]->id, "");
    const std::string iconAddress = std::string(kHost) + "/remote_config/icon/i_a.png";
    // Once the picture is in, iconUrl no longer holds the remote address but the path of the local
    // copy.
    EXPECT_EQ(selfAd().selfAdIconList[0]->iconUrl, cachePathOf(iconAddress));
    EXPECT_TRUE(fs::exists(cachePathOf(iconAddress)));
    EXPECT_TRUE(
        logContains("FetchPicture _picture = " + iconAddress + ", localSavePath = " + cachePathOf(iconAddress)));
    // Comparing the whole vector checks three things together: no icon is left out, none is
    // announced twice, and they come in catalogue order.
    EXPECT_EQ(iconMessages, (std::vector<std::string>{"i_a.png", "i_b.png", "i_more.png"}));
    auto& a = *selfAd().selfAdUnitList[0];
    EXPECT_EQ(a.assetsPortrait.size(), 2u);
    // The catalogue lists x.png under the landscape pictures of this app, yet the loaded unit
    // holds no landscape asset.
    EXPECT_TRUE(a.assetsLandscape.empty());
    // "a1.png,2" gives priority 2 to the picture. The app's own priority, also 2 here, is a
    // separate value.
    EXPECT_EQ(a.assetsPortrait[0]->priority, 2);
    EXPECT_EQ(a.assetsPortrait[1]->assetUrl, cachePathOf(std::string(kHost) + "/remote_config/pic/a2.png"));
    // Needs an icon and a unit that are both ready, which the log line checked next reports as two
    // separate flags.
    EXPECT_TRUE(selfAd().IsShowAd());
    EXPECT_TRUE(logContains("[VelmorSDK]:selfAd IsShowAd iconReady = True, adReady = True"));
    EXPECT_EQ(selfAd().GetAvailableInstallAds().size(), 2u);
    EXPECT_TRUE(VelmorSDK::AdRewardBoard::Instance()->inited()) << "the board is built when the catalogue ends";
}

// Shows how far reading gets. A wrong type anywhere in the JSON stops it before the first entry,
// so even a valid icon list counts 0. A bad comma form stops it at that entry and keeps the
// earlier ones: "i_a.png,2" stays, "i_b.png,two" fails, and i_more.png is not reached.
TEST_F(SelfAdTest, BadCataloguesLeaveSelfAdsOff) {
    struct Case {
        const char* name;
        std::string text;
        size_t icons, units;  // what the routine read before it stopped
        // Missing or empty lists are not an error: the routine finishes and sets inited, but there
        // is nothing to show. With "True" instead of "true" the lists are filled and inited still
        // stays false.
        bool inited;          // the routine ended (with nothing to show)
    } cases[] = {
        {"show True",
         R"({"show":"True","icon":["i_a.png"],"app":[{"portrait_pic":["a1.png"],"id":"com.a","url":"u?","priority":1}]})",
         1, 1, false},
        {"not JSON", "<html>oops</html>", 0, 0, false},
        {"wrong member type", R"({"show":"true","icon":"i_a.png","app":[]})", 0, 0, false},
        {"app priority a text", R"({"show":"true","icon":["i_a.png"],"app":[{"priority":"high"}]})", 0, 0, false},
        {"app priority past the int range", R"({"show":"true","icon":["i_a.png"],"app":[{"priority":1e30}]})", 0, 0,
         false},
        {"missing members", R"({"show":"true"})", 0, 0, true},
        {"empty lists", R"({"show":"true","icon":[],"app":[]})", 0, 0, true},
        {"icon priority not a number", R"({"show":"true","icon":["i_a.png,2","i_b.png,two","i_more.png"],"app":[]})", 1,
         0, false},
        {"picture priority not a number",
         R"({"show":"true","icon":["i_a.png"],"app":[{"portrait_pic":["a1.png"],"id":"com.a"},{"portrait_pic":["b1.png,?"],"id":"com.b"}]})",
         1, 1, false},
        {"empty answer", "", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected counts are those of one catalogue alone, so every case begins with a new
        // scene.
        startScene();
        load(c.text);
        EXPECT_EQ(selfAd().inited(), c.inited);
        EXPECT_FALSE(selfAd().IsShowAd());
        EXPECT_EQ(selfAd().selfAdIconList.size(), c.icons);
        EXPECT_EQ(selfAd().selfAdUnitList.size(), c.units);
        EXPECT_EQ(VelmorSDK::AdRewardBoard::Instance()->inited(), c.inited)
            << "the board is built only after a whole read";
    }
}

TEST_F(SelfAdTest, ACachedPictureIsLoadedAtOnceWithoutDownloadOrMessage) {
    const std::string address = "http://icons/i.png";
    std::ofstream(cachePathOf(address), std::ios::binary) << pictureBytes();
    auto icon = std::make_shared<SelfAdIconData>("http://icons/", "i.png", 1, "com.a");
    icon->self = icon;
    icon->FetchPicture();
    EXPECT_TRUE(icon->IsLoaded());
    EXPECT_EQ(icon->iconUrl, cachePathOf(address));
    // Gives a stray request or a late message time to appear before the two checks that there was
    // none.
    runFrames(30);
    EXPECT_TRUE(http.requested.empty());
    EXPECT_TRUE(iconMessages.empty());
}

// What counts is whether the bytes decode as a picture, not whether a file exists. Garbage in the
// cache leads to a download, which can still succeed, and garbage from the host leaves the icon
// not loaded.
TEST_F(SelfAdTest, APictureThatIsNoPictureStaysNotLoaded) {
    struct Case {
        const char* name;
        std::string cached;  // left in the cache from an earlier run ("" = none)
        std::string served;  // what the host answers now
        bool loaded;
    } cases[] = {
        {"served text", "", "<html>not found</html>", false},
        {"served truncated", "", pictureBytes().substr(0, 40), false},
        {"cached garbage, served picture", "garbage", pictureBytes(), true},
        {"cached truncated, served garbage", pictureBytes().substr(0, 30), "garbage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScene();
        iconMessages.clear();
        // The listener has to be registered in the new scene too, or the case that does load would
        // see no message.
        VelmorSDK::Messenger::AddListener(SelfAdIconData::AD_ICON_DOWNLOAD_COMPLETED, onIcon);
        const std::string address = std::string(kHost) + "/remote_config/icon/i_x.png";
        // The cases share one address, so a file left by the case before must go. Otherwise a case
        // that wants an empty cache could find a picture there.
        fs::remove(cachePathOf(address));
        if (!c.cached.empty()) std::ofstream(cachePathOf(address), std::ios::binary) << c.cached;
        serve("/remote_config/icon/i_x.png", c.served);
        auto icon = std::make_shared<SelfAdIconData>(std::string(kHost) + "/remote_config/icon/", "i_x.png", 1, "");
        icon->self = icon;
        icon->FetchPicture();
        runUntil([] { return !VelmorSDK::AssetDownloader::Instance()->isRunning(); }, "the download");
        EXPECT_EQ(icon->IsLoaded(), c.loaded);
        // A message is sent just for a picture that came in by download and could be read, so the
        // failing cases expect none.
        EXPECT_EQ(iconMessages.size(), c.loaded ? 1u : 0u);
    }
}

TEST_F(SelfAdTest, WeightsOneAndThreeGiveTheSecondThreeDrawsInFour) {
    auto first = cachedUnit("com.a", 1, {"a.png"});
    auto second = cachedUnit("com.b", 3, {"b.png"});
    auto never = cachedUnit("com.z", 0, {"z.png"});
    // The unit of priority 0 sits between the other two, so a draw that treated it as having a
    // share would shift the results.
    selfAd().selfAdUnitList = {first, never, second};
    std::vector<SelfAdUnitData*> got;
    // With a total of 4, r = 0 falls to the first unit and r = 1, 2 and 3 to the second.
    random.fractions = {0.0, 0.25, 0.5, 0.75};  // r = 0, 1, 2, 3 of a total of 4
    for (int i = 0; i < 4; ++i) got.push_back(selfAd().GetRandomAdUnit(selfAd().selfAdUnitList));
    EXPECT_EQ(got, (std::vector<SelfAdUnitData*>{first.get(), second.get(), second.get(), second.get()}));
    EXPECT_TRUE(logContains("SelfAd GetRandomAdUnit SelfAdUnitData.IsLoaded() = True, total = 4"));

    auto zeroA = cachedUnit("com.c", 0, {"c.png"});
    auto zeroB = cachedUnit("com.d", 0, {"d.png"});
    EXPECT_EQ(selfAd().GetRandomAdUnit({zeroA, zeroB}), nullptr) << "all of priority 0 give none";
    EXPECT_EQ(selfAd().GetRandomAdUnit({}), nullptr);
    // The two priorities add up to 4294967294, which does not fit an int. The draw must land
    // beyond 2147483647, the share of the first unit, to give the second.
    auto hugeA = cachedUnit("com.h1", INT32_MAX, {"h1.png"});
    auto hugeB = cachedUnit("com.h2", INT32_MAX, {"h2.png"});
    // A new source drops whatever position the draws above left behind, so the fractions set next
    // are used from their start.
    random = FractionRandom{};
    random.fractions = {0.75, 0.0};  // 3 * 2^30 * 2^32 is past the first total
    EXPECT_EQ(selfAd().GetRandomAdUnit({hugeA, hugeB}), hugeB.get()) << "totals past the int range still draw";
    first->packageInstalled = true;
    EXPECT_FALSE(first->IsLoaded()) << "an installed app counts as not loaded";
}

TEST_F(SelfAdTest, RandomIconHonoursTheFilterAndTheNeedForAUnit) {
    // Four kinds of icon: one whose app has a loaded picture, one whose app has none loaded, one
    // without a bundle id, and one that was never fetched and so must not be chosen under any
    // filter.
    auto withUnit = cachedIcon("a.png", 1, "com.a");
    auto withoutUnit = cachedIcon("b.png", 1, "com.b");
    auto generic = cachedIcon("more.png", 1, "");
    auto notLoaded = std::make_shared<SelfAdIconData>("http://nowhere/", "c.png", 1, "com.c");
    selfAd().selfAdIconList = {withUnit, withoutUnit, generic, notLoaded};
    auto unitA = cachedUnit("com.a", 1, {"a1.png"});
    VelmorSDK::JsonSelfAdJsonApp bEntry;  // an app without a loaded picture
    bEntry.id = "com.b";
    bEntry.portrait_pic = {"never.png"};
    selfAd().selfAdUnitList = {unitA, std::make_shared<SelfAdUnitData>("http://nowhere/", bEntry, &services)};

    struct Case {
        const char* filter;
        bool needUnit;
        // An empty filter lets any id through. needUnit then removes com.b, whose app has no
        // loaded picture, but keeps the icon without an id, since that one is not tied to an app.
        std::vector<SelfAdIconData*> possible;
    } cases[] = {
        {"com.b", false, {withoutUnit.get()}},       {"com.c", false, {}},
        {"com.a", true, {withUnit.get()}},           {"com.b", true, {}},
        {"", true, {withUnit.get(), generic.get()}}, {"", false, {withUnit.get(), withoutUnit.get(), generic.get()}},
    };
    for (const auto& c : cases) {
        std::vector<SelfAdIconData*> seen;
        // Enough points to reach every candidate. With three icons of weight 1 the fractions give
        // 0, 1, 1, 2 and 2, and with two icons 0, 0, 1, 1 and 1.
        for (double f : {0.0, 0.34, 0.5, 0.67, 0.99}) {
            random = FractionRandom{};
            random.fractions = {f};
            if (SelfAdIconData* icon = selfAd().GetRandomIcon(c.filter, c.needUnit))
                if (std::find(seen.begin(), seen.end(), icon) == seen.end()) seen.push_back(icon);
        }
        // The order of discovery depends on the draws, so both lists are sorted by address and
        // compared as sets.
        std::sort(seen.begin(), seen.end());
        auto want = c.possible;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(seen, want) << "filter '" << c.filter << "' needUnit " << c.needUnit;
    }
}

TEST_F(SelfAdTest, TheClickThroughLinkCarriesTheEncodedCampaign) {
    auto unit = cachedUnit("com.x", 1, {"b.jpg"}, "https://store/details?id=com.x");
    selfAd().selfAdUnitList = {unit};
    auto ad = selfAd().GetAvaiableAd("quit", false);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->assetName, "b.jpg");
    // The referrer value is utm_source=com.game&utm_campaign=b.jpg,quit, encoded as one piece: =
    // becomes %3D, & becomes %26 and the comma %2C. The & before referrer stays plain because it
    // separates the parameters of the link itself.
    EXPECT_EQ(ad->url, "https://store/details?id=com.x&referrer=utm_source%3Dcom.game%26utm_campaign%3Db.jpg%2Cquit");
    EXPECT_EQ(ad->texture, cachePathOf("http://pics/b.jpg"));
    // Letters, digits and - . _ ~ stay as they are, a space becomes %20 rather than a plus, and é
    // turns into its two UTF-8 bytes C3 and A9.
    EXPECT_EQ(VelmorSDK::EscapeDataString("a-b._~ Z9/é"), "a-b._~%20Z9%2F%C3%A9");

    // An icon with a bundle id picks that app and names its own file as the placement.
    auto icon = cachedIcon("ic.png", 1, "com.x");
    auto viaIcon = selfAd().GetAvaiableAd(*icon, true);
    ASSERT_TRUE(viaIcon);
    EXPECT_NE(viaIcon->url.find("%2Cic.png"), std::string::npos) << viaIcon->url;
    auto other = cachedIcon("o.png", 1, "com.other");
    // The id of the icon is binding: com.x is available, but it is not offered in place of
    // com.other.
    EXPECT_FALSE(selfAd().GetAvaiableAd(*other, true)) << "no unit for that bundle id";
}

TEST_F(SelfAdTest, IconTextNamesItsStateAndIsShowAdIsQuietBeforeTheCatalogue) {
    auto icon = std::make_shared<SelfAdIconData>("http://icons/", "n.png", 4, "com.n");
    // Before a fetch, iconUrl is still the remote address made of base and file name. The flag is
    // written with a capital, as in the log lines.
    EXPECT_EQ(icon->ToString(), "SelfAdIconData id: com.n, iconUrl: http://icons/n.png, isLoaded: False, priority: 4");
    EXPECT_FALSE(selfAd().IsShowAd());
    // After a loaded catalogue the same call does log its two flags. Here it returns before that,
    // so polling it early does not fill the log.
    EXPECT_FALSE(logContains("selfAd IsShowAd"));
}

}  // namespace
