// ScreenSnapshot.cpp: walking the canvases and the board for the "screen" member.
#include "app/ScreenSnapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/App.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/ScriptCommands.h"
#include "engine/SnapshotRegistry.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "game/BoardView.h"
#include "game/GameControl.h"

namespace app {
namespace {

using nlohmann::json;

// Builds the snapshot member "screen", a JSON picture of what a player could see and press. Each
// build walks the enabled canvases for buttons and texts, then the board for its clues, cells and
// in-game controls, and adds the window, safe area and strips. Engine rectangles count y from the
// bottom, so they pass through topLeft before they are written; everything placed on screen is
// thus in window pixels from the top left corner. Objects are named by their full path from the
// root.
std::string pathOf(const engine::GameObject& o) {
    std::string p = o.name();
    for (const engine::GameObject* at = o.parent(); at; at = at->parent()) p = at->name() + "/" + p;
    return p;
}

// Written as x, y, width, height. In a window 960 high, a rectangle at y 100 and 50 high has its
// top edge at 960 - 150 = 810.
json topLeft(engine::Rect r, float windowHeight) { return {r.x, windowHeight - (r.y + r.h), r.w, r.h}; }

// Width and height of a text's lines as drawn (the front end's measures when it has them).
engine::Vec2 ink(const std::string& text, int fontPx, bool bold, engine::TextMetrics* metrics) {
    float w = 0;
    int lines = 0;
    // The exit is at the bottom of the loop, so the piece after the last newline is counted even
    // when empty: "a\n" is two lines, and empty text is one.
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        ++lines;
        if (!line.empty()) {
            float lw;
            if (metrics) {
                lw = metrics->LineSize(line, fontPx, bold).x;
            } else {
                size_t glyphs = 0;
                // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx
                // and are skipped.
                for (unsigned char ch : line) glyphs += (ch & 0xC0) != 0x80;
                // An estimate for runs without a front end to measure: 3 glyphs at 10 px give
                // 19.5, rounded up to 20.
                lw = std::ceil(0.65f * fontPx * static_cast<float>(glyphs));
            }
            w = std::max(w, lw);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float skip = metrics ? static_cast<float>(metrics->LineSkip(fontPx, bold)) : std::ceil(fontPx * 1.17f);
    return {w, skip * static_cast<float>(lines)};
}

json ui(engine::App& app, engine::TextMetrics* metrics) {
    engine::Scene& scene = app.scene();
    const engine::Vec2 px = app.screen().size();
    json buttons = json::array(), texts = json::array();
    for (engine::Canvas* canvas : engine::UiLayout::Canvases(scene)) {
        if (!canvas->enabled()) continue;
        const engine::Vec2 size = canvas->canvasSize(px);
        const engine::Rect area = canvas->pixelArea(px);
        // Window pixels per canvas unit: a canvas 1080 units wide on an area of 540 px gives 0.5.
        // A canvas without width falls back to 1 instead of dividing by zero.
        const float s = size.x > 0 ? area.w / size.x : 1;
        for (const engine::UiNode& n : engine::UiLayout::Collect(*canvas->gameObject(), px)) {
            if (n.alpha <= 0.01f) continue;
            const engine::Rect r{area.x + n.rect.x * s, area.y + n.rect.y * s, n.rect.w * s, n.rect.h * s};
            for (auto& comp : n.object->components()) {
                if (!comp->enabled()) continue;
                if (auto* h = dynamic_cast<engine::PointerClickHandler*>(comp.get())) {
                    if (!h->acceptsClicks() || !n.interactable || !n.blocksRaycasts) continue;
                    const engine::Vec2 c = r.center();
                    bool inside = c.x >= 0 && c.y >= 0 && c.x < px.x && c.y < px.y;
                    // Only the centre is tried, so a button covered at its edges still counts as
                    // reachable. Handlers are compared rather than objects, because the topmost
                    // object hit may be a different one whose clicks go to this handler.
                    engine::GameObject* hit = engine::UiLayout::HitTest(scene, c, px);
                    bool reaches = inside && hit && engine::UiLayout::HandlerFor(hit) == h;
                    json b{{"path", pathOf(*n.object)}, {"rect", topLeft(r, px.y)}, {"reachable", reaches}};
                    // Names the object the hit test found; the key is left out when it found none.
                    if (!reaches && hit) b["coveredBy"] = pathOf(*hit);
                    buttons.push_back(std::move(b));
                } else if (auto* t = engine::componentCast<engine::Text>(comp.get())) {
                    if (t->text.get().empty() || t->color.get().a <= 0.01f) continue;
                    // Font size after canvas scale and the object's own vertical scale: 40 * 0.5 *
                    // 1.2 gives 24. The absolute value keeps a flipped text's size positive.
                    int fontPx = static_cast<int>(
                        std::lround(t->fontSize * s * std::abs(n.object->localScale.get().y)));
                    // The clamp applies to the measuring only; the fontPx written below is the
                    // unclamped size.
                    engine::Vec2 drawn = ink(t->text, std::clamp(fontPx, 2, 400), t->bold, metrics);
                    texts.push_back({{"path", pathOf(*n.object)},
                                     {"text", t->text.get()},
                                     {"box", topLeft(r, px.y)},
                                     {"ink", {drawn.x, drawn.y}},
                                     {"fontPx", fontPx}});
                }
            }
        }
    }
    return {{"buttons", buttons}, {"texts", texts}};
}

// Adds to count and lowers smallest over the whole subtree, so the caller starts them at 0 and
// infinity. A size is characterSize times world scale times pixels per unit: 0.5 * 1 * 64 is 32
// px. An inactive object ends the walk for its children too.
void clueLabels(const engine::GameObject& o, float ppu, int& count, float& smallest) {
    if (!o.activeInHierarchy()) return;
    if (auto* tm = o.GetComponent<engine::TextMesh>(); tm && tm->enabled() && !tm->text.get().empty()) {
        ++count;
        smallest = std::min(smallest, tm->characterSize * std::abs(o.lossyScale().y) * ppu);
    }
    for (auto& c : o.children()) clueLabels(*c, ppu, count, smallest);
}

// Where each clue line is placed, in world units.
void clueSpots(const engine::GameObject& o, std::vector<engine::Vec3>& out) {
    // The same filter as clueLabels, so the places listed match the clues counted.
    if (!o.activeInHierarchy()) return;
    if (auto* tm = o.GetComponent<engine::TextMesh>(); tm && tm->enabled() && !tm->text.get().empty())
        out.push_back(o.position());
    for (auto& c : o.children()) clueSpots(*c, out);
}


// Gives null when there is no camera or no GameControl object, or when the view size is not
// positive, which would break the division for ppu.
json board(engine::App& app) {
    engine::Scene& scene = app.scene();
    const engine::Vec2 px = app.screen().size();
    auto* cam = scene.FindObjectOfType<engine::Camera>();
    engine::GameObject* gc = scene.Find("GameControl");
    if (!cam || !gc || cam->viewSize() <= 0) return nullptr;
    const engine::Rect v = cam->viewport(px);
    // viewSize is half the visible height in world units: a viewport 960 px high with viewSize 5
    // shows 10 units, so 96 px each.
    const float ppu = v.h / (2 * cam->viewSize());
    int count = 0;
    float smallest = std::numeric_limits<float>::infinity();
    clueLabels(*gc, ppu, count, smallest);
    json out{{"clues", count}, {"zoom", cam->zoom}, {"pan", {cam->pan.x, cam->pan.y}}, {"cellPx", ppu}};
    // With no clue shown, smallest is still infinity, which JSON has no number for.
    out["smallestCluePx"] = count > 0 ? json(smallest) : json(nullptr);
    out["viewport"] = topLeft(v, px.y);
    // The centres of the cells and the places of the clue lines that are drawn: inside the
    // camera's area where it keeps to one (the world is clipped to it), else in the window.
    const bool clipped = cam->area.w > 0 && cam->area.h > 0;
    const engine::Rect shown = clipped ? v : engine::Rect{0, 0, px.x, px.y};
    json drawn = json::array();
    // Takes world positions and keeps those whose projected point lies in the shown area; a cell
    // whose centre is outside is left out even if part of it shows.
    auto add = [&](engine::Vec3 world) {
        const engine::Vec2 p = cam->WorldToScreenPoint(world, px);
        if (shown.contains(p)) drawn.push_back({p.x, px.y - p.y});
    };
    // The row and column counts are used only once the board is built; before that, no cells are
    // listed.
    if (auto* control = gc->GetComponent<GameControl>(); control && control->boardBuilt()) {
        std::string ignored;
        for (int r = 0; r < control->rowIndex; ++r)
            for (int c = 0; c < control->colIndex; ++c)
                if (auto w = engine::ScriptCommands::cellWorldPosition(scene, r, c, ignored)) add(*w);
    }
    std::vector<engine::Vec3> clues;
    clueSpots(*gc, clues);
    for (const engine::Vec3& w : clues) add(w);
    out["drawn"] = std::move(drawn);
    json hud = json::array();
    // Without a BoardView on the camera's object the two zoom keys are absent and hud stays an
    // empty list.
    if (auto* view = cam->gameObject()->GetComponent<BoardView>()) {
        out["legibleZoom"] = view->legibleZoom();
        out["fitZoom"] = view->fitZoom();
        // The hud is active in the hierarchy here, so activeSelf is enough to tell whether a
        // direct child is.
        if (view->hud && view->hud->activeInHierarchy())
            for (auto& c : view->hud->children())
                if (c->activeSelf())
                    if (engine::Rect r = engine::UiLayout::Extent(*c, px); r.w > 0 && r.h > 0)
                        hud.push_back({{"path", pathOf(*c)}, {"rect", topLeft(r, px.y)}});
    }
    // The in-game screen's controls, each with what is shown below it.
    out["hud"] = std::move(hud);
    return out;
}

}  // namespace

// The work is done when the registry calls the function, not here. It holds app by reference and
// metrics as a plain pointer, so both must still exist at every build that includes this member;
// metrics may be null, and ink then estimates.
void registerScreenSnapshot(engine::SnapshotRegistry& snapshot, engine::App& app, engine::TextMetrics* metrics) {
    snapshot.add("screen", [&app, metrics] {
        const engine::Vec2 px = app.screen().size();
        json out = ui(app, metrics);
        out["window"] = {px.x, px.y};
        out["safeArea"] = topLeft(engine::SafeAreaOf(app.scene(), px), px.y);
        json strips = json::array();
        // Strips that are disabled or on inactive objects are not listed.
        for (const engine::Component* strip : app.scene().safeAreaStrips())
            if (strip->isActiveAndEnabled())
                strips.push_back(topLeft(engine::UiLayout::PixelRect(*strip->gameObject(), px), px.y));
        out["strips"] = strips;
        out["board"] = board(app);
        out["minCluePx"] = BoardView::kMinCluePixels;
        return out;
    });
}

}  // namespace app
