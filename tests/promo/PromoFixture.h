// PromoFixture.h: a headless scene for cross-promotion and the rating prompt: the real
// templates under assets/, an HTTP client that answers from a table (on Poll, like the real
// one), a random source that returns chosen fractions, a simulated host with a temporary
// data folder, and the bus, singletons and package list reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/SingletonBase.h"
#include "sdk/core/Utils.h"
#include "support/Wiring.h"

namespace promotest {

namespace fs = std::filesystem;

// Answers GETs from `pages` (address -> status and body); unknown addresses get 404.
class TableHttp : public platform::Http {
public:
    // An empty body with a status such as 500 is a valid entry, so a test can tell a failing page
    // apart from one that is absent and gets 404.
    struct Page {
        int status = 200;
        std::string body;
    };
    // Keyed by the full address, host included; serve() builds that key from a path.
    std::map<std::string, Page> pages;
    // Addresses in the order they were sent, repeats and unknown ones included. Polling doesn't
    // clear it, so it covers the whole test.
    std::vector<std::string> requested;

    RequestId Send(platform::HttpRequest r, Completion c) override {
        // Recorded before the next statement moves the address out of the request.
        requested.push_back(r.url);
        queue_.emplace_back(++last_, std::move(r.url), std::move(c));
        return last_;
    }
    void Cancel(RequestId) override {}
    // The table is read here and not in Send, so a page added after a request was sent but before
    // this call is still found.
    void Poll() override {
        // The batch is taken out before completions run. A completion may call Send, which then
        // fills the fresh queue without disturbing this loop, and that request is answered by the
        // next Poll.
        auto now = std::move(queue_);
        queue_.clear();
        for (auto& [id, url, completion] : now) {
            platform::HttpResponse resp;
            resp.state = platform::HttpState::Finished;
            resp.url = url;
            auto it = pages.find(url);
            // An unknown address still counts as Finished and has an empty body; the status code
            // alone marks it as absent.
            resp.statusCode = it == pages.end() ? 404 : it->second.status;
            resp.statusMessage = it == pages.end() ? "Not Found" : "OK";
            if (it != pages.end()) resp.body.assign(it->second.body.begin(), it->second.body.end());
            if (completion) completion(resp);
        }
    }
    size_t pending() const override { return queue_.size(); }

private:
    RequestId last_ = 0;
    std::vector<std::tuple<RequestId, std::string, Completion>> queue_;
};

// next() gives the queued fractions of 2^32 in turn (then 0), so range(0, n) gives
// floor(fraction * n).
class FractionRandom : public platform::Random {
public:
    // Values must be at least 0 and below 1: 1.0 would scale to 2^32, which doesn't fit the 32-bit
    // result.
    std::vector<double> fractions;
    // Seeding is ignored, so code that seeds the source can't disturb the queued fractions.
    void seed(uint64_t) override {}
    uint32_t next() override {
        if (at_ >= fractions.size()) return 0;
        // For example, 0.5 becomes 2147483648, so range(0, 4) gives 2.
        return static_cast<uint32_t>(fractions[at_++] * 4294967296.0);
    }

private:
    // The read position only moves forward: fractions appended after some were used come next,
    // while clearing the list doesn't rewind it.
    size_t at_ = 0;
};

// The packaged assets, with the texts of some paths replaced (a damaged template).
class PatchedResources : public platform::FileResources {
public:
    using FileResources::FileResources;
    // Keyed by the path exactly as it is passed to LoadText, such as "Prefabs/UIAdsWindow". An
    // empty replacement is returned as an empty text, not as a missing file.
    std::map<std::string, std::string> replaced;
    std::optional<std::string> LoadText(const std::string& path) const override {
        auto it = replaced.find(path);
        return it == replaced.end() ? FileResources::LoadText(path) : it->second;
    }
};

// Reads the bytes unchanged; a file that can't be opened gives an empty string, not an error.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Encodes a w by h picture with all four channels at 200. writePng writes to a path, so the bytes
// go through a temporary file, whose name holds the process id to keep parallel test processes
// apart.
inline std::string pictureBytes(int w = 4, int h = 6) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
    fs::path tmp = fs::temp_directory_path() / ("promo-pic-" + std::to_string(getpid()) + ".png");
    platform::writePng(tmp.string(), w, h, rgba);
    std::string bytes = readText(tmp);
    fs::remove(tmp);
    return bytes;
}

