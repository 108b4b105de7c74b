// ScriptRunner.cpp: parsing script lines and turning them into input frame by frame.
#include "app/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "platform/Http.h"
#include "platform/sim/SimClock.h"

namespace app {
namespace {

using engine::InputEvent;

InputEvent event(InputEvent::Type type, engine::Vec2 pos = {}) {
    InputEvent e{type, 0, pos, engine::Key::Other, true};
    return e;
}

bool toInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < -1000000000L || v > 1000000000L) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool toFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

struct Syntax {
    const char* name;
    int args;  // -1: one or more words (a name or a file, which may hold spaces); -2: pairs of numbers, at least two
    const char* usage;
};
constexpr Syntax kBuiltIn[] = {
    {"wait", 1, "wait N"},
    {"tap", 2, "tap X Y"},
    {"tapcell", 2, "tapcell R C"},
    {"drag", -2, "drag R1 C1 R2 C2 [R C ...]"},
    {"swipe", 4, "swipe X1 Y1 X2 Y2"},
    {"wheel", 3, "wheel X Y NOTCHES"},
    {"press", -1, "press NAME"},
    {"key", 1, "key NAME"},
    {"pace", 1, "pace fixed|window"},
    {"screenshot", -1, "screenshot FILE"},
    {"dump", -1, "dump FILE"},
};

std::string rest(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 1; i < words.size(); ++i) out += (i > 1 ? " " : "") + words[i];
    return out;
}

}  // namespace

