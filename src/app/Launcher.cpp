// Launcher.cpp: start-up (the whole wiring of the program, in order), the run loops and what
// is written at exit.
#include "app/Launcher.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/AdsState.h"
#include "app/PromoCommands.h"
#include "app/ScreenSnapshot.h"
#include "app/ScriptRunner.h"
#include "audio/AudioComponents.h"
#include "engine/App.h"
#include "engine/AppContext.h"
#include "engine/ComponentRegistry.h"
#include "engine/Display.h"
#include "engine/EngineComponents.h"
#include "engine/HttpPump.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "game/BoardStarter.h"
#include "game/GameComponents.h"
#include "game/GameServices.h"
#include "game/GameUser.h"
#include "platform/Audio.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"
#include "backends/crypto/InstallCrypto.h"
#include "backends/curl/InstallCurl.h"
#include "backends/sandbox/InstallSandbox.h"
#include "backends/sdl/InstallSdl.h"
#include "platform/sim/SimClock.h"
#include "backends/sqlite/InstallSqlite.h"
#include "screens/ScreenComponents.h"
#include "screens/UIDialog.h"
#include "sdk/SdkComponents.h"
#include "sdk/core/UIDialog.h"
#include "sdk/promo/PromoSnapshot.h"
#include "services/ServiceComponents.h"

namespace app {

bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto num = [](const std::string& s, int& out) {
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(s);
        return out >= 1 && out <= 16384;
    };
    return num(text.substr(0, x), width) && num(text.substr(x + 1), height);
}

namespace {

// Flushes the preference store when the app goes to the background, so a process killed
// there keeps what was written. While the store cannot be written it asks for a frame about
// every second, so that its retries (made at the end of a frame) go on in an idle game too.
class PreferenceFlusher : public engine::Component {
public:
    void OnApplicationPause(bool paused) override {
        if (paused)
            if (auto* p = services().find<platform::PreferenceStore>()) p->Save();
    }
    void Update() override {
        auto* p = services().find<platform::PreferenceStore>();
        if (p && !p->unsavedReason().empty() && !p->ownedByAnotherInstance()) scene().WakeAt(scene().time() + 1.0);
    }
};

// --log: the information lines join the warnings and errors on standard error, and the data
// start-up's switch no longer silences them.
void keepLog() {
    platform::Log::setForcedOn(true);
    platform::Log::setVerbose(true);
}

int startupError(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 2;
}

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "nonogram";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "nonogram";
    return "nonogram-data";
}

bool writeText(const std::string& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

// The maker's servers all live under one base address when --host names it.
void applyHost(platform::Settings& settings, std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    settings.set("assetHost", base);
    settings.set("watchEndpoint", base + "/watch/cat.php");
    settings.set("remoteSettingsUrl", base + "/remote_settings.json");
}

}  // namespace