class PromoFixture : public ::testing::Test {
protected:
    static constexpr const char* kHost = "http://assets.test";

    PromoFixture() : resources(NONOGRAM_ASSETS_DIR) {
        // The test name and process id keep tests that run at the same time out of each other's
        // folder.
        dataDir = fs::temp_directory_path() /
                  ("nonogram-promo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()));
        // A folder of the same name may be left from an interrupted run, and its cached files
        // would change what a test sees.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        host.dataPath = dataDir;
        host.appId = "com.game";
        settings.set("assetHost", kHost);
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Settings>(&settings);
        services.provide<platform::Http>(&http);
        services.provide<platform::Random>(&random);
        services.provide<engine::Input>(&input);
        // Wiring comes after the services are provided, and the scene is started last, since it is
        // built from them.
        testwiring::wire(services, components);
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        // The sink captures this fixture, so the destructor has to remove it before `logged` is
        // gone.
        platform::Log::setSink([this](platform::LogLevel, std::string_view text) { logged.emplace_back(text); });
        startScene();
    }
    ~PromoFixture() override {
        // The scene goes first, while the bus and singletons its objects may use are still as the
        // test left them.
        scene.reset();
        resetClassState();
        platform::Log::setSink({});
        platform::Log::setEcho(true);
        std::error_code ec;
        // The error_code form doesn't throw on a file system error, which would end the process
        // from inside a destructor.
        fs::remove_all(dataDir, ec);
    }

    static void resetClassState() {
        VelmorSDK::Messenger::ResetForTests();
        VelmorSDK::ResetAllSingletonsForTests();
        VelmorSDK::Utils::ResetForTests();
    }
    // A fresh scene and fresh class-level state over the same store and data folder: the
    // next run of the game.
    void startScene() {
        scene.reset();
        resetClassState();
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
    }

    // HTTP is polled after the scene, so a request sent during the scene's frame is answered
    // before this returns. One sent by a completion waits for the next frame.
    void frame(std::vector<engine::InputEvent> events = {}) {
        clock.beginFrame();
        input.BeginFrame(events);
        scene->Frame();
        http.Poll();
    }
    void key(engine::Key k) {
        engine::InputEvent e{engine::InputEvent::Type::KeyDown, 0, {}, k, false};
        frame({e});
    }
    // Steps frames until `done` holds, bounded in real time (picture loads run on a worker).
    bool runUntil(const std::function<bool()>& done, const std::string& what, double realSeconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "gave up waiting for: " << what;
                return false;
            }
            frame();
        }
        return true;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool logContains(const std::string& text) const {
        for (auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int logCount(const std::string& text) const {
        int n = 0;
        for (auto& line : logged)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    // Takes the full address, host included, since the file name is the MD5 of that whole string.
    std::string cachePathOf(const std::string& url) const {
        return dataDir.string() + "/" + VelmorSDK::Utils::Md5Sum(url);
    }
    void serve(const std::string& path, const std::string& body, int status = 200) {
        http.pages[std::string(kHost) + path] = {status, body};
    }

    // Members are destroyed in reverse order, so the services declared below go before the objects
    // they were given.
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    PatchedResources resources;
    platform::SimHost host;
    platform::Settings settings;
    TableHttp http;
    FractionRandom random;
    engine::Input input;
    engine::ComponentRegistry components;
    engine::Services services;
    fs::path dataDir;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::string> logged;
};

}  // namespace promotest
