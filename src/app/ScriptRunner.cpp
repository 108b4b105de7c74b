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

// Reads a script into lines and plays it as input, one frame at a time. Load checks the form of
// the built-in commands in advance; Next then executes lines until one has queued frames, injects
// the input of the first and lets the caller run it. A new line starts only when the queue is
// empty, so a command sees the result of the input before it. Script positions count y from the
// top and the engine counts it from the bottom, so pointer input is turned over on its way in.
InputEvent event(InputEvent::Type type, engine::Vec2 pos = {}) {
    InputEvent e{type, 0, pos, engine::Key::Other, true};
    return e;
}

bool toInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        // Requires the whole word to be a number, so "12a" fails. The limit of a thousand million
        // fits an int, and std::stol throws for anything it cannot read or hold.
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
        // std::stof accepts "nan" and "inf", which are no positions on a screen.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// The words of a name or a file, which may hold spaces, joined again.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) out += (i > 0 ? " " : "") + words[i];
    return out;
}

using Args = const std::vector<std::string>&;

// `count` numbers (any count from `count` up, in pairs, when `pairs`); pixels may have fractions.
engine::ScriptCommands::Check numbers(size_t count, bool pixels, bool pairs = false) {
    return [=](Args args, std::string&) {
        if (pairs ? args.size() < count || args.size() % 2 != 0 : args.size() != count) return false;
        for (const std::string& word : args) {
            int iv = 0;
            float fv = 0;
            if (pixels ? !toFloat(word, fv) : !toInt(word, iv)) return false;
        }
        return true;
    };
}

bool someWords(Args args, std::string&) { return !args.empty(); }

}  // namespace

ScriptRunner::ScriptRunner(Environment env) : env_(std::move(env)) {
    if (env_.commands) commands_ = *env_.commands;
    addBuiltIns();
}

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
        std::string why;
        if (!commands_.CheckLine(line.words, raw, why)) {
            error_ = "script line " + std::to_string(number) + ": " + why;
            lines_.clear();
            return false;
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
    // Press and release go into separate frames, so the game sees the pointer held down for one
    // frame.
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
    const std::string& name = line.words[0];
    const engine::ScriptCommands::Command* command = commands_.find(name);  // Load checked it is there
    const bool ok = command->run(*this, {line.words.begin() + 1, line.words.end()}, error);
    // A registered command acts on the game from outside a frame (starts a board, asks for an
    // ad), as a player's tap would: the loop must run the frame that follows it.
    if (ok && env_.commands && env_.commands->find(name)) env_.app.scene().noteActivity();
    return ok;
}

