// main.cpp: the game in a browser: the desktop launcher's start-up in the same order, with
// the web back end, then the frame loop on the page's animation frames. The page (shell/)
// has packed the assets at /assets and read the stored preferences before this runs.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScreenSnapshot.h"
#include "app/Wiring.h"
#include "backends/sandbox/InstallSandbox.h"
#include "backends/web/InstallWeb.h"
#include "backends/web/WebMd5.h"
#include "engine/App.h"
#include "engine/AppContext.h"
#include "engine/ComponentRegistry.h"
#include "engine/Display.h"
#include "engine/HttpPump.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "game/GameServices.h"
#include "platform/Log.h"
#include "platform/Md5.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"
#include "screens/ScreenComponents.h"

EM_JS(char*, page_origin, (), { return allocateUTF8(location.origin); });

namespace {

// Flushes the store when the page goes to the background, as the desktop's does; while the
// browser refuses the writes it asks for a frame about every second, so the store's rewrite
// (made at the end of a frame) is tried again in an idle game too.
class PreferenceFlusher : public engine::Component {
public:
    void OnApplicationPause(bool paused) override {
        if (paused)
            if (auto* p = services().find<platform::PreferenceStore>()) p->Save();
    }
    void Update() override {
        auto* p = services().find<platform::PreferenceStore>();
        if (p && !p->unsavedReason().empty()) scene().WakeAt(scene().time() + 1.0);
    }
};

// Everything the run is made of lives for the page's life: the frame loop outlives main().
struct Game {
    engine::Services services;
    platform::Settings settings;
    std::unique_ptr<platform::SystemClock> clock = std::make_unique<platform::SystemClock>();
    std::unique_ptr<platform::Pcg32> random;
    platform::FileResources resources{"/assets"};
    engine::SnapshotRegistry snapshot;
    engine::ComponentRegistry components;
    engine::ScriptCommands commands;
    std::unique_ptr<engine::AppContext> ctx;
    std::unique_ptr<engine::App> app;
};

Game* theGame = nullptr;

int fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    EM_ASM({ Module.page.failed(UTF8ToString($0)); }, message.c_str());
    return 2;
}

}  // namespace

int main() {
    auto* g = new Game;  // never freed: the page's life is the game's
    theGame = g;
    std::string why;
    if (!g->settings.LoadFile("/assets/settings.json", &why)) return fail(why);
    // The maker's site is the one the page came from.
    char* origin = page_origin();
    std::string base = origin ? origin : "";
    std::free(origin);
    g->settings.set("assetHost", base);
    g->settings.set("watchEndpoint", base + "/watch/cat.php");
    g->settings.set("remoteSettingsUrl", base + "/remote_settings.json");
    g->settings.set("platform", "android");
    platform::PlatformKind kind = platform::PlatformKind::Android;

    g->random = std::make_unique<platform::Pcg32>(static_cast<uint64_t>(g->clock->utcNow() * 1000.0));
    g->services.provide<platform::Clock>(g->clock.get());
    g->services.provide<platform::Random>(g->random.get());
    g->services.provide<platform::Resources>(&g->resources);
    g->services.provide<platform::Settings>(&g->settings);
    g->services.provide<engine::SnapshotRegistry>(&g->snapshot);
    g->services.provide<engine::ComponentRegistry>(&g->components);

    g->ctx.reset(new engine::AppContext{g->services, g->settings, "/assets", "/data", kind, false, {}});
    platform::setMd5Function(&platform::web::md5);
    try {
        platform::web::installWeb(*g->ctx);
        platform::installSandboxAdNetworks(*g->ctx);
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    app::registerComponentTypes(g->components);
    app::registerScriptCommands(g->commands);

    auto* display = g->services.find<engine::Display>();
    g->app = std::make_unique<engine::App>(g->services, display ? display->frontEnd : nullptr);
    try {
        requireGameServices(g->services);
    } catch (const engine::MissingService& e) {
        return fail(e.what());
    }
    auto* keeper = g->app->scene().CreateObject("AppLifecycle");
    keeper->AddComponent<PreferenceFlusher>();
    g->app->scene().DontDestroyOnLoad(keeper);
    engine::HttpPump::AddTo(g->app->scene());
    try {
        g->app->scene().LoadScene("scenes/main");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (std::string missing = missingFromGameScene(g->app->scene()); !missing.empty())
        return fail("scenes/main: " + missing + "; the game cannot start without it");
    app::registerSnapshotMembers(g->snapshot, g->services, g->app->scene());
    g->snapshot.add("frame", [g] { return g->app->framesRun(); });
    g->snapshot.add("prefs", [g] {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [k, v] : g->services.get<platform::PreferenceStore>().Snapshot()) out[k] = v;
        return out;
    });
    g->snapshot.add("storage", [g] {
        std::string why = g->services.get<platform::PreferenceStore>().unsavedReason();
        return nlohmann::json{{"saving", why.empty()}, {"reason", why}};
    });
    g->snapshot.add("log", [] { return platform::Log::recent(); });
    app::registerScreenSnapshot(g->snapshot, *g->app, display ? display->textMetrics : nullptr);
    // Where each board cell's centre is, [r][c], in pixels from the top left.
    g->snapshot.add("cellPixels", [g] {
        nlohmann::json rows = nlohmann::json::array();
        std::string error;
        for (int r = 0; r < 64; ++r) {
            nlohmann::json row = nlohmann::json::array();
            for (int c = 0; c < 64; ++c) {
                auto p = engine::ScriptCommands::cellPixel(g->app->scene(), g->app->screen().size(), r, c, error);
                if (!p) break;
                row.push_back({std::lround(p->x), std::lround(p->y)});
            }
            if (row.empty()) break;
            rows.push_back(row);
        }
        return rows;
    });
    platform::web::runFrames(*g->app, [g] { g->app->Frame(); });
    return 0;
}

// What a driver from outside (the page's test, a developer's console) reads: the same
// snapshot the desktop's --dump writes (the tap targets on show with their rectangles, the
// board, the tutorial, the store). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_snapshot() {
    static std::string text;
    if (!theGame || !theGame->app) return "{}";
    text = theGame->snapshot.Build().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