int Launcher::Run(const LaunchOptions& o) {
    if (o.log) keepLog();

    std::error_code ec;
    std::filesystem::path assets =
        o.assetsDir.empty() ? std::filesystem::path("assets") : std::filesystem::path(o.assetsDir);
    if (!std::filesystem::is_directory(assets, ec)) return startupError("assets folder not found: " + assets.string());

    platform::Settings settings;
    std::string why;
    const std::filesystem::path settingsFile = assets / "settings.json";
    if (!settings.LoadFile(settingsFile.string(), &why)) {
        // A damaged file would silently drop every setting, the signing text of the player
        // record among them: stop instead. Only a package without the file runs on defaults.
        if (std::filesystem::exists(settingsFile, ec)) return startupError(why);
        platform::Log::warning("settings not read, using the defaults: " + why);
    }
    settings.ApplyEnvironment();
    if (!o.platform.empty()) settings.set("platform", o.platform);
    if (!o.window.empty()) settings.set("window", o.window);
    if (!o.renderer.empty()) settings.set("renderer", o.renderer);
    if (o.startBoard >= 0) settings.set("startBoard", o.startBoard);
    if (!o.host.empty()) applyHost(settings, o.host);

    platform::PlatformKind kind;
    std::string kindName = settings.getString("platform", "android");
    if (!platform::parsePlatformKind(kindName, kind))
        return startupError("unknown platform '" + kindName + "' (android, desktop or editor)");
    std::string renderer = settings.getString("renderer", "auto");
    if (renderer != "auto" && renderer != "software" && renderer != "hardware")
        return startupError("unknown renderer '" + renderer + "' (auto, software or hardware)");
    int width = 540, height = 960;
    std::string windowText = settings.getString("window", "540x960");
    if (!parseWindowSize(windowText, width, height))
        return startupError("window size '" + windowText + "' is not WIDTHxHEIGHT");
    settings.set("windowWidth", width);
    settings.set("windowHeight", height);

    std::filesystem::path data = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
    std::filesystem::create_directories(data, ec);
    if (!std::filesystem::is_directory(data, ec)) return startupError("data folder cannot be made: " + data.string());

    if (!o.pace.empty() && o.pace != "fixed" && o.pace != "window")
        return startupError("unknown pace '" + o.pace + "' (fixed or window)");

    std::string scriptText;
    if (!o.script.empty()) {
        if (!std::filesystem::exists(o.script, ec)) return startupError("script file not found: " + o.script);
        // A folder or a device (/dev/zero) is no script: refuse it before reading.
        if (!std::filesystem::is_regular_file(o.script, ec))
            return startupError("script is not a regular file: " + o.script);
        std::string readError;
        if (!platform::readTextCapped(o.script, platform::kMaxTextFileBytes, scriptText, readError))
            return startupError("script " + readError);
    }

    // ---- Start-up, in order. Everything the game is made of is wired here and nowhere else.
    // 1. Core services: clock, random numbers, the assets, the settings, the registries.
    engine::Services services;
    std::unique_ptr<platform::Clock> clock;
    if (o.headless)
        clock = std::make_unique<platform::SimClock>();
    else
        clock = std::make_unique<platform::SystemClock>();
    // Headless runs repeat exactly; a windowed game deals differently every time.
    platform::Pcg32 random(o.headless ? 20240601u : static_cast<uint64_t>(clock->utcNow() * 1000.0));
    platform::FileResources resources(assets);
    engine::SnapshotRegistry snapshot;
    engine::ComponentRegistry components;
    engine::ScriptCommands commands;
    services.provide<platform::Clock>(clock.get());
    services.provide<platform::Random>(&random);
    services.provide<platform::Resources>(&resources);
    services.provide<platform::Settings>(&settings);
    services.provide<engine::SnapshotRegistry>(&snapshot);
    services.provide<engine::ComponentRegistry>(&components);

    // 2. Platform back ends: where the store, HTTP, the window, the sound and the host are made.
    std::unique_ptr<engine::AppContext> ctx(
        new engine::AppContext{services, settings, assets, data, kind, o.headless, {}});
    platform::installCrypto();
    try {
        platform::installSqlitePreferences(*ctx);  // <data>/prefs.sqlite
        platform::installCurl(*ctx);               // HTTP client, remote settings
        platform::installSdl(*ctx);                // window (or headless canvas), sound, host
        platform::installDesktopNotifications(*ctx);
        platform::installSqliteAnalytics(*ctx);    // <data>/analytics.sqlite, posts through HTTP
        platform::installSandboxAdNetworks(*ctx);  // the three ad networks, over the maker's backend
    } catch (const std::exception& e) {
        return startupError(e.what());
    }

    // 3. Component types, by the names layout files use.
    engine::registerEngineComponents(components);
    VelmorSDK::registerSdkComponents(components);
    registerGameComponents(components);
    registerScreenComponents(components);
    registerAudioComponents(components);
    VelmorGame::registerServiceComponents(components);

    // 4. Script commands and snapshot members (the app's own follow once the app exists).
    registerBoardScriptCommands(commands);
    registerScreenScriptCommands(commands);
    registerPlayerSnapshot(snapshot, services);
    app::registerAdScriptCommands(commands);
    app::registerPromoScriptCommands(commands);
    app::registerAdSnapshot(snapshot, services);
    VelmorSDK::registerPromoSnapshot(snapshot, services);

    auto& prefs = services.get<platform::PreferenceStore>();
    engine::Display* display = services.find<engine::Display>();

    int rc = 0;
    {
        engine::App app(services, display ? display->frontEnd : nullptr);
        try {
            requireGameServices(services);
        } catch (const engine::MissingService& e) {
            return startupError(e.what());
        }
        if (kind == platform::PlatformKind::Editor) app.input().setMouseAsTouch(false);

        snapshot.add("frame", [&app] { return app.framesRun(); });
        snapshot.add("dialogs", [&app] {
            nlohmann::json names = nlohmann::json::array();
            for (auto* d : app.scene().FindObjectsOfType<::UIDialog>()) names.push_back(d->gameObject()->name());
            for (auto* d : app.scene().FindObjectsOfType<VelmorSDK::UIDialog>())
                names.push_back(d->gameObject()->name());
            return names;
        });
        snapshot.add("prefs", [&prefs] {
            nlohmann::json out = nlohmann::json::object();
            for (auto& [k, v] : prefs.Snapshot()) out[k] = v;
            return out;
        });
        snapshot.add("storage", [&prefs] {
            std::string why = prefs.unsavedReason();
            return nlohmann::json{{"saving", why.empty()}, {"reason", why}};
        });
        snapshot.add("sounds", [&services] {
            auto* rec = services.find<platform::RecordingAudio>();
            return rec ? nlohmann::json(rec->effects) : nlohmann::json::array();
        });
        snapshot.add("log", [] { return platform::Log::recent(); });
        registerScreenSnapshot(snapshot, app, display ? display->textMetrics : nullptr);
        // Where each board cell's centre is in the window, [r][c] as "board" orders them, in
        // pixels from the top left: what a driver from outside (real clicks) taps.
        snapshot.add("cellPixels", [&app] {
            nlohmann::json rows = nlohmann::json::array();
            std::string error;
            for (int r = 0; r < 64; ++r) {
                nlohmann::json row = nlohmann::json::array();
                for (int c = 0; c < 64; ++c) {
                    auto p = engine::ScriptCommands::cellPixel(app.scene(), app.screen().size(), r, c, error);
                    if (!p) break;
                    row.push_back({std::lround(p->x), std::lround(p->y)});
                }
                if (row.empty()) break;
                rows.push_back(row);
            }
            return rows;
        });

        auto* keeper = app.scene().CreateObject("AppLifecycle");
        keeper->AddComponent<PreferenceFlusher>();
        app.scene().DontDestroyOnLoad(keeper);
        engine::HttpPump::AddTo(app.scene());

        if (!resources.Locate(o.scene))
            return startupError("scene file not found: " + (assets / (o.scene + ".json")).string());
        try {
            app.scene().LoadScene(o.scene);
        } catch (const std::exception& e) {
            return startupError(e.what());
        }
        if (std::string missing = missingFromGameScene(app.scene()); !missing.empty())
            return startupError("scene " + o.scene + ": " + missing + "; the game cannot start without it");

        auto capture = [&](const std::string& file, std::string& error) {
            if (!display || !display->frontEnd) {
                error = "no window to take a screenshot of";
                return false;
            }
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            if (!app.Capture(w, h, rgba)) {
                error = "the window's pixels cannot be read";
                return false;
            }
            if (!platform::writePng(file, w, h, rgba)) {
                error = "cannot write " + file;
                return false;
            }
            return true;
        };
        auto dump = [&](const std::string& file, std::string& error) {
            // Text that is not UTF-8 (a log line, a stored value) is written as U+FFFD: the
            // snapshot is what diagnoses a bad run, so it must never fail itself.
            return writeText(file, snapshot.Build().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                             error);
        };
        auto frame = [&] {
            app.Frame();
            if (display && display->frontEnd && !o.headless) display->frontEnd->PaceFrame();
        };

        std::optional<ScriptRunner> runner;
        if (!o.script.empty()) {
            auto* simClock = o.headless ? dynamic_cast<platform::SimClock*>(clock.get()) : nullptr;
            std::function<void(double, bool)> sleep = nullptr;
            if (!o.headless && display && display->frontEnd)
                sleep = [fe = display->frontEnd](double seconds, bool settled) { fe->WaitForEvents(seconds, settled); };
            runner.emplace(ScriptRunner::Environment{app, capture, dump, &commands, simClock, frame, sleep});
            if (o.pace == "window") runner->setPace(ScriptRunner::Pace::Window);
            snapshot.add("stalled", [&runner]() -> nlohmann::json {
                if (!runner || runner->stalled().empty()) return nullptr;
                double wake = runner->stalledNextWake();
                return {{"waited", runner->stalled()},
                        {"frame", runner->stalledAtFrame()},
                        {"nextWakeIn", wake < 0 ? nlohmann::json() : nlohmann::json(wake)}};
            });
            bool ok = runner->Load(scriptText);
            while (ok && !app.quitting()) {
                auto step = runner->Next();
                if (step == ScriptRunner::Step::Done) break;
                if (step == ScriptRunner::Step::Failed)
                    ok = false;
                else
                    frame();
            }
            if (!ok) {
                std::fprintf(stderr, "%s\n", runner->error().c_str());
                rc = 1;
            }
        }
        if (rc == 0) {
            if (o.frames > 0) {
                for (int i = 0; i < o.frames && !app.quitting(); ++i) frame();
            } else if (!o.headless) {
                if (o.script.empty()) app.Run(0, true);
            } else if (o.script.empty()) {
                frame();  // a headless run without frames or script shows one frame
            }
        }

        app.scene().ApplicationQuit();
        prefs.Save();
        std::string err;
        if (!o.screenshot.empty() && !capture(o.screenshot, err)) {
            std::fprintf(stderr, "error: screenshot: %s\n", err.c_str());
            if (rc == 0) rc = 2;
        }
        if (!o.dump.empty() && !dump(o.dump, err)) {
            std::fprintf(stderr, "error: dump: %s\n", err.c_str());
            if (rc == 0) rc = 2;
        }
        snapshot.remove("frame");
        snapshot.remove("dialogs");
        snapshot.remove("stalled");
        snapshot.remove("cellPixels");
    }
    return rc;
}

}  // namespace app
