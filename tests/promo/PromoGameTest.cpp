// PromoGameTest.cpp: cross-promotion and the rating prompt through the game executable
// against a real nonogram-backend on loopback, checked in the dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "network/NetworkFixture.h"
#include "backends/crypto/InstallCrypto.h"
#include "sdk/core/Utils.h"
#include "support/GameRun.h"
#include "support/GameSite.h"

namespace {

namespace fs = std::filesystem;
// The site on the stand-in, or on nginx with NONOGRAM_TEST_SITE=nginx.
using Backend = sitetest::GameSite;
using nlohmann::json;

class PromoGame : public gamerun::GameFolder {
protected:
    PromoGame() : GameFolder("e2e-promo-") {
        platform::installCrypto();  // MD5 for the cache names
    }
    int run(const std::string& host, const std::string& script) {
        return runGame("script.txt", script, "--log --host " + host);
    }
    json dump(const std::string& name) {
        return json::parse(gamerun::readText(dir / (name + ".json")), nullptr, false);
    }
    std::string at(const std::string& name) const { return (dir / (name + ".json")).string(); }
    // A copy of the backend's site, to change for one test.
    fs::path site() {
        fs::path root = dir / "site";
        fs::copy(std::string(NONOGRAM_SOURCE_DIR) + "/backend/site", root, fs::copy_options::recursive);
        return root;
    }
    // Every interstitial weight on "own", every attempt paced to show, no delay.
    static void ownTakesEveryInterstitial(const fs::path& root) {
        json settings = json::parse(std::ifstream(root / "remote_settings.json"));
        settings["full_opts"] = "admob_f=0;fb_f=0;u3d_f=0;own_f=5";
        settings["full_opts_extra"] = "times=1;video_cap=100;video_menu=10;delay=0";
        std::ofstream(root / "remote_settings.json") << settings.dump();
    }
    static bool has(const json& list, const std::string& name) { return gamerun::listed(list, name); }
};

// A player's own run, with no data folder named: the record and the downloaded pictures go to
// the user's data folder named by XDG_DATA_HOME (the SDK keeps its downloads beside the
// store), nothing to the cache folder.
TEST_F(PromoGame, TheRecordAndThePicturesGoToTheDataFolderOfTheUser) {
    SKIP_UNLESS_SITE_SERVABLE();
    Backend backend;
    ASSERT_TRUE(backend.ok()) << backend.error();
    std::ofstream(dir / "script.txt") << "ad wait config 20\npromo wait catalogue 30\npromo wait board 10\n";
    const std::string cmd = "XDG_DATA_HOME='" + (dir / "xdg-data").string() + "' XDG_CACHE_HOME='" +
                            (dir / "xdg-cache").string() + "' '" NONOGRAM_EXE "' --headless --assets '" +
                            NONOGRAM_ASSETS_DIR + "' --script '" + (dir / "script.txt").string() + "' --host " +
                            backend.url() + " > '" + (dir / "out.txt").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << output();
    auto digestNamed = [](const fs::path& folder) {
        size_t n = 0;
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            n += name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
        }
        return n;
    };
    EXPECT_TRUE(fs::exists(dir / "xdg-data" / "nonogram" / "prefs.sqlite"));
    EXPECT_GE(digestNamed(dir / "xdg-data" / "nonogram"), 3u) << output();
    EXPECT_FALSE(fs::exists(dir / "xdg-cache" / "nonogram"));
}

