// ScriptRunner.cpp: parsing script lines and turning them into input frame by frame.
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"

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
    {"press", -1, "press NAME"},
    {"key", 1, "key NAME"},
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
                ok = line.words[0] == "tap" ? toFloat(line.words[i], fv)
                                            : line.words[0] == "key" || toInt(line.words[i], iv);
            }
            if (ok && line.words[0] == "key") {
                engine::Key k;
                ok = engine::parseKey(line.words[1], k);
            }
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

ScriptRunner::Step ScriptRunner::Next() {
    while (frames_.empty()) {
        if (next_ >= lines_.size()) return Step::Done;
        const Line& line = lines_[next_++];
        std::string err;
        if (!execute(line, err)) {
            error_ = "script line " + std::to_string(line.number) + ": " + err;
            return Step::Failed;
        }
    }
    Frames& front = frames_.front();
    for (const InputEvent& e : front.input) env_.app.Inject(e);
    if (--front.count <= 0) frames_.pop_front();
    return Step::Frame;
}

engine::Vec2 ScriptRunner::toEngine(engine::Vec2 p) const { return {p.x, env_.app.screen().height - p.y}; }

void ScriptRunner::tapPixel(engine::Vec2 p) {
    engine::Vec2 e = toEngine(p);
    frames_.push_back({{event(InputEvent::Type::PointerDown, e)}});
    frames_.push_back({{event(InputEvent::Type::PointerUp, e)}});
}

bool ScriptRunner::tapCell(int row, int column, std::string& error) {
    auto p = engine::ScriptCommands::cellPixel(env_.app.scene(), env_.app.screen().size(), row, column, error);
    if (!p) return false;
    tapPixel(*p);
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
    if (frames > 0) frames_.push_back({{}, frames});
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
        // A tap at the centre is what a person would do: it must reach this button.
        engine::GameObject* hit = engine::UiLayout::HitTest(scene, c, px);
        if (!hit || engine::UiLayout::HandlerFor(hit) != handler) {
            error = "'" + name + "' cannot be tapped: " +
                    (hit ? "'" + hit->name() + "' covers its centre" : std::string("nothing tappable at its centre"));
            return false;
        }
        tapPixel({c.x, px.y - c.y});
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
        return (*custom)(*this, {w.begin() + 1, w.end()}, error);
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

}  // namespace app
