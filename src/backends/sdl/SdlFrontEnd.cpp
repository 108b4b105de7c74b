// SdlFrontEnd.cpp: SDL window, renderer and event translation.
#include "backends/sdl/SdlFrontEnd.h"

#include <SDL.h>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/X11Present.h"

namespace platform {

struct SdlFrontEnd::State {
    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawer;
    std::unique_ptr<X11Present> x11;  // damaged rectangles to an X display, when on one
    bool software = true;             // the renderer draws into pixels that stay between frames
    bool forceRedraw = true;
    bool lastDrawn = false;
    engine::Damage lastDamage;
    std::vector<SDL_Event> waited;               // taken off the queue by idle waits, not yet handled
    bool shownFirst = false, idledOnce = false;  // logged once each: start-up timings read them
    bool pointerDown = false;
    Uint8 pressButton = 0;  // the mouse button the held press began with
    std::vector<SDL_FingerID> fingers;  // index = pointer id
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameStart;  // when the frame's events were read
    std::thread prefault;  // brings in the window's pixel pages while the scene loads

    // A new window's pixels are pages nobody has touched yet: the first picture would take
    // each one's fault in turn (a third of it at 3840 by 2160). They are asked for at once, on
    // a thread of its own, while the scene loads; the pixels are left as they are. Joined
    // before the first frame reads its events, whose handling may replace the pixels.
    void startPrefault() {
        SDL_Surface* px = window ? SDL_GetWindowSurface(window) : nullptr;
        if (!px || !px->pixels || px->h <= 0 || px->pitch <= 0) return;
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const uintptr_t from = reinterpret_cast<uintptr_t>(px->pixels);
        const uintptr_t to = from + static_cast<uintptr_t>(px->pitch) * static_cast<uintptr_t>(px->h);
        // Whole pages inside the pixels only: the ones they share at either end are left.
        const uintptr_t start = (from + page - 1) & ~(page - 1), end = to & ~(page - 1);
        if (end <= start) return;
        prefault = std::thread([start, end] {
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);  // a kernel without it: no matter
        });
    }
    void endPrefault() {
        if (prefault.joinable()) prefault.join();
    }

    engine::Vec2 pixels() const {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }
    // Window points (top-left origin) to output pixels (bottom-left origin).
    engine::Vec2 fromPoints(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        engine::Vec2 px = pixels();
        float sx = px.x / std::max(ww, 1), sy = px.y / std::max(wh, 1);
        return {x * sx, px.y - y * sy};
    }
};

namespace {

engine::InputEvent event(engine::InputEvent::Type type, int id = 0, engine::Vec2 pos = {}) {
    return engine::InputEvent{type, id, pos, engine::Key::Other, true};
}

bool mapKey(SDL_Keycode k, engine::Key& out) {
    switch (k) {
        case SDLK_SPACE: out = engine::Key::Space; return true;
        case SDLK_a: out = engine::Key::A; return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = engine::Key::Escape; return true;
        case SDLK_RETURN: out = engine::Key::Return; return true;
        case SDLK_BACKSPACE: out = engine::Key::Backspace; return true;
        case SDLK_UP: out = engine::Key::Up; return true;
        case SDLK_DOWN: out = engine::Key::Down; return true;
        case SDLK_LEFT: out = engine::Key::Left; return true;
        case SDLK_RIGHT: out = engine::Key::Right; return true;
        case SDLK_x: out = engine::Key::X; return true;
        case SDLK_TAB: out = engine::Key::Tab; return true;
        case SDLK_KP_ENTER: out = engine::Key::Return; return true;
        default: return false;
    }
}

// An idle window blocks in SDL's event wait with no timer, which a termination signal does
// not end (the wait resumes after it). The signals are taken by a thread of their own that
// turns them into a quit event, which wakes the wait.
void quitOnTerminationSignals() {
    static bool started = false;
    if (started) return;
    started = true;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread([set] {
        int sig = 0;
        while (sigwait(&set, &sig) == 0) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }).detach();
}

bool gpuRenderNodePresent() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}


