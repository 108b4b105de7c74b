// InstallSdl.cpp: the window, the sound and the host, in the order they depend on each other.
#include "backends/sdl/InstallSdl.h"

#include <memory>

#include "engine/AppContext.h"
#include "engine/Display.h"
#include "platform/Resources.h"
#include "backends/sdl/DesktopHost.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlFrontEnd.h"

namespace platform {

void installSdl(engine::AppContext& c) {
    SdlFrontEndOptions o;
    o.headless = c.headless;
    o.width = c.settings.getInt("windowWidth", 540);
    o.height = c.settings.getInt("windowHeight", 960);
    o.title = c.settings.getString("displayName", "Nonogram");
    o.assetsDir = c.assetsDir;
    o.renderer = c.settings.getString("renderer", "auto");
    o.resources = c.services.find<Resources>();
    auto fe = std::make_shared<SdlFrontEnd>(o);
    auto display = std::make_shared<engine::Display>();
    display->frontEnd = fe.get();
    display->textMetrics = fe->textMetrics();
    c.own(fe);
    c.own(display);
    c.services.provide<SdlFrontEnd>(fe.get());
    c.services.provide<engine::Display>(display.get());

    std::shared_ptr<RecordingAudio> audio;
    if (c.headless) {
        audio = std::make_shared<RecordingAudio>();
    } else {
        auto sdlAudio = std::make_shared<SdlAudio>(c.services.get<Resources>());
        // The sound device opens once the first picture is out, on a thread of its own.
        fe->afterFrame = [a = sdlAudio.get()] {
            a->Open();
            a->Settle();
        };
        audio = sdlAudio;
    }
    c.own(audio);
    c.services.provide<Audio>(audio.get());
    c.services.provide<RecordingAudio>(audio.get());

    auto host = std::make_shared<DesktopHost>(c.settings.getString("applicationIdentifier", "com.velmor.nonogram"),
                                              c.settings.getString("version", "1.0.0"),
                                              c.settings.getString("displayName", "Nonogram"), c.platform, c.dataDir);
    host->launchOpener = !c.headless;  // a test run never opens a browser
    host->onMoveTaskToBack = [f = fe.get()] { f->Minimise(); };
    host->onQuit = [f = fe.get()] { f->RequestQuit(); };
    c.own(host);
    c.services.provide<Host>(host.get());
}

}  // namespace platform