// One player's two runs: the first with the maker's servers up (catalogue, quit prompt with a
// promoted app, the rating prompt after the second solved board), the second without them.
TEST_F(PromoGame, CataloguePicturesQuitPromptAndRatingThenARunWithoutTheServers) {
    SKIP_UNLESS_SITE_SERVABLE();
    std::string host;
    {
        Backend backend;
        ASSERT_TRUE(backend.ok()) << backend.error();
        host = backend.url();
        const std::string script =
            "ad wait config 20\npromo wait catalogue 30\npromo wait board 10\ndump " + at("loaded") +
            // A first launch opens the tutorial; the quit prompt belongs to the home screen.
            "\nclosedialog UIGuide\nopendialog UIHome\nwait 30\nkey escape\npromo wait dialog UIAdQuit 10\ndump " + at("quit") +
            "\npress More\nwait 2\ndump " + at("stayed") + "\nstartboard 0\nwait 30\nsolve\nwait 400\ndump " +
            at("first") + "\nstartboard 0\nwait 30\nsolve\nwait 400\npromo wait dialog UITipRate 5\ndump " +
            at("second") +
            // The fifth star of the rating dialog, wherever the banner leaves it.
            "\npress Star5\nwait 30\ndump " + at("rated") + "\n";
        ASSERT_EQ(run(host, script), 0) << output();
    }
    json loaded = dump("loaded");
    ASSERT_TRUE(loaded["selfAd"]["inited"].get<bool>());
    ASSERT_GE(loaded["selfAd"]["units"].size(), 3u);
    for (auto& icon : loaded["selfAd"]["icons"]) {
        EXPECT_TRUE(icon["isLoaded"].get<bool>()) << icon;
        std::string address = host + "/remote_config/icon/" + icon["icon"].get<std::string>();
        EXPECT_EQ(icon["iconUrl"], (dir / "data" / VelmorSDK::Utils::Md5Sum(address)).string())
            << "cached under the MD5 name";
        EXPECT_TRUE(fs::exists(icon["iconUrl"].get<std::string>()));
    }
    for (auto& unit : loaded["selfAd"]["units"])
        for (auto& pic : unit["portrait"]) EXPECT_TRUE(fs::exists(pic["assetUrl"].get<std::string>())) << pic;
    EXPECT_EQ(loaded["rewardBoard"]["entries"].size(), loaded["selfAd"]["units"].size());

    EXPECT_TRUE(has(dump("quit")["dialogs"], "UIAdQuit"));
    EXPECT_FALSE(has(dump("stayed")["dialogs"], "UIAdQuit"));
    EXPECT_FALSE(has(dump("first")["dialogs"], "UITipRate"));
    EXPECT_EQ(dump("first")["rate"]["askedRateTime"], 1);
    EXPECT_TRUE(has(dump("second")["dialogs"], "UITipRate")) << "rate_pop 2: the second solved board asks";
    json rated = dump("rated");
    EXPECT_FALSE(has(rated["dialogs"], "UITipRate"));
    EXPECT_EQ(rated["rate"]["isRated"], true);
    EXPECT_NE(output().find("open address: https://play.google.com/store/apps/details?id=com.velmor.nonogram"),
              std::string::npos);

    // Second run, the servers gone: the pictures stay cached, yet nothing is promoted, since the
    // catalogue itself is never cached; the back key gives the plain prompt (on home, once the
    // loading screen and the tutorial are gone from over it).
    auto before = fs::directory_iterator(dir / "data");
    size_t files = std::distance(before, fs::directory_iterator());
    ASSERT_EQ(run(host, "wait 320\nclosedialog UIGuide\nopendialog UIHome\nwait 30\nkey escape\npromo wait dialog UIQuitWindow 5\ndump " +
                            at("offline") + "\n"),
              0)
        << output();
    json offline = dump("offline");
    EXPECT_FALSE(offline["selfAd"]["inited"].get<bool>());
    EXPECT_TRUE(has(offline["dialogs"], "UIQuitWindow"));
    EXPECT_FALSE(has(offline["dialogs"], "UIAdQuit"));
    EXPECT_EQ(offline["rate"]["isRated"], true) << "rated stays rated across runs";
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator())),
              files);
}