// The runner's own commands: input in window pixels or board cells, keys, waits, pacing and
// what a run writes. They go in the same table as the registered ones, checked the same way.
void ScriptRunner::addBuiltIns() {
    using Command = engine::ScriptCommands::Command;
    auto runner = [](engine::ScriptActions& a) -> ScriptRunner& { return static_cast<ScriptRunner&>(a); };
    auto num = [](Args args, size_t i) {
        int v = 0;
        toInt(args[i], v);
        return v;
    };
    auto pixels = [](Args args) {
        std::vector<float> v(args.size(), 0.0f);
        for (size_t i = 0; i < args.size(); ++i) toFloat(args[i], v[i]);
        return v;
    };
    auto add = [this](const char* name, Command command) { commands_.add(name, std::move(command)); };

    add("wait", {"wait N",
                 [](Args args, std::string&) {
                     int v = 0;
                     return args.size() == 1 && toInt(args[0], v) && v >= 0;
                 },
                 [=](engine::ScriptActions& a, Args args, std::string&) {
                     runner(a).waitFrames(num(args, 0));
                     return true;
                 }});
    add("tap", {"tap X Y", numbers(2, true), [=](engine::ScriptActions& a, Args args, std::string&) {
                    auto v = pixels(args);
                    runner(a).tapPixel({v[0], v[1]});
                    return true;
                }});
    add("tapcell", {"tapcell R C", numbers(2, false), [=](engine::ScriptActions& a, Args args, std::string& error) {
                        return runner(a).tapCell(num(args, 0), num(args, 1), error);
                    }});
    add("drag", {"drag R1 C1 R2 C2 [R C ...]", numbers(4, false, true),
                 [=](engine::ScriptActions& a, Args args, std::string& error) {
                     std::vector<std::pair<int, int>> cells;
                     for (size_t i = 0; i + 1 < args.size(); i += 2) cells.emplace_back(num(args, i), num(args, i + 1));
                     return runner(a).dragCells(cells, error);
                 }});
    add("swipe", {"swipe X1 Y1 X2 Y2", numbers(4, true), [=](engine::ScriptActions& a, Args args, std::string&) {
                      auto v = pixels(args);
                      runner(a).swipe({v[0], v[1]}, {v[2], v[3]});
                      return true;
                  }});
    add("wheel", {"wheel X Y NOTCHES", numbers(3, true), [=](engine::ScriptActions& a, Args args, std::string&) {
                      auto v = pixels(args);
                      ScriptRunner& r = runner(a);
                      InputEvent e = event(InputEvent::Type::Wheel, r.toEngine({v[0], v[1]}));
                      e.wheel = v[2];
                      r.frames_.push_back({{e}});
                      return true;
                  }});
    add("press", {"press NAME", someWords, [=](engine::ScriptActions& a, Args args, std::string& error) {
                      return runner(a).pressObject(joined(args), error);
                  }});
    add("key", {"key NAME",
                [](Args args, std::string&) {
                    engine::Key k;
                    return args.size() == 1 && engine::parseKey(args[0], k);
                },
                [=](engine::ScriptActions& a, Args args, std::string&) {
                    engine::Key k;
                    engine::parseKey(args[0], k);
                    runner(a).pressKey(k);
                    return true;
                }});
    add("pace", {"pace fixed|window",
                 [](Args args, std::string&) { return args.size() == 1 && (args[0] == "fixed" || args[0] == "window"); },
                 [=](engine::ScriptActions& a, Args args, std::string& error) {
                     if (runner(a).setPace(args[0] == "window" ? Pace::Window : Pace::Fixed)) return true;
                     error = "pace window needs a headless run or a window";
                     return false;
                 }});
    for (const char* name : {"screenshot", "dump"}) {
        const bool screenshot = std::string(name) == "screenshot";
        add(name, {screenshot ? "screenshot FILE" : "dump FILE", someWords,
                   [=](engine::ScriptActions& a, Args args, std::string& error) {
                       Environment& env = runner(a).env_;
                       auto& write = screenshot ? env.screenshot : env.dump;
                       if (!write) {
                           error = std::string(name) + " is not available in this run";
                           return false;
                       }
                       return write(joined(args), error);
                   }});
    }
}

// A finger's drag in pixels, a tenth of the way a frame.
void ScriptRunner::swipe(engine::Vec2 from, engine::Vec2 to) {
    engine::Vec2 a = toEngine(from), b = toEngine(to);
    frames_.push_back({{event(InputEvent::Type::PointerDown, a)}});
    for (int i = 1; i <= 10; ++i) {
        float t = static_cast<float>(i) / 10;
        frames_.push_back({{event(InputEvent::Type::PointerMove, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})}});
    }
    frames_.push_back({{event(InputEvent::Type::PointerUp, b)}});
}

// Through every cell named, in order: press on the first, release on the last, one move a
// frame and a cell at a time so the board sees every cell on the way.
bool ScriptRunner::dragCells(const std::vector<std::pair<int, int>>& cells, std::string& error) {
    engine::Scene& scene = env_.app.scene();
    engine::Vec2 px = env_.app.screen().size();
    std::vector<engine::Vec2> points;
    for (auto [r, c] : cells) {
        auto p = engine::ScriptCommands::cellPixel(scene, px, r, c, error);
        if (!p) return false;
        points.push_back(*p);
    }
    frames_.push_back({{event(InputEvent::Type::PointerDown, toEngine(points.front()))}});
    for (size_t k = 1; k < points.size(); ++k) {
        engine::Vec2 a = points[k - 1], b = points[k];
        int steps =
            std::max({std::abs(cells[k].first - cells[k - 1].first), std::abs(cells[k].second - cells[k - 1].second), 1});
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / steps;
            engine::Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            frames_.push_back({{event(InputEvent::Type::PointerMove, toEngine(p))}});
        }
    }
    frames_.push_back({{event(InputEvent::Type::PointerUp, toEngine(points.back()))}});
    return true;
}

// A tap at the centre of the button on the active object `name`, which is what a person would
// do: it must reach this button.
bool ScriptRunner::pressObject(const std::string& name, std::string& error) {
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
    engine::GameObject* hit = engine::UiLayout::HitTest(scene, c, px);
    if (!hit || engine::UiLayout::HandlerFor(hit) != handler) {
        error = "'" + name + "' cannot be tapped: " +
                (hit ? "'" + hit->name() + "' covers its centre" : std::string("nothing tappable at its centre"));
        return false;
    }
    tapPixel({c.x, px.y - c.y});
    return true;
}

}  // namespace app
