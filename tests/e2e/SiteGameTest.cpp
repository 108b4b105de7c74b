// SiteGameTest.cpp: the whole game against the maker's site as nginx serves it on loopback
// (backend/nginx), with the test stand-in answering only for the ad networks: the watch
// check, the configuration, the catalogue, a self ad, and the analytics batches in nginx's
// log, none lost across a kill.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "network/NetworkFixture.h"
#include "backends/crypto/InstallCrypto.h"
#include "sdk/core/Utils.h"
#include "support/GameRun.h"
#include "support/NginxSite.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Settings the game takes from its environment, set for this test's runs only.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

class SiteGame : public gamerun::GameFolder {
protected:
    SiteGame() : GameFolder("e2e-site-") { platform::installCrypto(); }

    std::string at(const std::string& name) const { return (dir / (name + ".json")).string(); }
    json dump(const std::string& name) const {
        return json::parse(gamerun::readText(dir / (name + ".json")), nullptr, false);
    }

    // Starts the game on the script without waiting; its pid.
    pid_t spawnGame(const std::string& script, const std::string& host) {
        std::ofstream(dir / "spawned.txt") << script;
        std::vector<std::string> args = {NONOGRAM_EXE, "--headless", "--log", "--assets", NONOGRAM_ASSETS_DIR,
                                         "--data-dir", (dir / "data").string(), "--script",
                                         (dir / "spawned.txt").string(), "--host", host};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "spawned-out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Rows of the game's event table: seq -> (batch id, delivered).
    std::map<int64_t, std::pair<std::string, bool>> table(const std::string& sqlAfter = "") const {
        std::map<int64_t, std::pair<std::string, bool>> out;
        sqlite3* db = nullptr;
        if (sqlite3_open((dir / "data" / "analytics.sqlite").c_str(), &db) != SQLITE_OK) return out;
        if (!sqlAfter.empty()) sqlite3_exec(db, sqlAfter.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT seq, coalesce(batch, ''), delivered FROM events ORDER BY seq;", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* b = sqlite3_column_text(st, 1);
            out[sqlite3_column_int64(st, 0)] = {b ? reinterpret_cast<const char*>(b) : "", sqlite3_column_int(st, 2) != 0};
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(SiteGame, AgainstNginxTheGameGetsItsAdsCatalogueAndSelfAdAndNoAnalyticsLineIsLostAcrossAKill) {
    if (sitetest::nginxBinary().empty()) GTEST_SKIP() << sitetest::kNoNginx;
    // The site as published, with every interstitial weight on the cross-promotion.
    fs::path site = dir / "site";
    fs::copy(fs::path(NONOGRAM_SOURCE_DIR) / "backend" / "site", site, fs::copy_options::recursive);
    json settings = json::parse(std::ifstream(site / "remote_settings.json"));
    settings["full_opts"] = "admob_f=0;fb_f=0;u3d_f=0;own_f=5";
    settings["full_opts_extra"] = "times=1;video_cap=100;video_menu=10;delay=0";
    std::ofstream(site / "remote_settings.json") << settings.dump();
    sitetest::NginxSite nginx(site);
    ASSERT_TRUE(nginx.ok()) << nginx.error();
    nettest::Backend adNetworks;
    ASSERT_TRUE(adNetworks.ok());
    ScopedEnv ads("NONOGRAM_ADNETWORKHOST", adNetworks.url());
    ScopedEnv collector("NONOGRAM_ANALYTICSCOLLECTOR", nginx.url("/analytics/collect"));

    // First run: played until the self ad shows, then killed once a batch has reached the log.
    const std::string script = "ad wait config 20\npromo wait catalogue 30\nad wait interstitial 20\nad interstitial\n"
                               "promo wait dialog UIAdsWindow 10\ndump " +
                               at("shown") + "\npromo wait dialog NoSuchDialog 60\n";
    pid_t game = spawnGame(script, nginx.url());
    ASSERT_GT(game, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game) {
            exited = true;
            break;
        }
        if (fs::exists(at("shown")) && !nginx.batches().empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
        kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
    }
    ASSERT_FALSE(exited) << gamerun::readText(dir / "spawned-out.txt");
    json shown = dump("shown");
    ASSERT_TRUE(shown.is_object()) << gamerun::readText(dir / "spawned-out.txt");
    EXPECT_TRUE(shown["ads"]["isAdInited"].get<bool>()) << "the watch check passed";
    EXPECT_TRUE(shown["ads"]["configured"].get<bool>()) << "the configuration is ready";
    ASSERT_TRUE(shown["selfAd"]["inited"].get<bool>());
    for (auto& icon : shown["selfAd"]["icons"]) {
        EXPECT_TRUE(icon["isLoaded"].get<bool>()) << icon;
        EXPECT_TRUE(fs::exists(icon["iconUrl"].get<std::string>())) << "cached: " << icon;
    }
    EXPECT_TRUE(gamerun::listed(shown["dialogs"], "UIAdsWindow")) << "the self ad shows";
    const std::string installation = shown["prefs"].value("AnalyticsInstallationId", "");
    ASSERT_EQ(installation.size(), 32u);

    // As if the kill had come between nginx's log line and the game's note of the answer: the
    // first logged batch counts as unconfirmed, and must go again under the same id.
    const std::string resent = nginx.batches().front()["batch"];
    auto before = table("UPDATE events SET delivered = 0 WHERE batch = '" + resent + "';");
    ASSERT_FALSE(before.empty());

    // Second run: the unconfirmed batch and everything else of the first run go out.
    ASSERT_EQ(runGame("again.txt", "ad wait config 20\nwait 120\n", "--log --host " + nginx.url()), 0) << output();

    std::map<std::string, json> byId;
    std::map<int64_t, std::string> seqBatch;
    int copies = 0;
    for (const json& batch : nginx.batches()) {
        ASSERT_TRUE(batch.is_object());
        EXPECT_EQ(batch["installation"], installation);
        EXPECT_EQ(batch["application"], "com.velmor.nonogram");
        EXPECT_EQ(batch["platform"], "android");
        EXPECT_FALSE(batch["version"].get<std::string>().empty());
        const std::string id = batch["batch"];
        if (byId.count(id)) {
            EXPECT_EQ(byId[id], batch) << "a copy is the same batch";
            ++copies;
            continue;
        }
        byId[id] = batch;
        double lastTime = 0;
        int64_t lastSeq = 0;
        for (auto& e : batch["events"]) {
            EXPECT_TRUE(e["time"].is_number()) << e;
            EXPECT_GE(e["time"].get<double>(), lastTime) << "events in order";
            EXPECT_GT(e["seq"].get<int64_t>(), lastSeq);
            lastTime = e["time"].get<double>();
            lastSeq = e["seq"].get<int64_t>();
            EXPECT_EQ(seqBatch.count(lastSeq), 0u) << "an event in two different batches";
            seqBatch[lastSeq] = id;
        }
    }
    EXPECT_GE(copies, 1) << "the unconfirmed batch went again";
    for (auto& [seq, row] : before) EXPECT_EQ(seqBatch.count(seq), 1u) << "event " << seq << " of the first run lost";
}

}  // namespace