// With every interstitial weight on "own", the paced interstitial is a full-screen self ad
// that shows above the loading-ads screen, and its close button ends it.
TEST_F(PromoGame, TheOwnProviderWinsTheInterstitialWhenItHasTheWeight) {
    fs::path root = site();
    ownTakesEveryInterstitial(root);
    SKIP_UNLESS_SITE_SERVABLE();
    Backend backend({}, root);
    ASSERT_TRUE(backend.ok()) << backend.error();
    // The close button sits in the top-right corner of the window.
    const std::string script =
        "ad wait config 20\npromo wait catalogue 30\nad wait interstitial 20\nad interstitial\n"
        "promo wait dialog UIAdsWindow 10\ndump " +
        at("shown") + "\ntap 495 45\nwait 10\ndump " + at("closed") + "\n";
    ASSERT_EQ(run(backend.url(), script), 0) << output();
    json shown = dump("shown");
    EXPECT_TRUE(has(shown["dialogs"], "UIAdsWindow"));
    EXPECT_NE(output().find("[VelmorSDK]:SetAd adUnit = "), std::string::npos);
    json closed = dump("closed");
    EXPECT_FALSE(has(closed["dialogs"], "UIAdsWindow"));
    EXPECT_FALSE(has(closed["dialogs"], "UILoadingAds")) << "the self ad's close ends the wait";
}

// "own" wins the interstitial, yet its catalogue has no unit to draw (every priority 0, as
// a server may send): the show ends at once and the loading-ads screen with it.
TEST_F(PromoGame, AnOwnInterstitialWithNoUnitToDrawEndsTheLoadingScreen) {
    fs::path root = site();
    ownTakesEveryInterstitial(root);
    json catalogue = json::parse(std::ifstream(root / "remote_config/conf/normal.conf"));
    for (auto& app : catalogue["app"]) app["priority"] = 0;
    std::ofstream(root / "remote_config/conf/normal.conf") << catalogue.dump();
    Backend backend({}, root.string());
    ASSERT_TRUE(backend.ok());
    const std::string script = "ad wait config 20\npromo wait catalogue 30\nad wait interstitial 20\nad interstitial\n"
                               "wait 60\ndump " +
                               at("waiting") + "\nwait 720\ndump " + at("later") + "\n";
    ASSERT_EQ(run(backend.url(), script), 0) << output();
    EXPECT_TRUE(has(dump("waiting")["dialogs"], "UILoadingAds"));
    json later = dump("later");
    EXPECT_FALSE(has(later["dialogs"], "UILoadingAds")) << later["dialogs"];
    EXPECT_FALSE(has(later["dialogs"], "UIAdsWindow"));
}

// Remote text that is not UTF-8 (a catalogue, a remote-config table value) is logged; the
// snapshot that holds the log is still written, with the bad bytes as U+FFFD.
TEST_F(PromoGame, RemoteTextThatIsNotUtf8LeavesTheSnapshotWhole) {
    fs::path root = site();
    // No remote settings: the parameters come from the CSV table, one value of it damaged.
    fs::remove(root / "remote_settings.json");
    fs::path csv = root / "velmor/remote_config/com.velmor.nonogram.csv";
    std::string table = gamerun::readText(csv);
    table.replace(table.find("contact_email=support"), 21, "contact_email=supp\xFF\xC0rt");
    std::ofstream(csv, std::ios::binary) << table;
    std::ofstream(root / "remote_config/conf/normal.conf", std::ios::binary)
        << "{\"show\":\"true\",\"icon\":[\"\xFF\xFE.png,1,com.p\"],\"app\":[]}";
    Backend backend({}, root.string());
    ASSERT_TRUE(backend.ok());
    ASSERT_EQ(run(backend.url(), "ad wait config 30\nad wait banner 10\nwait 30\ndump " + at("state") + "\n"), 0)
        << output();
    json state = dump("state");
    ASSERT_TRUE(state.is_object()) << "the dump is JSON";
    int repaired = 0;
    for (const auto& line : state["log"]) {
        std::string text = line.get<std::string>();
        if (text.find("DownloadContent content:") != std::string::npos ||
            text.find("contact_email=supp") != std::string::npos)
            repaired += text.find("\xEF\xBF\xBD") != std::string::npos;
    }
    EXPECT_GE(repaired, 2) << "the catalogue line and the table's value, each with U+FFFD";
}

}  // namespace
