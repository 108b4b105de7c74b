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

#include "app/AdsState.h"
#include "app/PromoCommands.h"
#include "app/ScreenSnapshot.h"
#include "audio/AudioComponents.h"
#include "backends/web/InstallWeb.h"
#include "engine/App.h"
#include "engine/AppContext.h"
#include "engine/ComponentRegistry.h"
#include "engine/Display.h"
#include "engine/EngineComponents.h"
#include "engine/HttpPump.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "game/BoardStarter.h"
#include "game/GameComponents.h"
#include "game/GameServices.h"
#include "game/GameUser.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/SystemClock.h"
#include "screens/ScreenComponents.h"
#include "sdk/SdkComponents.h"
#include "services/ServiceComponents.h"
#if __has_include("backends/sandbox/InstallSandbox.h")
#include "backends/sandbox/InstallSandbox.h"
#else
#include "platform/sandbox/InstallSandbox.h"
#endif
#include "platform/Md5.h"

EM_JS(char*, page_origin, (), { return allocateUTF8(location.origin); });

namespace {

// MD5 (RFC 1321) for the signed store: the desktop takes it from libmd, which the browser
// build does not have.
platform::Md5Digest md5(std::string_view bytes) {
    static const uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int r[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                              14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::string m(bytes);
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    m.push_back(static_cast<char>(0x80));
    while (m.size() % 64 != 56) m.push_back('\0');
    for (int i = 0; i < 8; ++i) m.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    for (size_t off = 0; off < m.size(); off += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(m.data() + off + i * 4);
            w[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16)
                f = (b & c) | (~b & d), g = i;
            else if (i < 32)
                f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
            else if (i < 48)
                f = b ^ c ^ d, g = (3 * i + 5) % 16;
            else
                f = c ^ (b | ~d), g = (7 * i) % 16;
            const uint32_t t = d;
            d = c;
            c = b;
            const uint32_t x = a + f + k[i] + w[g];
            b = b + ((x << r[i]) | (x >> (32 - r[i])));
            a = t;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    }
    platform::Md5Digest out{};
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>((h[i / 4] >> (8 * (i % 4))) & 0xff);
    return out;
}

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
    platform::setMd5Function(&md5);
    try {
        platform::web::installWeb(*g->ctx);
        platform::installSandboxAdNetworks(*g->ctx);
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    engine::registerEngineComponents(g->components);
    VelmorSDK::registerSdkComponents(g->components);
    registerGameComponents(g->components);
    registerScreenComponents(g->components);
    registerAudioComponents(g->components);
    VelmorGame::registerServiceComponents(g->components);
    registerBoardScriptCommands(g->commands);
    registerScreenScriptCommands(g->commands);
    registerPlayerSnapshot(g->snapshot, g->services);
    app::registerAdScriptCommands(g->commands);
    app::registerPromoScriptCommands(g->commands);
    app::registerAdSnapshot(g->snapshot, g->services);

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
