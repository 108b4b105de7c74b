// NetworkFixture.h: a headless scene whose HTTP client is libcurl talking to a real
// nonogram-backend started on an ephemeral loopback port, with the SDK's class-level state
// reset and the log captured. Waiting on real I/O is bounded in real time, never asserted on.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/HttpPump.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "backends/curl/CurlHttp.h"
#include "platform/sim/SimClock.h"
#include "sdk/config/RemoteConfigProvider.h"
#include "sdk/config/RemoteSettingsConfig.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/SingletonBase.h"
#include "sdk/core/Utils.h"
#include "support/SdkState.h"
#include "support/Wiring.h"

// POSIX leaves this declaration to the program. Backend hands it to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace nettest {

namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart. Asking for the same name twice in
// one process wipes the first directory's contents.
inline fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("nonogram-net-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so the text
// is on disk before the caller goes on.
inline void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A nonogram-backend child process on 127.0.0.1, ended (by its pid) when this goes away.
class Backend {
public:
    // Starts the child on port 0, so the system picks a free port, and learns which one from the
    // line the child prints. A child that cannot be started, or that prints nothing in time,
    // leaves port_ at -1, so callers must check ok() first.
    explicit Backend(std::vector<std::string> extraArgs = {},
                     std::string root = std::string(NONOGRAM_SOURCE_DIR) + "/backend/site") {
        std::vector<std::string> args = {NONOGRAM_BACKEND_EXE, "--port", "0", "--root", root};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must be complete before this loop; adding
        // to it later could move them.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, which is where the port line
        // is read from.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The pid is not to be relied on after a failed spawn. Setting it to -1 skips the read
        // loop and keeps the destructor from signalling anything.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end, or a child that dies early would never produce
        // an end of file and the loop would run to its deadline.
        close(out[1]);
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // Waits at most 100 ms at a time, so the deadline is still looked at while the child
            // is silent.
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out[0], buf, sizeof(buf));
            if (n <= 0) break;
            // The line may arrive in pieces, so they are joined until a newline shows up.
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        auto colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            port_ = std::stoi(line.substr(colon + 1));
    }
    ~Backend() {
        // The guard matters: kill with a pid of -1 would signal every process this user may
        // signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            // Reaps the child, which would otherwise stay behind as a zombie until the test
            // program ends.
            waitpid(pid_, &status, 0);
        }
    }
    // A copy would kill and wait for the same pid a second time.
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    pid_t pid_ = -1;
    int port_ = -1;
};

class NetworkFixture : public ::testing::Test {
protected:
    NetworkFixture() : resources(NONOGRAM_ASSETS_DIR) {
        limits.connectTimeoutSeconds = 2;
        // Well under the 10 s that the waiting helpers allow, so a stuck request ends with its own
        // error before a helper gives up.
        limits.totalTimeoutSeconds = 1;
        limits.maxBodyBytes = 1u << 20;
        http = std::make_unique<platform::CurlHttp>(limits);
        dataDir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        host.dataPath = dataDir;
        // The registry is given plain addresses of members, so these must stay alive for as long
        // as the scene uses them.
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::Host>(&host);
        services.provide<platform::Settings>(&settings);
        services.provide<platform::Http>(http.get());
        // SDK state is static and survives from one test to the next in the same process, so it is
        // cleared before anything is wired.
        testwiring::resetSdkState();
        VelmorSDK::Utils::ResetForTests();
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        // The sink captures this, so the destructor has to remove it before logged goes away.
        platform::Log::setSink(
            [this](platform::LogLevel level, std::string_view text) { logged.emplace_back(level, std::string(text)); });
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        // frame() and runUntil() do not poll the client themselves; requests made during frames
        // complete through this pump.
        engine::HttpPump::AddTo(*scene);
    }
    ~NetworkFixture() override {
        // The scene goes first, while the services its objects may use are still there.
        scene.reset();
        platform::Log::setSink({});
        platform::Log::setEcho(true);
        testwiring::resetSdkState();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dataDir, ec);
    }

    // Points the settings at a backend, as the game's settings point at the local one.
    void useBackend(const Backend& b) {
        ASSERT_TRUE(b.ok()) << "nonogram-backend did not start";
        settings.set("assetHost", b.url());
        settings.set("watchEndpoint", b.url("/watch/cat.php"));
        settings.set("csvFolder", "remote_config");
    }

    void frame() {
        clock.beginFrame();
        scene->Frame();
    }
    // Steps frames (sleeping on network activity between them) until `done` holds; fails the
    // test with `what` if that takes more than `realSeconds` of real time.
    bool runUntil(const std::function<bool()>& done, const std::string& what, double realSeconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        // The condition is tested before the first frame, so one that already holds steps no
        // frames.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "gave up after " << realSeconds << " s of real time waiting for: " << what;
                return false;
            }
            frame();
            http->Wait(2);
        }
        return true;
    }
    // Does not wait between frames, so simulated time passes while network traffic gets hardly any
    // real time.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A blocking GET for checks (the backend's control pages).
    platform::HttpResponse fetch(const std::string& url) {
        platform::HttpResponse out;
        bool done = false;
        // Polls the client directly without stepping frames, so the scene and its clock stand
        // still. Other requests on the same client may complete during the wait.
        http->Get(url, [&](const platform::HttpResponse& r) {
            out = r;
            done = true;
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            http->Poll();
            http->Wait(2);
        }
        // Fails only when no completion came; a request that ended in an error still counts as
        // answered.
        EXPECT_TRUE(done) << "no answer from " << url;
        return out;
    }
    // The targets ("/path?query") the backend saw, in arrival order.
    std::vector<std::string> requestsSeen(const Backend& b) {
        std::vector<std::string> out;
        // With exceptions switched off, a body that is not JSON gives a discarded value, which is
        // no array, and so an empty list.
        auto j = nlohmann::json::parse(fetch(b.url("/_requests")).bodyText(), nullptr, false);
        if (j.is_array())
            for (auto& r : j) out.push_back(r.value("target", ""));
        return out;
    }
    std::vector<std::string> linesAt(platform::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, text] : logged)
            if (l == level) out.push_back(text);
        return out;
    }
    bool logContains(const std::string& text) const {
        for (auto& [l, line] : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    platform::HttpLimits limits;
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::FileResources resources;
    platform::SimHost host;
    platform::Settings settings;
    std::unique_ptr<platform::CurlHttp> http;
    engine::Services services;
    engine::ComponentRegistry components;
    fs::path dataDir;
    // Declared after the services and the client, so it would be destroyed before them even
    // without the explicit reset.
    std::unique_ptr<engine::Scene> scene;
    // Filled by the log sink from construction on. A test that wants lines from one step only has
    // to clear it first.
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
};

}  // namespace nettest
