// InstallWeb.h: start-up's browser back end: the canvas (drawn by the software rasterizer),
// touch and the back key, the preference store on IndexedDB, HTTP through fetch, sound
// through Web Audio, the host (links in a new tab) and reminders through the Notifications
// API. Only the Emscripten build has it (web/, make web).
#pragma once

#include <functional>

namespace engine {
struct AppContext;
class App;
}  // namespace engine

namespace platform::web {

// Provides platform::PreferenceStore (the values the page read before start-up), Http,
// engine::Display, Audio, Host and LocalNotifications, in that order.
void installWeb(engine::AppContext& ctx);

// Runs `frame` on the browser's animation frames for as long as the page lives, sleeping as
// the desktop's loop does: no frames while the app says it idles, until input or its wake-up.
void runFrames(engine::App& app, std::function<void()> frame);

}  // namespace platform::web
