// App.cpp: the frame loop.
#include "engine/App.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"

namespace engine {

// Owns the scene and steps it frame by frame. The constructor puts Input and Screen into the
// services before it creates the scene, so they can be found from the start. Frame merges window
// and injected events, updates pause state, input and UI taps, and only then runs the scene, saves
// preferences and draws. Run repeats Frame and decides between frames whether to sleep or to keep
// pace.
App::App(Services& services, FrontEnd* frontEnd) : services_(services), frontEnd_(frontEnd) {
    services_.provide<Input>(&input_);
    services_.provide<Screen>(&screen_);
    if (frontEnd_) {
        Vec2 px = frontEnd_->WindowPixels();
        screen_.width = px.x;
        screen_.height = px.y;
    }
    scene_ = std::make_unique<Scene>(services_);
    scene_->makeCurrent();
}

App::~App() { scene_.reset(); }

void App::Frame() {
    services_.get<platform::Clock>().beginFrame();
    std::vector<InputEvent> events;
    if (frontEnd_) {
        frontEnd_->PollEvents(events);
        Vec2 px = frontEnd_->WindowPixels();
        screen_.width = px.x;
        screen_.height = px.y;
    }
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::Pause && !paused_) {
            paused_ = true;
            scene_->ApplicationPause(true);
        } else if (e.type == InputEvent::Type::Resume && paused_) {
            paused_ = false;
            scene_->ApplicationPause(false);
        } else if (e.type == InputEvent::Type::Quit) {
            quit_ = true;
        }
    }
    input_.BeginFrame(events);
    if (beforeFrame) beforeFrame(*this);
    std::vector<std::pair<Vec2, bool>> changes;
    for (auto& c : input_.pointerChanges()) changes.emplace_back(c.position, c.down);
    const uint64_t clicks = events_.clicks();
    events_.Process(*scene_, changes, screen_.size());
    input_.SetPressOverUi(events_.pressOverUi());
    scene_->Frame();
    // What this frame saved is durable before the next one starts: one commit per frame.
    bool wrote = false;
    if (auto* prefs = services_.find<platform::PreferenceStore>()) {
        wrote = prefs->writes() != prefsWrites_;
        prefsWrites_ = prefs->writes();
        prefs->Save();
    }
    const bool drawn = frontEnd_ && drawing_.Render(*scene_, *frontEnd_);
    ++frames_;

    // Input arrived that something took: a click handed to a button, a key, the window's own
    // events. Clicks run before the frame's updates and the board reads its touches in its
    // own Update, so what they set is read in this very frame; the frame after is for what
    // its handlers set going. A press or release that reached nothing (the margin under the
    // board) and a pointer moving with nothing pressed leave nothing to read, and what a
    // touch changes on the board shows in the picture, which asks for its own next frame.
    bool touched = events_.clicks() != clicks ||
                   std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
                       return e.type != InputEvent::Type::PointerMove && e.type != InputEvent::Type::PointerDown &&
                              e.type != InputEvent::Type::PointerUp;
                   });
    bool active = touched || wrote || scene_->needsFrames() || input_.wantsNextFrame() ||
                  !injected_.empty() || drawn;
    idle_.sleeps = !active;
    idle_.wakeIn = active ? -1 : scene_->secondsUntilWake();
    idle_.settled = !active && !scene_->busy();
}

bool App::Capture(int& width, int& height, std::vector<uint8_t>& rgba) {
    return frontEnd_ && drawing_.Capture(*scene_, *frontEnd_, width, height, rgba);
}

bool App::WritePng(const std::string& file) {
    if (!frontEnd_) return false;
    drawing_.Render(*scene_, *frontEnd_);
    return frontEnd_->WritePng(file);
}

App::Idle App::idle() const {
    if (idle_.sleeps && scene_->needsFrames()) return Idle{};
    return idle_;
}

void App::Run(int frames, bool idleWhenPossible) {
    while (!quit_ && (frames <= 0 || frames_ < frames)) {
        Frame();
        if (!frontEnd_ || quit_) continue;
        if (const Idle now = idle(); idleWhenPossible && now.sleeps)
            frontEnd_->WaitForEvents(now.wakeIn, now.settled);
        else if (!input_.eventsWaiting())  // a release held back for its press comes at once
            frontEnd_->PaceFrame();
    }
}

}  // namespace engine
