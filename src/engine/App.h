// App.h: the frame loop. Each frame: clock, events, input snapshot, UI taps, then the scene's
// phases (start, per-frame, routines, tweens and animation players, late, destroys), then
// drawing: the scene listed, diffed with the last list, and both handed to the front end. A
// headless run steps the same loop on virtual time.
//
// The loop's one rule for sleeping: after a frame in which anything ran that a later Update
// could read (input arrived, a tween or animation stepped, a routine resumed, a message went
// out, a dialog or the UI-action queue moved, the hierarchy or the preference store changed,
// the picture changed), at least one more frame runs. Only after a frame with none of that,
// and with nothing animating or waiting frame by frame, may the loop sleep until input or
// the next wake-up. Components that poll state in Update never ask for frames themselves.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/DrawList.h"
#include "engine/FrontEnd.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class App {
public:
    // Services must already hold the platform services; the app adds its Input and Screen.
    App(Services& services, FrontEnd* frontEnd);
    ~App();

    Scene& scene() { return *scene_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }

    // Events that a script or a test feeds in as if the window had sent them.
    void Inject(InputEvent e) { injected_.push_back(e); }

    // One whole frame; it ends by committing what the frame wrote to the preference store.
    void Frame();
    // Runs frames until quit; with `frames` > 0, that many and no more. The windowed loop
    // sleeps while nothing animates, waits or is touched.
    void Run(int frames = 0, bool idleWhenPossible = false);
    void RequestQuit() { quit_ = true; }
    bool quitting() const { return quit_; }
    int64_t framesRun() const { return frames_; }

    // How the windowed loop goes on after the frame that ran last: at the frame rate, or
    // asleep until input or `wakeIn` seconds (negative: input alone). `settled`: nothing
    // waits at all, the picture stands. Headless runs paced like the window read this too.
    struct Idle {
        bool sleeps = false;
        double wakeIn = -1;
        bool settled = false;
    };
    // As the last frame left it, unless something has been noted since (a script command run
    // between frames starts a board or asks for an ad): then the next frame is due at once.
    Idle idle() const;

    // The scene drawn now, whole, and its pixels read back (8-bit RGBA, top row first); false
    // without a front end or when it has no pixels to read.
    bool Capture(int& width, int& height, std::vector<uint8_t>& rgba);
    // The picture brought up to date (only what changed is drawn) and written as a PNG from
    // the front end's own pixels; false when the front end keeps none or the file fails.
    bool WritePng(const std::string& file);
    const FrameDrawing& drawing() const { return drawing_; }

    // Called before every frame's scene phases (scripts hook in here).
    std::function<void(App&)> beforeFrame;

private:
    Services& services_;
    FrontEnd* frontEnd_;
    FrameDrawing drawing_;
    Input input_;
    Screen screen_;
    EventSystem events_;
    std::unique_ptr<Scene> scene_;
    std::vector<InputEvent> injected_;
    bool quit_ = false;
    bool paused_ = false;
    int64_t frames_ = 0;
    uint64_t prefsWrites_ = 0;
    Idle idle_;
};

}  // namespace engine
