// RemoteConfigTest.cpp: which source answers a remote parameter, the empty-read counter that
// fetches the CSV fallback from nonogram-backend, the platform's remote-settings service and
// the packaged SDK configuration.
#include <cmath>
#include <memory>

#include "NetworkFixture.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "platform/HttpRemoteSettings.h"
#include "sdk/config/Config.h"
#include "sdk/config/RemoteSettingsConfig.h"
#include "sdk/promo/AssetDownloader.h"

namespace {

using nettest::Backend;
using VelmorSDK::RemoteSettingsConfig;

// A remote-settings service with fixed values (the part under test is the SDK's reading).
class FixedRemoteSettings : public platform::RemoteSettings {
public:
    std::map<std::string, std::string> map;
    // Listeners added minus listeners removed, so a source that forgets to remove its own leaves
    // the count too high.
    int listeners = 0;
    std::string GetString(const std::string& key) override {
        auto it = map.find(key);
        // An unknown key reads the same as an empty value, so callers cannot tell the two apart.
        return it == map.end() ? "" : it->second;
    }
    // The callback itself is dropped; only the balance of adding and removing is watched, and no
    // update is announced.
    ListenerId AddUpdatedListener(Listener) override {
        ++listeners;
        return ++lastId;
    }
    void RemoveUpdatedListener(ListenerId) override { --listeners; }
    ListenerId lastId = 0;
    std::map<std::string, std::string> values() override { return map; }
};

// Polls "ad_provider" every 0.1 s through a new source each time, as the ad configuration
// does, and notes when an empty read was counted.
class ProviderPoller : public engine::Component {
public:
    std::vector<double> countedAt;
    // Negative means that the CSV has not been asked for yet.
    double csvAskedAt = -1;
    // Can be set after the component is added, because the coroutine waits 0.1 s before it first
    // reads it.
    std::string csvUrl;
    void Start() override { (void)StartCoroutine(Poll()); }
    engine::Routine Poll() {
        for (;;) {
            co_await engine::WaitSeconds{0.1};
            // The counter is static and shared by all sources, so comparing it before and after
            // shows whether this one read was counted.
            int before = RemoteSettingsConfig::retryTimes;
            RemoteSettingsConfig source(services());
            source.Init();
            // A provider list ends the polling, which happens once the CSV has arrived.
            if (!source.GetValue("ad_provider").empty()) co_return;
            if (RemoteSettingsConfig::retryTimes != before) countedAt.push_back(scene().time());
            // Download tasks are looked up by the MD5 of their address. Checking right after the
            // read, in the same pass, gives the time of the very read that asked.
            if (csvAskedAt < 0 &&
                VelmorSDK::AssetDownloader::Instance()->IsTaskExisted(VelmorSDK::Utils::Md5Sum(csvUrl)))
                csvAskedAt = scene().time();
        }
    }
};

class RemoteConfigTest : public nettest::NetworkFixture {
protected:
    // The base constructor has already built the scene by now, so the fixed service joins the
    // registry late but before a test body runs.
    RemoteConfigTest() : root(nettest::freshDir("config-site")) {
        services.provide<platform::RemoteSettings>(&fixed);
        // The repeated key shows which row wins. The key only_service is left out on purpose, to
        // show that the service is no longer asked once this table is in.
        nettest::writeFile(root / "velmor" / "remote_config" / "com.velmor.nonogram.csv",
                           "key,type,value\nad_provider,text,admob=1;own=1\ndup,text,first\ndup,text,second\n");
    }
    ~RemoteConfigTest() override { std::filesystem::remove_all(root); }
    FixedRemoteSettings fixed;
    std::filesystem::path root;
};

TEST_F(RemoteConfigTest, EmptyReadsCountEveryThreeSecondsAndTheFifthFetchesTheCsv) {
    Backend backend({}, root.string());
    useBackend(backend);
    // The service lacks ad_provider, so every read of it comes back empty and can be counted.
    fixed.map = {{"only_service", "from service"}};
    auto* poller = scene->CreateObject("poller")->AddComponent<ProviderPoller>();
    poller->csvUrl = VelmorSDK::RemoteConfigProvider::CsvAddress(&services);
    EXPECT_EQ(poller->csvUrl, backend.url("/velmor/remote_config/com.velmor.nonogram.csv"));
    // The 20 s limit is real time, while the times checked below are scene time.
    runUntil([&] { return poller->csvAskedAt >= 0; }, "the CSV fallback to be asked for", 20);

    ASSERT_EQ(poller->countedAt.size(), 5u);
    // Measured from the first count, so the frames before the first poll do not matter.
    const double t = poller->countedAt[0];
    // Polls come every 0.1 s, and a count is followed by a pause of three seconds. The poll at 3.0
    // is still too early, so the next count falls at 3.1, then 6.2, and the fifth at 12.4. The
    // tolerance is about half a poll step, so being one poll off fails.
    const double expected[] = {0, 3.1, 6.2, 9.3, 12.4};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(poller->countedAt[i] - t, expected[i], 0.051) << "count " << i + 1;
    EXPECT_NEAR(poller->csvAskedAt - t, 12.5, 0.051) << "the read after the fifth count asks for the CSV";

    // The task existing only means the download was asked for; this waits until its table is in
    // use.
    runUntil([&] { return VelmorSDK::RemoteConfigProvider::isFromCDN(); }, "the CSV to arrive");
    RemoteSettingsConfig source(services);
    source.Init();
    EXPECT_EQ(source.GetValue("ad_provider"), "admob=1;own=1");
    EXPECT_EQ(source.GetValue("only_service"), "") << "once the CSV is in, it answers every key";
    EXPECT_EQ(source.GetValue("dup"), "first");
    auto csvRequests = 0;
    // Each comparison adds 0 or 1, so this counts the requests for exactly that path.
    for (auto& target : requestsSeen(backend)) csvRequests += target == "/velmor/remote_config/com.velmor.nonogram.csv";
    EXPECT_EQ(csvRequests, 1) << "reads while the download was pending joined it";
}

TEST_F(RemoteConfigTest, NotReadyGivesNothingAndAnAnswerStopsTheCounting) {
    // The key is present with an empty value, which is counted like a missing one.
    fixed.map = {{"ad_provider", ""}};
    RemoteSettingsConfig source(services);
    EXPECT_EQ(source.GetValue("ad_provider"), "");
    EXPECT_EQ(RemoteSettingsConfig::retryTimes, 0) << "a read before Init counts nothing";
    source.Init();
    EXPECT_EQ(fixed.listeners, 1);
    source.GetValue("ad_provider");
    EXPECT_EQ(RemoteSettingsConfig::retryTimes, 1);

    fixed.map["ad_provider"] = "admob=1";
    // A second instance, because having seen a provider list is remembered per source while the
    // counter is shared.
    RemoteSettingsConfig answered(services);
    answered.Init();
    EXPECT_EQ(answered.GetValue("ad_provider"), "admob=1");
    EXPECT_TRUE(answered.isAvailable);
    for (int i = 0; i < 400; ++i) frame();  // past any pause
    // The value is emptied again only after the pause is over; otherwise an unchanged counter
    // could simply mean that the pause was still running.
    fixed.map["ad_provider"] = "";
    answered.GetValue("ad_provider");
    EXPECT_EQ(RemoteSettingsConfig::retryTimes, 1) << "an instance that read a provider list counts no more";
    // A single counted read is short of the five that start the CSV download.
    EXPECT_FALSE(VelmorSDK::RemoteConfigProvider::isFromCDN());
}

TEST_F(RemoteConfigTest, SourcesMadeAtEveryPollLeaveOneListenerEachWhileTheyLive) {
    for (int i = 0; i < 50; ++i) {
        auto poll = std::make_unique<RemoteSettingsConfig>(services);
        poll->Init();
        poll->Init();  // a repeated Init replaces its own listener
        // Each source is destroyed at the end of its pass, so a leaked listener would make this 2
        // on the second pass.
        EXPECT_EQ(fixed.listeners, 1);
    }
    EXPECT_EQ(fixed.listeners, 0);
}

TEST_F(RemoteConfigTest, ACsvWithoutHeaderKeepsThePreviousTable) {
    // Replaces the table written by the fixture's constructor, before the backend is asked for it.
    nettest::writeFile(root / "velmor" / "remote_config" / "com.velmor.nonogram.csv", "");
    Backend backend({}, root.string());
    useBackend(backend);
    RemoteSettingsConfig source(services);
    // Asks for the download directly, without going through five counted reads.
    source.FetchFromCDN();
    // Watches the task list, since isFromCDN is expected to stay false and so cannot signal the
    // end.
    runUntil([&] { return VelmorSDK::AssetDownloader::Instance()->taskList().empty(); }, "the empty CSV");
    EXPECT_FALSE(VelmorSDK::RemoteConfigProvider::isFromCDN());
    EXPECT_TRUE(VelmorSDK::RemoteConfigProvider::configs().empty());
}

// Leaves out the fixed service, because here the HTTP service itself is under test.
class RemoteSettingsServiceTest : public nettest::NetworkFixture {};

TEST_F(RemoteSettingsServiceTest, FetchesKeepsTheLastGoodCopyAndAnnounces) {
    Backend backend;
    ASSERT_TRUE(backend.ok());
    {
        // The block ends this service before the next one is made, so only the preference store
        // carries its values over.
        platform::HttpRemoteSettings service(
            http.get(), [this] { return &prefs; }, backend.url("/remote_settings.json"));
        int updates = 0;
        service.AddUpdatedListener([&] { ++updates; });
        EXPECT_EQ(service.GetString("ad_provider"), "") << "nothing before the first answer";
        // Nothing here calls Start, yet one update must arrive: creating and using the service is
        // enough to set off the fetch.
        runUntil([&] { return !service.fetching(); }, "the remote settings");
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(service.GetString("ad_provider"), "admob=1;fb=1;u3d=1;own=1");
        EXPECT_EQ(service.GetString("no_such_key"), "");
    }
    // The next run, with the server answering garbage: the kept copy answers.
    Backend broken({"--fault", "garbage"});
    platform::HttpRemoteSettings next(
        http.get(), [this] { return &prefs; }, broken.url("/remote_settings.json"));
    // No frame has run since this service was made, so the value can only come from the stored
    // copy.
    EXPECT_EQ(next.GetString("ad_provider"), "admob=1;fb=1;u3d=1;own=1");
    runUntil([&] { return !next.fetching(); }, "the broken answer");
    // An answer that cannot be read must not replace the stored values.
    EXPECT_EQ(next.GetString("ad_provider"), "admob=1;fb=1;u3d=1;own=1");
    EXPECT_FALSE(linesAt(platform::LogLevel::Error).empty());

    // The store function returns null here, and reading must cope with that.
    platform::HttpRemoteSettings none(
        http.get(), [] { return nullptr; }, "");
    EXPECT_TRUE(none.values().empty()) << "no address: simply empty";
    EXPECT_FALSE(none.fetching());
}

TEST_F(RemoteSettingsServiceTest, ADestroyedServiceIgnoresItsLateAnswer) {
    Backend backend({"--fault", "delay:300"});
    ASSERT_TRUE(backend.ok());
    {
        platform::HttpRemoteSettings service(
            http.get(), [this] { return &prefs; }, backend.url("/remote_settings.json"));
        // The service is destroyed right after sending, so its request is still open when it goes.
        service.Start();
    }
    // The cancelled request still completes through a later poll. Waiting for that proves the
    // completion neither touches the dead service nor stores anything.
    runUntil([&] { return http->pending() == 0; }, "the cancelled request to complete");
    EXPECT_FALSE(prefs.HasKey(platform::HttpRemoteSettings::kStoreKey));
}

TEST_F(RemoteSettingsServiceTest, ConfigReadsThePackagedBannerPosition) {
    auto dir = nettest::freshDir("sdk-config");
    platform::FileResources packaged(dir);
    // Takes the place of the fixture's resources, so that each row can supply its own
    // configuration file.
    services.provide<platform::Resources>(&packaged);
    VelmorSDK::Config::BANNER_POSITION = 0;
    struct Case {
        const char* text;  // nullptr: no resource
        // The value set before Init. Where it differs from position, Init must have changed it; in
        // the last two rows 1 stays 1.
        int before, position;
    };
    const Case cases[] = {
        {R"({"BannerPosition": 1, "other": true})", 0, 1},
        {"{}", 1, 0},        // a missing member reads as 0 and is copied
        {"not json", 1, 1},  // a broken resource leaves what was there
        {nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // Removes the previous row's file; the very first time there is none, which is not an
        // error.
        std::filesystem::remove(dir / "VelmorSDKConfig" / "config.json");
        if (c.text) nettest::writeFile(dir / "VelmorSDKConfig" / "config.json", c.text);
        VelmorSDK::Config::BANNER_POSITION = c.before;
        // Cleared for each row, so the version line has to come from this call of Init, even when
        // the resource is broken or missing.
        logged.clear();
        VelmorSDK::Config::Init(services.find<platform::Resources>());
        EXPECT_EQ(VelmorSDK::Config::BANNER_POSITION, c.position);
        EXPECT_TRUE(logContains("[VelmorSDK]:version:1.0.0"));
    }
    // Puts the fixture's resources back, because packaged is a local and the registry would
    // outlive it.
    services.provide<platform::Resources>(&resources);
    VelmorSDK::Config::Init(services.find<platform::Resources>());
    EXPECT_EQ(VelmorSDK::Config::BANNER_POSITION, 0) << "the shipped configuration keeps banners at the bottom";
    std::filesystem::remove_all(dir);
}

}  // namespace
