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
    app::addLastingObjects(g->app->scene());
    try {
        g->app->scene().LoadScene("scenes/main");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (std::string missing = missingFromGameScene(g->app->scene()); !missing.empty())
        return fail("scenes/main: " + missing + "; the game cannot start without it");
    app::registerSnapshotMembers(g->snapshot, g->services, g->app->scene());
    app::registerRunSnapshot(g->snapshot, *g->app, g->services, display ? display->textMetrics : nullptr);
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
