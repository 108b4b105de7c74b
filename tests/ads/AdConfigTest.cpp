// AdConfigTest.cpp: the option-list parser, the integer rule and what Init makes of the
// remote parameters.
#include "AdsFixture.h"

namespace adstest {
namespace {

using VelmorSDK::AdConfig;
using VelmorSDK::OptionList;

// Text is split at ';', and a piece is kept when it holds exactly one '='. So "a=1;;b=2" loses its
// empty middle piece, and "a=b=c", with two signs, is dropped whole rather than cut at the first.
TEST(ParserParamsTest, SplitsPairsExactlyAsWritten) {
    struct Case {
        std::string text;
        OptionList want;
    };
    // The result is an ordered list, not a map: "a=1;a=2" keeps both pairs, which leaves it to the
    // reader of an option whether the first or the last pair wins. Blanks stay part of key and
    // value.
    const Case cases[] = {
        {"a=1;;b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1;", {{"a", "1"}}},
        {"=", {{"", ""}}},
        {"a=b=c", {}},
        {"", {}},
        {"noequals;x=1", {{"x", "1"}}},
        {"a=1;a=2", {{"a", "1"}, {"a", "2"}}},
        {" times = 3 ", {{" times ", " 3 "}}},
        {"k=", {{"k", ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(AdConfig::ParserParams(c.text), c.want) << "'" << c.text << "'";
}

// "bad" has no '=' and leaves no line, while "b=" is a kept pair with an empty value, so its line
// ends right after "val = ".
TEST(ParserParamsTest, LogsEveryPairItKeeps) {
    std::vector<std::string> lines;
    platform::Log::setEnabled(true);
    platform::Log::setEcho(false);
    platform::Log::setSink([&](platform::LogLevel, std::string_view t) { lines.emplace_back(t); });
    AdConfig::ParserParams("a=1;bad;b=");
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns; a later log line would otherwise write into a destroyed object.
    platform::Log::setSink({});
    platform::Log::setEcho(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"[VelmorSDK]:ParserParams key a, val = 1",
                                               "[VelmorSDK]:ParserParams key b, val = "}));
}

// Blanks around the number and one sign are accepted; anything else beside the digits refuses the
// whole text, so "1.5" is not read as 1 and "0x10" is not read as 0.
TEST(ReadIntTest, AcceptsWholeDecimalTextInThe32BitRange) {
    struct Case {
        std::string text;
        // An empty optional means refused, which keeps an unreadable text apart from a real 0 and
        // lets the caller pick its own fallback.
        std::optional<int> want;
    };
    // The rows at the limits check that nothing wraps: 2147483647 is accepted, and 2147483648, one
    // more, is refused instead of turning negative.
    const Case cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"+5", 5},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999", {}},
        {"abc", {}},
        {"", {}},
        {"  ", {}},
        {"1.5", {}},
        {"--1", {}},
        {"1 2", {}},
        {"+", {}},
        {"0x10", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AdConfig::ReadInt(c.text), c.want) << "'" << c.text << "'";
}

// Adds nothing to the fixture; the separate class gives these tests a suite name of their own.
class AdConfigInitTest : public AdsFixture {};

TEST_F(AdConfigInitTest, ProvidersAndSwitchesFollowTheParameters) {
    struct Case {
        std::map<std::string, std::string> params;
        std::vector<std::string> providers;
        // isInit depends on the provider text being present, not on a provider being enabled:
        // "admob=true" leaves the list empty and still sets it.
        bool isInit, banner, full, video;
        // These come from times, video_cap, video_menu and delay in "full_opts_extra". A number
        // that is absent stays 0, while one that is present but unreadable becomes 3, 100, 10 or 0
        // respectively.
        int interval, cap, menu, delay;
    };
    const Case cases[] = {
        // Enabled providers in order; a switched-off one is left out.
        {{{"ad_provider", "admob=1;fb=0;own=1"}}, {"admob", "own"}, true, false, false, false, 0, 0, 0, 0},
        // Only exactly "1" enables, but any provider text makes the configuration ready.
        {{{"ad_provider", "admob=true"}}, {}, true, false, false, false, 0, 0, 0, 0},
        {{{"ad_provider", ""}}, {}, false, false, false, false, 0, 0, 0, 0},
        // Listed twice: appended twice.
        {{{"ad_provider", "fb=1;fb=1"}}, {"fb", "fb"}, true, false, false, false, 0, 0, 0, 0},
        // Switches set, numbers absent: all four stay 0.
        {{{"ad_provider", "admob=1"}, {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1"}},
         {"admob"},
         true,
         true,
         true,
         true,
         0,
         0,
         0,
         0},
        // A later pair overrides; anything but "1" is off.
        {{{"ad_provider", "admob=1"}, {"ad_opts", "banner_on=1;banner_on=0;full_on=yes"}},
         {"admob"},
         true,
         false,
         false,
         false,
         0,
         0,
         0,
         0},
        // Numbers that are not integers take their own fallbacks.
        {{{"ad_provider", "admob=1"}, {"full_opts_extra", "times=x;video_cap=abc;video_menu=q;delay=z"}},
         {"admob"},
         true,
         false,
         false,
         false,
         3,
         100,
         10,
         0},
        {{{"ad_provider", "admob=1"}, {"full_opts_extra", "times=2;video_cap=5;video_menu=7;delay=4;times=6"}},
         {"admob"},
         true,
         false,
         false,
         false,
         6,
         5,
         7,
         4},
        // A key with a leading space is another key.
        {{{"ad_provider", "admob=1"}, {"full_opts_extra", " times=4"}},
         {"admob"},
         true,
         false,
         false,
         false,
         0,
         0,
         0,
         0},
        // Numbers are read even without "ad_opts", and out-of-range ones fall back.
        {{{"ad_provider", "admob=1"}, {"full_opts_extra", "times=9999999999;delay=-2"}},
         {"admob"},
         true,
         false,
         false,
         false,
         3,
         0,
         0,
         -2},
    };
    for (const auto& c : cases) {
        // Assigning the whole map removes the previous row's parameters, so a row sees just what
        // it lists.
        remote.params = c.params;
        // A new object per row is needed because Init appends to providers without clearing them;
        // a shared one would carry names from row to row.
        AdConfig conf{services};
        conf.Init();
        // Needs at least one parameter in the row, since begin() of an empty map must not be
        // dereferenced. The map is sorted by key, so "ad_opts" is the text traced where a row has
        // it.
        SCOPED_TRACE(c.params.begin()->second);
        EXPECT_EQ(conf.providers, c.providers);
        EXPECT_EQ(conf.isInit, c.isInit);
        EXPECT_EQ(conf.showBanner, c.banner);
        EXPECT_EQ(conf.showInterstitial, c.full);
        EXPECT_EQ(conf.showRewardedVideo, c.video);
        EXPECT_EQ(conf.showInterval, c.interval);
        EXPECT_EQ(conf.showVideoTimes, c.cap);
        EXPECT_EQ(conf.menuVideoInterval, c.menu);
        EXPECT_EQ(conf.delay, c.delay);
    }
}

TEST_F(AdConfigInitTest, EveryInitResetsRereadsAndBroadcastsOnce) {
    int broadcasts = 0;
    VelmorSDK::Callback<AdConfig*> onInited = [&](AdConfig*) { ++broadcasts; };
    VelmorSDK::Messenger::AddListener(AdConfig::AD_CONFIG_INITED, onInited);
    AdConfig conf{services};
    // With no "ad_provider" the switches are still read and the message is still sent, although
    // isInit stays false. A listener therefore has to check isInit and cannot take the message as
    // proof of a ready configuration.
    remote.params = {{"ad_opts", "banner_on=1"}};
    conf.Init();
    EXPECT_FALSE(conf.isInit);
    EXPECT_TRUE(conf.showBanner);
    EXPECT_EQ(broadcasts, 1);

    // "ad_opts" is gone from the new map, so showBanner can be false afterwards only if Init
    // resets it before reading.
    remote.params = {{"ad_provider", "admob=1"}};
    conf.Init();
    EXPECT_TRUE(conf.isInit);
    EXPECT_FALSE(conf.showBanner) << "the switches are reset before every read";
    EXPECT_EQ(broadcasts, 2);
    // Same parameters, read again: "admob" is appended to the one already there, giving two
    // entries.
    conf.Init();
    EXPECT_EQ(conf.providers, (std::vector<std::string>{"admob", "admob"})) << "the list is not cleared between reads";
    EXPECT_EQ(broadcasts, 3);
}

TEST_F(AdConfigInitTest, NamedAccessorsReadTheirParameterLive) {
    remote.params = {{"ad_provider", "admob=1"}, {"banner_opts", "admob_b=2"}};
    AdConfig conf{services};
    conf.Init();
    EXPECT_EQ(conf.GetBannerOpts(), (OptionList{{"admob_b", "2"}}));
    // No Init follows these edits. The new values are seen at once, so the accessors go back to
    // the remote source on each call instead of keeping what Init read.
    remote.params["banner_opts"] = "admob_b=5";
    remote.params["own_opts"] = "conf=u";
    remote.params["notification"] = "exe=1";
    EXPECT_EQ(conf.GetBannerOpts(), (OptionList{{"admob_b", "5"}}));
    EXPECT_EQ(conf.GetOwnOpts(), (OptionList{{"conf", "u"}}));
    EXPECT_EQ(conf.GetNotification(), (OptionList{{"exe", "1"}}));
    EXPECT_TRUE(conf.GetAppOpts().empty());
    // The remote map does hold "ad_provider" here; the empty answer comes from Init not having
    // been called on this new object, so Init must precede any read.
    EXPECT_EQ(AdConfig(services).GetValue("ad_provider"), "") << "no source before the first Init";
}

}  // namespace
}  // namespace adstest
