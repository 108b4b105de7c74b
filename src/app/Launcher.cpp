// Launcher.cpp: start-up as a list of steps (each below, in the order Run calls them), the
// run loops and what is written at exit.
#include "app/Launcher.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/ScriptRunner.h"
#include "app/Wiring.h"
#include "backends/crypto/InstallCrypto.h"
#include "backends/curl/InstallCurl.h"
#include "backends/sandbox/InstallSandbox.h"
#include "backends/sdl/InstallSdl.h"
#include "backends/sqlite/InstallSqlite.h"
#include "engine/App.h"
#include "engine/AppContext.h"
#include "engine/ComponentRegistry.h"
#include "engine/Display.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "game/GameServices.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"
#include "platform/sim/SimClock.h"
#include "screens/ScreenComponents.h"

namespace app {

// Brings up the whole program from a set of launch options, drives it and returns the process exit
// code. Settings are merged and checked before anything is opened, so a bad option ends the run
// early with code 2. After that the services, back ends and registries are filled, and the app and
// its scene are built on top of them. A script, a frame count or the windowed loop then supplies
// the frames. The same capture and dump helpers serve both the script and the exit, and the app is
// destroyed before the services it uses.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    // The text needs something on both sides of the 'x': "x960" and "540x" stop here. A second
    // 'x', as in "540x960x2", ends up in the height part and fails the digit test.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto num = [](const std::string& s, int& out) {
        // Five digits at most keep std::stoi from overflowing: the largest value that reaches it
        // is 99999, which the range test then refuses. The digit test also rules out signs and
        // spaces.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(s);
        return out >= 1 && out <= 16384;
    };
    // The outputs can be written even when the answer is false: "540x0" leaves 540 and 0 behind.
    // Use them only after true.
    return num(text.substr(0, x), width) && num(text.substr(x + 1), height);
}

namespace {

// --log: the information lines join the warnings and errors on standard error, and the data
// start-up's switch no longer silences them.
void keepLog() {
    platform::Log::setForcedOn(true);
    platform::Log::setVerbose(true);
}

// Hands back exit code 2, so that a failing step in Run can print its one line and leave in a
// single return statement.
int startupError(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 2;
}

// A variable that is set but empty counts as unset. With neither variable usable, the folder is
// relative to the working directory. Nothing is created here; Run does that.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "nonogram";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "nonogram";
    return "nonogram-data";
}

// The stream is tested after close, because buffered text may reach the disk only then and a full
// disk would otherwise go unnoticed. A file that could not be opened fails the same test, since
// its stream stays in the failed state.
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
    // The base has lost its trailing slashes by now, so the paths below, which bring their own
    // slash, join with exactly one.
    settings.set("assetHost", base);
    settings.set("watchEndpoint", base + "/watch/cat.php");
    settings.set("remoteSettingsUrl", base + "/remote_settings.json");
}

// Everything a run is made of, in the order start-up makes it (and so the reverse of the order
// it is torn down in: the app goes first, the back ends after it).
struct Program {
    explicit Program(const LaunchOptions& options) : o(options) {}
    const LaunchOptions& o;
    std::filesystem::path assets;
    std::filesystem::path data;
    platform::Settings settings;
    platform::PlatformKind kind = platform::PlatformKind::Android;
    std::string scriptText;

    engine::Services services;
    std::unique_ptr<platform::Clock> clock;
    std::unique_ptr<platform::Pcg32> random;
    std::unique_ptr<platform::FileResources> resources;
    engine::SnapshotRegistry snapshot;
    engine::ComponentRegistry components;
    engine::ScriptCommands commands;
    std::unique_ptr<engine::AppContext> ctx;
    platform::PreferenceStore* prefs = nullptr;
    engine::Display* display = nullptr;

    std::unique_ptr<engine::App> app;
    std::optional<ScriptRunner> runner;
};

// What start-up cannot go on without; Run prints it as the one "error: ..." line, exit code 2.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The settings file, the environment, then the command line, checked before anything is made.
void readSettings(Program& p) {
    const LaunchOptions& o = p.o;
    std::error_code ec;
    p.assets = o.assetsDir.empty() ? std::filesystem::path("assets") : std::filesystem::path(o.assetsDir);
    if (!std::filesystem::is_directory(p.assets, ec)) throw StartupError("assets folder not found: " + p.assets.string());

    platform::Settings& settings = p.settings;
    std::string why;
    const std::filesystem::path settingsFile = p.assets / "settings.json";
    if (!settings.LoadFile(settingsFile.string(), &why)) {
        // A damaged file would silently drop every setting, the signing text of the player
        // record among them: stop instead. Only a package without the file runs on defaults.
        if (std::filesystem::exists(settingsFile, ec)) throw StartupError(why);
        platform::Log::warning("settings not read, using the defaults: " + why);
    }
    // An override the user set and we cannot read would leave the run on a value they did not
    // ask for: refuse it, as a malformed flag is refused.
    if (!settings.ApplyEnvironment(&why)) throw StartupError(why);
    if (!o.platform.empty()) settings.set("platform", o.platform);
    if (!o.window.empty()) settings.set("window", o.window);
    if (!o.renderer.empty()) settings.set("renderer", o.renderer);
    if (o.startBoard >= 0) settings.set("startBoard", o.startBoard);
    if (!o.host.empty()) applyHost(settings, o.host);

    std::string kindName = settings.getString("platform", "android");
    if (!platform::parsePlatformKind(kindName, p.kind))
        throw StartupError("unknown platform '" + kindName + "' (android, desktop or editor)");
    std::string renderer = settings.getString("renderer", "auto");
    if (renderer != "auto" && renderer != "software" && renderer != "hardware")
        throw StartupError("unknown renderer '" + renderer + "' (auto, software or hardware)");
    int width = 540, height = 960;
    std::string windowText = settings.getString("window", "540x960");
    if (!parseWindowSize(windowText, width, height))
        throw StartupError("window size '" + windowText + "' is not WIDTHxHEIGHT");
    settings.set("windowWidth", width);
    settings.set("windowHeight", height);
}

