// InstallSdl.h: start-up's desktop: the window (or the headless software canvas), the sound
// (recorded only when headless), the host facts and opener, and the local notifications shown
// through the desktop's notify command.
#pragma once

namespace engine {
struct AppContext;
}

namespace platform {

// Provides engine::Display, platform::SdlFrontEnd, platform::Audio (and RecordingAudio) and
// platform::Host, in that order: the host minimises the window.
void installSdl(engine::AppContext& ctx);
// Provides platform::LocalNotifications and the snapshot's "notifications" member; needs the
// preference store and the clock installed first.
void installDesktopNotifications(engine::AppContext& ctx);

}  // namespace platform
