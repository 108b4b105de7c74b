// DesktopInstallers.cpp: the desktop back ends that start-up installs: the preference store
// on SQLite, the host, the sound (recorded only when headless) and the window.
#include <memory>
#include <stdexcept>

#include "app/AppContext.h"
#include "app/Display.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/DesktopHost.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace {

// Registers four start-up steps during static initialisation; each builds one back end from the
// context's settings and folders, hands it to the context to own, and publishes a raw pointer to
// it as a service. The window step at 30 comes before the host and the sound at 40, because the
// host looks up the front end. Headless runs get recorded sound and a host that opens no browser.
const bool kPrefs = app::addInstaller(10, "prefs", [](app::AppContext& c) {
    auto store = std::make_shared<platform::SqlitePreferenceStore>(c.dataDir / "prefs.sqlite");
    c.own(store);
    c.services.provide<platform::PreferenceStore>(store.get());
});

const bool kWindow = app::addInstaller(30, "window", [](app::AppContext& c) {
    platform::SdlFrontEndOptions o;
    o.headless = c.headless;
    o.width = c.settings.getInt("windowWidth", 540);
    o.height = c.settings.getInt("windowHeight", 960);
    o.title = c.settings.getString("displayName", "Nonogram");
    o.assetsDir = c.assetsDir;
    // May be null here; the front end's constructor throws on null resources.
    o.resources = c.services.find<platform::Resources>();
    auto fe = std::make_shared<platform::SdlFrontEnd>(o);
    auto display = std::make_shared<app::Display>();
    display->frontEnd = fe.get();
    // Holds a bare pointer, so the front end must live as long as the display; the context is
    // given both.
    display->capture = [f = fe.get()](engine::Scene& s, int& w, int& h, std::vector<uint8_t>& rgba) {
        return f->CaptureFrame(s, w, h, rgba);
    };
    c.own(fe);
    c.own(display);
    c.services.provide<platform::SdlFrontEnd>(fe.get());
    c.services.provide<app::Display>(display.get());
});

// After the window: the host minimises it, and the sound device opens beside it.
const bool kHost = app::addInstaller(40, "host", [](app::AppContext& c) {
    auto host = std::make_shared<platform::DesktopHost>(
        c.settings.getString("applicationIdentifier", "com.velmor.nonogram"), c.settings.getString("version", "1.0.0"),
        c.settings.getString("displayName", "Nonogram"), c.platform, c.dataDir);
    host->launchOpener = !c.headless;  // a test run never opens a browser
    // Without a front end the callback stays empty.
    if (auto* fe = c.services.find<platform::SdlFrontEnd>()) host->onMoveTaskToBack = [fe] { fe->Minimise(); };
    c.own(host);
    c.services.provide<platform::Host>(host.get());
});

const bool kAudio = app::addInstaller(40, "audio", [](app::AppContext& c) {
    // Typed as the recording base class, so that either branch can be published under both
    // interfaces below.
    std::shared_ptr<platform::RecordingAudio> audio;
    if (c.headless) audio = std::make_shared<platform::RecordingAudio>();
    else audio = std::make_shared<platform::SdlAudio>(c.services.get<platform::Resources>());
    c.own(audio);
    c.services.provide<platform::Audio>(audio.get());
    c.services.provide<platform::RecordingAudio>(audio.get());
});

}  // namespace