void openDataFolder(Program& p) {
    std::error_code ec;
    p.data = p.o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(p.o.dataDir);
    std::filesystem::create_directories(p.data, ec);
    if (!std::filesystem::is_directory(p.data, ec)) throw StartupError("data folder cannot be made: " + p.data.string());
}

void readScript(Program& p) {
    const LaunchOptions& o = p.o;
    if (!o.pace.empty() && o.pace != "fixed" && o.pace != "window")
        throw StartupError("unknown pace '" + o.pace + "' (fixed or window)");
    if (o.script.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(o.script, ec)) throw StartupError("script file not found: " + o.script);
    // A folder or a device (/dev/zero) is no script: refuse it before reading.
    if (!std::filesystem::is_regular_file(o.script, ec)) throw StartupError("script is not a regular file: " + o.script);
    std::string readError;
    if (!platform::readTextCapped(o.script, platform::kMaxTextFileBytes, p.scriptText, readError))
        throw StartupError("script " + readError);
}

// Clock, random numbers, the assets, the settings and the registries.
void provideCoreServices(Program& p) {
    if (p.o.headless)
        p.clock = std::make_unique<platform::SimClock>();
    else
        p.clock = std::make_unique<platform::SystemClock>();
    // Headless runs repeat exactly; a windowed game deals differently every time.
    p.random = std::make_unique<platform::Pcg32>(p.o.headless ? 20240601u
                                                              : static_cast<uint64_t>(p.clock->utcNow() * 1000.0));
    p.resources = std::make_unique<platform::FileResources>(p.assets);
    p.services.provide<platform::Clock>(p.clock.get());
    p.services.provide<platform::Random>(p.random.get());
    p.services.provide<platform::Resources>(p.resources.get());
    p.services.provide<platform::Settings>(&p.settings);
    p.services.provide<engine::SnapshotRegistry>(&p.snapshot);
    p.services.provide<engine::ComponentRegistry>(&p.components);
}

// Where the store, HTTP, the window, the sound and the host are made.
void installBackEnds(Program& p) {
    p.ctx.reset(new engine::AppContext{p.services, p.settings, p.assets, p.data, p.kind, p.o.headless, {}});
    engine::AppContext& ctx = *p.ctx;
    platform::installCrypto();
    try {
        platform::installSqlitePreferences(ctx);  // <data>/prefs.sqlite
        platform::installCurl(ctx);               // HTTP client, remote settings
        platform::installSdl(ctx);                // window (or headless canvas), sound, host
        platform::installDesktopNotifications(ctx);
        platform::installSqliteAnalytics(ctx);    // <data>/analytics.sqlite, posts through HTTP
        platform::installSandboxAdNetworks(ctx);  // the three ad networks, over the maker's backend
    } catch (const std::exception& e) {
        throw StartupError(e.what());
    }
    p.prefs = &p.services.get<platform::PreferenceStore>();
    p.display = p.services.find<engine::Display>();
}

// Component types by the names layout files use, and script commands.
void registerTypesAndCommands(Program& p) {
    registerComponentTypes(p.components);
    registerScriptCommands(p.commands);
}

void makeApp(Program& p) {
    p.app = std::make_unique<engine::App>(p.services, p.display ? p.display->frontEnd : nullptr);
    try {
        requireGameServices(p.services);
    } catch (const engine::MissingService& e) {
        throw StartupError(e.what());
    }
    if (p.kind == platform::PlatformKind::Editor) p.app->input().setMouseAsTouch(false);
}

// The snapshot members, which read the running app.
void registerSnapshot(Program& p) {
    engine::App& app = *p.app;
    engine::SnapshotRegistry& snapshot = p.snapshot;
    registerSnapshotMembers(snapshot, p.services, app.scene());
    registerRunSnapshot(snapshot, app, p.services, p.display ? p.display->textMetrics : nullptr);
}