// The game's icon on the window (title bar, task switcher); a package without it only loses
// the picture.
void setWindowIcon(SDL_Window* window, const platform::Resources& resources) {
    constexpr const char* kIcon = "icons/nonogram-64.png";
    auto bytes = resources.LoadBytes(kIcon);
    std::string error;
    auto icon = bytes ? platform::Image::decodeRgba8(*bytes, &error) : std::nullopt;
    if (!icon) {
        Log::warning(std::string("window icon ") + kIcon + " not loaded" + (error.empty() ? "" : ": " + error));
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                              icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

bool wantsHardwareRenderer(const std::string& setting, bool& known) {
    known = true;
    if (setting == "software") return false;
    if (setting == "hardware") return true;
    if (setting == "auto" || setting.empty()) return gpuRenderNodePresent();
    known = false;
    return false;
}

SdlFrontEnd::SdlFrontEnd(const SdlFrontEndOptions& o) : s_(std::make_unique<State>()) {
    if (!o.resources) throw std::runtime_error("front end needs the resources");
    FontFiles fonts;
    std::string fontError;
    if (!FontFiles::Find(o.assetsDir, fonts, fontError)) throw std::runtime_error(fontError);
    s_->headless = o.headless;
    if (o.headless) {
        // The dummy driver always renders in software: real pixels without a display or GPU.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        bool known = true;
        s_->software = !wantsHardwareRenderer(o.renderer, known);
        if (!known) Log::warning("renderer '" + o.renderer + "' is not auto, software or hardware (using auto)");
        if (s_->software) {
            // The window's own pixels, sent to the display as they are: no GL behind them.
            SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        } else {
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        }
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // X already grabs the pointer for the window a press began in; SDL's own capture adds a
    // grab and a synchronous round trip to the display on every press and release.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (!o.headless) quitOnTerminationSignals();
    // Without X or Wayland SDL falls back to drivers that show nothing: a window nobody can
    // see would run until killed. A driver the user named is taken as meant.
    const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!o.headless && !driverNamed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        throw std::runtime_error("no display (use --headless)");
    // The X input method SDL opens parses the locale's whole compose table (thousands of
    // lines, a tenth of the time to the first picture) for the text input this game never
    // reads; its keys are no compose keys. An empty table is asked for while the video starts
    // and the variable is cleared again, so nothing started later inherits it. One the user
    // set is left alone.
    const bool quietCompose = !o.headless && std::getenv("XCOMPOSEFILE") == nullptr;
    if (quietCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int videoRc = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (quietCompose) unsetenv("XCOMPOSEFILE");
    if (videoRc != 0) throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    if (!o.headless && !driverNamed) {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw std::runtime_error("no display (use --headless)");
        }
    }
    // The accelerated renderers draw through OpenGL: asking for it now spares SDL re-creating
    // the window when the renderer comes. The window stays unmapped until its first picture is
    // drawn (see present): the player never sees it blank while the scene loads.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (!s_->software) flags |= SDL_WINDOW_OPENGL;
    int w = std::clamp(o.width, 1, 16384), h = std::clamp(o.height, 1, 16384);
    s_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s_->window) {
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("window cannot be opened: " + err);
    }
    SDL_SetWindowMinimumSize(s_->window, 1, 1);
    if (!o.headless) setWindowIcon(s_->window, *o.resources);
    if (!s_->software)
        s_->renderer = SDL_CreateRenderer(s_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s_->renderer) {
        s_->software = true;
        s_->renderer = SDL_CreateRenderer(s_->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s_->renderer) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(s_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("renderer cannot be created: " + err);
    }
    try {
        s_->drawer = std::make_unique<SdlRenderer>(s_->renderer, *o.resources, fonts);
    } catch (...) {
        SDL_DestroyRenderer(s_->renderer);
        SDL_DestroyWindow(s_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    if (s_->software && !o.headless) s_->x11 = X11Present::For(s_->window);
    if (s_->software) s_->startPrefault();
}

SdlFrontEnd::~SdlFrontEnd() {
    s_->endPrefault();
    s_->drawer.reset();
    s_->x11.reset();
    if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
    if (s_->window) SDL_DestroyWindow(s_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

engine::Vec2 SdlFrontEnd::WindowPixels() const { return s_->pixels(); }

void SdlFrontEnd::PollEvents(std::vector<engine::InputEvent>& out) {
    using T = engine::InputEvent::Type;
    SDL_Event e;
    // What idle waits took off the queue comes first.
    std::vector<SDL_Event> waited = std::move(s_->waited);
    s_->waited.clear();
    size_t next = 0;
    s_->endPrefault();
    if (!s_->shownFirst) s_->frameStart = std::chrono::steady_clock::now();
    // One pump a frame: SDL_PollEvent asks the window system again for every event it hands
    // out, and a pointer drag brings several a frame. What arrives meanwhile waits a frame.
    // On X, none at all while the display has sent nothing: a pump costs several calls into
    // the system even then, on every frame of an animation. What SDL queued itself (a quit
    // from a signal, its window events) is read below either way.
    if (!s_->x11 || s_->x11->EventsWaiting()) SDL_PumpEvents();
    while (next < waited.size() || SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (next < waited.size()) e = waited[next++];
        switch (e.type) {
            case SDL_QUIT: out.push_back(event(T::Quit)); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: out.push_back(event(T::Pause)); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        out.push_back(event(T::Resume));
                        s_->forceRedraw = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: s_->forceRedraw = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                // One press at a time: a second button during a press is not a new stroke.
                const Uint8 b = e.button.button;
                if (e.button.which == SDL_TOUCH_MOUSEID || s_->pointerDown) break;
                if (b != SDL_BUTTON_LEFT && b != SDL_BUTTON_RIGHT) break;
                s_->pointerDown = true;
                s_->pressButton = b;
                engine::InputEvent ev = event(T::PointerDown, 0, s_->fromPoints(e.button.x, e.button.y));
                ev.crosses = b == SDL_BUTTON_RIGHT || (SDL_GetModState() & KMOD_SHIFT) != 0;
                out.push_back(ev);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                out.push_back(event(T::PointerMove, 0, s_->fromPoints(e.motion.x, e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || !s_->pointerDown || e.button.button != s_->pressButton)
                    break;
                s_->pointerDown = false;
                out.push_back(event(T::PointerUp, 0, s_->fromPoints(e.button.x, e.button.y)));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                engine::InputEvent ev = event(T::Wheel, 0, s_->fromPoints(static_cast<float>(mx), static_cast<float>(my)));
                ev.wheel = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                out.push_back(ev);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto& f = s_->fingers;
                auto it = std::find(f.begin(), f.end(), e.tfinger.fingerId);
                if (it == f.end()) {
                    if (e.type != SDL_FINGERDOWN) break;
                    it = std::find(f.begin(), f.end(), SDL_FingerID(-1));
                    if (it == f.end())
                        it = f.insert(f.end(), e.tfinger.fingerId);
                    else
                        *it = e.tfinger.fingerId;
                }
                int id = static_cast<int>(it - f.begin());
                int ww = 1, wh = 1;
                SDL_GetWindowSize(s_->window, &ww, &wh);
                engine::Vec2 p = s_->fromPoints(e.tfinger.x * ww, e.tfinger.y * wh);
                T type = e.type == SDL_FINGERDOWN ? T::PointerDown
                         : e.type == SDL_FINGERUP ? T::PointerUp
                                                  : T::PointerMove;
                engine::InputEvent ev = event(type, id, p);
                ev.fromMouse = false;
                out.push_back(ev);
                if (e.type == SDL_FINGERUP) *it = SDL_FingerID(-1);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                engine::Key k;
                if (!mapKey(e.key.keysym.sym, k)) break;
                // A held arrow moves the board's cursor on by the system's key repeat; a held
                // marking key marks once.
                const bool arrow =
                    k == engine::Key::Up || k == engine::Key::Down || k == engine::Key::Left || k == engine::Key::Right;
                if (e.type == SDL_KEYDOWN && e.key.repeat && !arrow) break;
                engine::InputEvent ev = event(e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp);
                ev.key = k;
                out.push_back(ev);
                break;
            }
            default: break;
        }
    }
}

bool SdlFrontEnd::Draw(const engine::DrawList& list, const engine::Damage& damage) {
    present(list, damage);
    if (afterFrame) afterFrame();
    return s_->lastDrawn;
}

void SdlFrontEnd::present(const engine::DrawList& list, const engine::Damage& damage) {
    // Accelerated renderers leave the back buffer undefined after a present: whole frames.
    engine::Damage drawn = damage;
    if (s_->forceRedraw || (!s_->software && !damage.none())) {
        drawn.full = true;
        drawn.rects.clear();
    }
    s_->forceRedraw = false;
    s_->drawer->Draw(list, drawn);
    s_->lastDamage = std::move(drawn);
    s_->lastDrawn = !s_->lastDamage.none();
    if (!s_->lastDrawn) return;
    bool showing = !s_->shownFirst && !s_->headless;
    if (showing) {
        // Mapped now, with the picture already drawn: SDL waits for the display to map it, and
        // the whole picture goes out at once just after.
        s_->shownFirst = true;
        SDL_ShowWindow(s_->window);
    }
    if (showing || !s_->software || s_->lastDamage.full || s_->headless) {
        SDL_RenderPresent(s_->renderer);
        if (showing) {
            // The frame's own time, from reading its events to the picture sent: what the
            // yardstick reports as the first frame after launch.
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s_->frameStart).count();
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", ms);
            Log::info("window: first picture (" + rendererName() + " renderer, first frame " + text + " ms)");
        }
        return;
    }
    // The software renderer draws into the window's pixels: send only what changed.
    SDL_RenderFlush(s_->renderer);
    std::vector<SDL_Rect> rects;
    for (const engine::PixelRect& r : s_->lastDamage.rects) rects.push_back({r.x0, r.y0, r.w(), r.h()});
    if (s_->x11 && s_->x11->Send(SDL_GetWindowSurface(s_->window), rects)) return;
    if (SDL_UpdateWindowSurfaceRects(s_->window, rects.data(), static_cast<int>(rects.size())) != 0)
        SDL_RenderPresent(s_->renderer);
}

engine::TextMetrics* SdlFrontEnd::textMetrics() const { return s_->drawer ? s_->drawer->textMetrics() : nullptr; }

bool SdlFrontEnd::Capture(const engine::DrawList& list, int& width, int& height, std::vector<uint8_t>& rgba) {
    // Drawn afresh: after a present, accelerated renderers leave the back buffer undefined.
    engine::Damage all;
    all.full = true;
    s_->drawer->Draw(list, all);
    bool ok = readTarget(width, height, rgba);
    SDL_RenderPresent(s_->renderer);
    return ok;
}

bool SdlFrontEnd::WritePng(const std::string& file) {
    // An accelerated renderer's back buffer is undefined after a present: nothing kept to write.
    if (!s_->software) return false;
    SDL_RenderFlush(s_->renderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s_->renderer, &w, &h);
    if (w <= 0 || h <= 0) return false;
    return writePngRows(file, w, h, [&](int y, uint8_t* row) {
        SDL_Rect line{0, y, w, 1};
        return SDL_RenderReadPixels(s_->renderer, &line, SDL_PIXELFORMAT_RGBA32, row, w * 4) == 0;
    });
}

bool SdlFrontEnd::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    // An accelerated renderer's back buffer is undefined after a present: nothing to read.
    return s_->software && readTarget(width, height, rgba);
}

bool SdlFrontEnd::readTarget(int& width, int& height, std::vector<uint8_t>& rgba) {
    SDL_GetRendererOutputSize(s_->renderer, &width, &height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return SDL_RenderReadPixels(s_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

namespace {
// A mouse moving with no button down: on a touch screen there is no such thing, and nothing in
// the game follows it, so it is kept for the next frame instead of waking one.
bool hovering(const SDL_Event& e) {
    return e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID && e.motion.state == 0;
}
}  // namespace

void SdlFrontEnd::WaitForEvents(double maxSeconds, bool settled) {
    if (s_->headless) return;
    if (!s_->waited.empty() && !hovering(s_->waited.back())) return;
    if (settled && !s_->idledOnce) {
        s_->idledOnce = true;
        Log::info("window: picture settled");
    }
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(std::min(maxSeconds, 86400.0)));
    for (;;) {
        SDL_Event e;
        int got = 0;
        if (maxSeconds < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            double left = std::chrono::duration<double>(until - Clock::now()).count();
            if (left <= 0) break;
            got = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(left * 1000)));
        }
        if (got != 1) break;
        bool hover = hovering(e);
        if (hover && !s_->waited.empty() && hovering(s_->waited.back()))
            s_->waited.back() = e;  // only where the pointer ended up matters
        else
            s_->waited.push_back(e);
        if (!hover) break;
    }
    s_->lastFrame = Clock::now();
}

void SdlFrontEnd::PaceFrame() {
    if (s_->headless) return;
    auto now = std::chrono::steady_clock::now();
    // A hardware renderer's present waited for the display already; the software renderer
    // ignores vsync, and a frame that presented nothing did not wait: the cap is ours.
    if (!s_->software && s_->lastDrawn) {
        s_->lastFrame = now;
        return;
    }
    auto next = s_->lastFrame + std::chrono::microseconds(16667);
    if (next > now) std::this_thread::sleep_until(next);
    s_->lastFrame = std::max(next, now);
}

void SdlFrontEnd::Resize(int width, int height) {
    s_->endPrefault();
    SDL_SetWindowSize(s_->window, std::clamp(width, 1, 16384), std::clamp(height, 1, 16384));
    s_->forceRedraw = true;
}

void SdlFrontEnd::Minimise() { SDL_MinimizeWindow(s_->window); }

void SdlFrontEnd::RequestQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool SdlFrontEnd::lastFrameDrawn() const { return s_->lastDrawn; }
const engine::Damage& SdlFrontEnd::lastDamage() const { return s_->lastDamage; }

std::string SdlFrontEnd::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s_->renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

}  // namespace platform