bool ScriptRunner::Load(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        Line line{number, {}};
        for (std::string w; words >> w;) line.words.push_back(w);
        if (line.words.empty() || line.words[0][0] == '#') continue;
        for (const Syntax& s : kBuiltIn) {
            if (line.words[0] != s.name) continue;
            int n = static_cast<int>(line.words.size()) - 1;
            bool ok = s.args == -2 ? n >= 4 && n % 2 == 0 : s.args < 0 ? n >= 1 : n == s.args;
            for (int i = 1; ok && i <= n && (s.args > 0 || s.args == -2); ++i) {
                int iv;
                float fv;
                const bool pixels = line.words[0] == "tap" || line.words[0] == "swipe" || line.words[0] == "wheel";
                ok = pixels ? toFloat(line.words[i], fv)
                            : line.words[0] == "key" || line.words[0] == "pace" || toInt(line.words[i], iv);
            }
            if (ok && line.words[0] == "key") {
                engine::Key k;
                ok = engine::parseKey(line.words[1], k);
            }
            if (ok && line.words[0] == "pace") ok = line.words[1] == "fixed" || line.words[1] == "window";
            if (ok && line.words[0] == "wait") {
                int v = 0;
                ok = toInt(line.words[1], v) && v >= 0;
            }
            if (!ok) {
                error_ = "script line " + std::to_string(number) + ": expected '" + s.usage + "', got '" + raw + "'";
                return false;
            }
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

namespace {
// What a frame leaves to pending requests in window pacing: the real time a window's frame
// lasts. The answer ends the wait early, so a quick network costs nothing.
constexpr int kNetworkFrameMs = 16;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The longest a command waits for a condition (engine::waitSeconds).
constexpr double kLongestConditionWait = 120;
}  // namespace

bool ScriptRunner::setPace(Pace pace) {
    if (pace == Pace::Window && !env_.clock && !env_.sleep) return false;
    pace_ = pace;
    return true;
}

void ScriptRunner::giveNetworkItsFrame() {
    if (pace_ != Pace::Window) return;
    auto* http = env_.app.scene().services().find<platform::Http>();
    if (http && http->pending() > 0) http->Wait(kNetworkFrameMs);
}

ScriptRunner::Step ScriptRunner::Next() {
    for (;;) {
        while (frames_.empty()) {
            if (next_ >= lines_.size()) return Step::Done;
            const Line& line = lines_[next_++];
            currentLine_ = line.number;
            std::string err;
            if (!execute(line, err)) {
                error_ = "script line " + std::to_string(line.number) + ": " + err;
                return Step::Failed;
            }
        }
        Frames& front = frames_.front();
        if (front.wait && pace_ == Pace::Window && !env_.clock) {
            // A real window: the wait sleeps where the loop would, and the window's own input
            // (another program's clicks) wakes it.
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            if (front.until < 0) front.until = now + static_cast<double>(front.count) * kFrameSeconds;
            const double left = front.until - now;
            if (left <= 0) {
                frames_.pop_front();
                continue;
            }
            const engine::App::Idle& idle = env_.app.idle();
            if (env_.app.framesRun() > 0 && idle.sleeps)
                env_.sleep(idle.wakeIn < 0 ? left : std::min(idle.wakeIn, left), idle.settled);
            return Step::Frame;
        }
        if (front.wait && pace_ == Pace::Window) {
            platform::SimClock& clock = *env_.clock;
            // The wait covers the frames that begin before its end, as many as fixed stepping
            // runs while the game is busy throughout.
            if (front.until < 0)
                front.until = clock.nextFrameWallSeconds() + static_cast<double>(front.count) * kFrameSeconds;
            if (clock.nextFrameWallSeconds() >= front.until - 1e-9) {  // ran to its end, the game going on
                stalled_.clear();
                frames_.pop_front();
                continue;
            }
            const engine::App::Idle& idle = env_.app.idle();
            if (env_.app.framesRun() > 0 && idle.sleeps) {
                const double now = clock.wallSeconds();
                if (idle.wakeIn < 0 || now + idle.wakeIn >= front.until) {
                    // Nothing wakes the loop before the wait's end (the next scripted input,
                    // which comes then, is all a window would wake for): the game stands still.
                    clock.Sleep(front.until - now);
                    stalled_ = "wait " + std::to_string(front.count) + " (script line " + std::to_string(front.line) + ")";
                    stalledFrame_ = env_.app.framesRun();
                    stalledWake_ = idle.wakeIn;
                    frames_.pop_front();
                    continue;
                }
                clock.Sleep(idle.wakeIn);
            }
            giveNetworkItsFrame();
            return Step::Frame;
        }
        if (front.prepare) front.prepare(front.input);
        for (const InputEvent& e : front.input) env_.app.Inject(e);
        if (--front.count <= 0) {
            if (front.wait) stalled_.clear();
            frames_.pop_front();
        }
        giveNetworkItsFrame();
        return Step::Frame;
    }
}

bool ScriptRunner::stepFrame() {
    if (pace_ == Pace::Window && env_.clock) {
        auto* http = env_.app.scene().services().find<platform::Http>();
        const engine::App::Idle& idle = env_.app.idle();
        // With nothing to wake the loop (and no answer on its way) it has stalled; so it has
        // when the next wake-up (tomorrow's reminder) lies beyond what any script waits for.
        if (env_.app.framesRun() > 0 && idle.sleeps) {
            if ((idle.wakeIn < 0 || idle.wakeIn > kLongestConditionWait) && !(http && http->pending() > 0)) return false;
            if (idle.wakeIn > 0) env_.clock->Sleep(idle.wakeIn);
        }
        giveNetworkItsFrame();
    } else if (auto* http = env_.app.scene().services().find<platform::Http>(); http && http->pending() > 0) {
        http->Wait(kNetworkFrameMs);
    }
    if (env_.frame)
        env_.frame();
    else
        env_.app.Frame();
    return true;
}

engine::Vec2 ScriptRunner::toEngine(engine::Vec2 p) const { return {p.x, env_.app.screen().height - p.y}; }

void ScriptRunner::tapPixel(engine::Vec2 p) {
    engine::Vec2 e = toEngine(p);
    frames_.push_back({{event(InputEvent::Type::PointerDown, e)}});
    frames_.push_back({{event(InputEvent::Type::PointerUp, e)}});
}

// A person taps a cell where it is on screen when the finger comes down: on a zoomed board
// that is after dragging it into view.
bool ScriptRunner::tapCell(int row, int column, std::string& error) {
    auto p = engine::ScriptCommands::cellPixel(env_.app.scene(), env_.app.screen().size(), row, column, error);
    if (!p) return false;
    auto at = std::make_shared<engine::Vec2>(*p);
    Frames down{{event(InputEvent::Type::PointerDown, toEngine(*p))}};
    down.prepare = [this, row, column, at](std::vector<InputEvent>& input) {
        engine::Scene& scene = env_.app.scene();
        engine::Vec2 px = env_.app.screen().size();
        std::string ignored;
        auto world = engine::ScriptCommands::cellWorldPosition(scene, row, column, ignored);
        if (auto* cam = scene.FindObjectOfType<engine::Camera>(); cam && world) cam->BringIntoView(*world, px);
        if (auto q = engine::ScriptCommands::cellPixel(scene, px, row, column, ignored)) *at = *q;
        input = {event(InputEvent::Type::PointerDown, toEngine(*at))};
    };
    Frames up{{event(InputEvent::Type::PointerUp, toEngine(*p))}};
    up.prepare = [this, at](std::vector<InputEvent>& input) {
        input = {event(InputEvent::Type::PointerUp, toEngine(*at))};
    };
    frames_.push_back(std::move(down));
    frames_.push_back(std::move(up));
    return true;
}

void ScriptRunner::pressKey(engine::Key key) {
    InputEvent e = event(InputEvent::Type::KeyDown);
    e.key = key;
    // Pressed and released in one frame: a script's key is never left held.
    InputEvent up = e;
    up.type = InputEvent::Type::KeyUp;
    frames_.push_back({{e, up}});
}

void ScriptRunner::waitFrames(int frames) {
    if (frames > 0) frames_.push_back({{}, frames, true, currentLine_});
}

bool ScriptRunner::execute(const Line& line, std::string& error) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    auto num = [&](size_t i) {
        int v = 0;
        toInt(w[i], v);
        return v;
    };
    if (cmd == "wait") {
        waitFrames(num(1));
    } else if (cmd == "tap") {
        float x = 0, y = 0;
        toFloat(w[1], x);
        toFloat(w[2], y);
        tapPixel({x, y});
    } else if (cmd == "swipe" || cmd == "wheel") {
        float v[4] = {0, 0, 0, 0};
        for (size_t i = 1; i < w.size() && i <= 4; ++i) toFloat(w[i], v[i - 1]);
        engine::Vec2 a = toEngine({v[0], v[1]});
        if (cmd == "wheel") {
            InputEvent e = event(InputEvent::Type::Wheel, a);
            e.wheel = v[2];
            frames_.push_back({{e}});
        } else {
            // A finger's drag in pixels, a tenth of the way a frame.
            engine::Vec2 b = toEngine({v[2], v[3]});
            frames_.push_back({{event(InputEvent::Type::PointerDown, a)}});
            for (int i = 1; i <= 10; ++i) {
                float t = static_cast<float>(i) / 10;
                frames_.push_back({{event(InputEvent::Type::PointerMove, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})}});
            }
            frames_.push_back({{event(InputEvent::Type::PointerUp, b)}});
        }
    } else if (cmd == "tapcell") {
        return tapCell(num(1), num(2), error);
    } else if (cmd == "drag") {
        // Through every cell named, in order: press on the first, release on the last, one
        // move a frame and a cell at a time so the board sees every cell on the way.
        engine::Scene& scene = env_.app.scene();
        engine::Vec2 px = env_.app.screen().size();
        std::vector<std::pair<int, int>> cells;
        std::vector<engine::Vec2> points;
        for (size_t i = 1; i + 1 < w.size(); i += 2) {
            int r = num(static_cast<int>(i)), c = num(static_cast<int>(i + 1));
            auto p = engine::ScriptCommands::cellPixel(scene, px, r, c, error);
            if (!p) return false;
            cells.emplace_back(r, c);
            points.push_back(*p);
        }
        frames_.push_back({{event(InputEvent::Type::PointerDown, toEngine(points.front()))}});
        for (size_t k = 1; k < points.size(); ++k) {
            engine::Vec2 a = points[k - 1], b = points[k];
            int steps = std::max(
                {std::abs(cells[k].first - cells[k - 1].first), std::abs(cells[k].second - cells[k - 1].second), 1});
            for (int i = 1; i <= steps; ++i) {
                float t = static_cast<float>(i) / steps;
                engine::Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                frames_.push_back({{event(InputEvent::Type::PointerMove, toEngine(p))}});
            }
        }
        frames_.push_back({{event(InputEvent::Type::PointerUp, toEngine(points.back()))}});
    } else if (cmd == "press") {
        std::string name = rest(w);
        engine::Scene& scene = env_.app.scene();
        engine::GameObject* obj = scene.Find(name);
        if (!obj) {
            error = "no active object named '" + name + "'";
            return false;
        }
        engine::PointerClickHandler* handler = engine::UiLayout::HandlerFor(obj);
        if (!handler) {
            error = "'" + name + "' has no button to click";
            return false;
        }
        engine::Vec2 px = env_.app.screen().size();
        engine::Rect r = engine::UiLayout::PixelRect(*obj, px);
        if (r.w <= 0 || r.h <= 0) {
            error = "'" + name + "' is not on a canvas";
            return false;
        }
        engine::Vec2 c = r.center();
        if (c.x < 0 || c.y < 0 || c.x >= px.x || c.y >= px.y) {
            error = "'" + name + "' cannot be tapped: its centre lies outside the window";
            return false;
        }
        // A tap at the centre is what a person would do: it must reach this button.
        engine::GameObject* hit = engine::UiLayout::HitTest(scene, c, px);
        if (!hit || engine::UiLayout::HandlerFor(hit) != handler) {
            error = "'" + name + "' cannot be tapped: " +
                    (hit ? "'" + hit->name() + "' covers its centre" : std::string("nothing tappable at its centre"));
            return false;
        }
        tapPixel({c.x, px.y - c.y});
    } else if (cmd == "pace") {
        if (!setPace(w[1] == "window" ? Pace::Window : Pace::Fixed)) {
            error = "pace window needs a headless run or a window";
            return false;
        }
    } else if (cmd == "key") {
        engine::Key k;
        engine::parseKey(w[1], k);
        pressKey(k);
    } else if (cmd == "screenshot" || cmd == "dump") {
        auto& fn = cmd == "screenshot" ? env_.screenshot : env_.dump;
        if (!fn) {
            error = cmd + " is not available in this run";
            return false;
        }
        return fn(rest(w), error);
    } else if (const engine::ScriptCommands::Command* custom = env_.commands ? env_.commands->find(cmd) : nullptr) {
        // A registered command acts on the game from outside a frame (starts a board, asks for
        // an ad), as a player's tap would: the loop must run the frame that follows it.
        const bool ok = (*custom)(*this, {w.begin() + 1, w.end()}, error);
        if (ok) env_.app.scene().noteActivity();
        return ok;
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

}  // namespace app