// The objects that outlive every scene load, then the scene, checked for what the game needs.
void loadScene(Program& p) {
    engine::Scene& scene = p.app->scene();
    addLastingObjects(scene);

    const std::string& name = p.o.scene;
    if (!p.resources->Locate(name)) throw StartupError("scene file not found: " + (p.assets / (name + ".json")).string());
    try {
        scene.LoadScene(name);
    } catch (const std::exception& e) {
        throw StartupError(e.what());
    }
    if (std::string missing = missingFromGameScene(scene); !missing.empty())
        throw StartupError("scene " + name + ": " + missing + "; the game cannot start without it");
}

bool capture(Program& p, const std::string& file, std::string& error) {
    if (!p.display || !p.display->frontEnd) {
        error = "no window to take a screenshot of";
        return false;
    }
    // A front end that keeps its pixels writes them as they stand once brought up to date;
    // any other draws the whole list and hands the pixels over.
    if (p.app->WritePng(file)) return true;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!p.app->Capture(w, h, rgba)) {
        error = "the window's pixels cannot be read";
        return false;
    }
    if (!platform::writePng(file, w, h, rgba)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool dump(Program& p, const std::string& file, std::string& error) {
    // Text that is not UTF-8 (a log line, a stored value) is written as U+FFFD: the snapshot
    // is what diagnoses a bad run, so it must never fail itself.
    return writeText(file, p.snapshot.Build().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                     error);
}

void runFrame(Program& p) {
    p.app->Frame();
    if (p.display && p.display->frontEnd && !p.o.headless) p.display->frontEnd->PaceFrame();
}

// The script, line by line, each command checked before the first runs. 0, or 1 when it failed
// (the reason on standard error).
int runScript(Program& p) {
    const LaunchOptions& o = p.o;
    if (o.script.empty()) return 0;
    auto* simClock = o.headless ? dynamic_cast<platform::SimClock*>(p.clock.get()) : nullptr;
    std::function<void(double, bool)> sleep = nullptr;
    if (!o.headless && p.display && p.display->frontEnd)
        sleep = [fe = p.display->frontEnd](double seconds, bool settled) { fe->WaitForEvents(seconds, settled); };
    p.runner.emplace(ScriptRunner::Environment{
        *p.app, [&p](const std::string& file, std::string& error) { return capture(p, file, error); },
        [&p](const std::string& file, std::string& error) { return dump(p, file, error); }, &p.commands, simClock,
        [&p] { runFrame(p); }, sleep});
    ScriptRunner& runner = *p.runner;
    if (o.pace == "window") runner.setPace(ScriptRunner::Pace::Window);
    p.snapshot.add("stalled", [&runner]() -> nlohmann::json {
        if (runner.stalled().empty()) return nullptr;
        double wake = runner.stalledNextWake();
        return {{"waited", runner.stalled()},
                {"frame", runner.stalledAtFrame()},
                {"nextWakeIn", wake < 0 ? nlohmann::json() : nlohmann::json(wake)}};
    });
    bool ok = runner.Load(p.scriptText);
    while (ok && !p.app->quitting()) {
        auto step = runner.Next();
        if (step == ScriptRunner::Step::Done) break;
        if (step == ScriptRunner::Step::Failed)
            ok = false;
        else
            runFrame(p);
    }
    if (ok) return 0;
    std::fprintf(stderr, "%s\n", runner.error().c_str());
    return 1;
}

// After the script: the frames asked for, the window's own loop, or one frame to show.
void runLoop(Program& p) {
    const LaunchOptions& o = p.o;
    if (o.frames > 0) {
        for (int i = 0; i < o.frames && !p.app->quitting(); ++i) runFrame(p);
    } else if (!o.headless) {
        if (o.script.empty()) p.app->Run(0, true);
    } else if (o.script.empty()) {
        runFrame(p);  // a headless run without frames or script shows one frame
    }
}

// The quit, the last flush, then what the command line asked to be written at exit.
int finish(Program& p, int rc) {
    p.app->scene().ApplicationQuit();
    p.prefs->Save();
    std::string err;
    if (!p.o.screenshot.empty() && !capture(p, p.o.screenshot, err)) {
        std::fprintf(stderr, "error: screenshot: %s\n", err.c_str());
        if (rc == 0) rc = 2;
    }
    if (!p.o.dump.empty() && !dump(p, p.o.dump, err)) {
        std::fprintf(stderr, "error: dump: %s\n", err.c_str());
        if (rc == 0) rc = 2;
    }
    // These read the app and the runner, which go before the registry does.
    for (const char* member : {"frame", "dialogs", "stalled", "cellPixels", "ads", "selfAd", "rewardBoard", "rate"})
        p.snapshot.remove(member);
    return rc;
}

}  // namespace

int Launcher::Run(const LaunchOptions& options) {
    if (options.log) keepLog();
    Program p(options);
    try {
        readSettings(p);
        openDataFolder(p);
        readScript(p);
        provideCoreServices(p);
        installBackEnds(p);
        registerTypesAndCommands(p);
        makeApp(p);
        registerSnapshot(p);
        loadScene(p);
    } catch (const StartupError& e) {
        return startupError(e.what());
    }
    int rc = runScript(p);
    if (rc == 0) runLoop(p);
    return finish(p, rc);
}

}  // namespace app
