// DrawList.cpp: scene to draw list, and the damage between two lists.
//   1. world: graphics by sorting order, then hierarchy, through the camera
//   2. canvases: their nodes in layout order, with group alpha
//   3. diff: walk both lists, resynchronise after insertions and removals, merge rectangles
#include "engine/DrawList.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/FrontEnd.h"
#include "engine/GameObject.h"
#include "engine/Looks.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"

namespace engine {

// Turns a scene into draw commands in output pixels and works out which rectangles differ between
// two such lists. BuildDrawList sends everything through one Builder, world first and canvases
// after, so command order is paint order. Builder gives each command its bounds and drops those
// that cover nothing; DiffDrawLists relies on these bounds to know which pixels a changed command
// touched. The diff compares commands by value, collects damaged rectangles, then merges and grows
// them in turn until they are disjoint and cut no command that must be drawn whole.
PixelRect PixelRect::intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelRect{} : r;
}

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// std::lround without the library call (asked several times for every command of every
// frame): halves away from zero, exact for a float, since its sum with 0.5 is exact in double.
int roundToInt(float x) {
    double d = x;
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(-d + 0.5);
}

uint8_t byte(float v) { return static_cast<uint8_t>(roundToInt(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
Rgba8 rgba(Color c, float alpha) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)}; }

// Pixel edges are rounded, not sizes, so neighbouring rectangles tile without gaps.
PixelRect snap(float x, float y, float w, float h) {
    return {roundToInt(x), roundToInt(y), roundToInt(x + w), roundToInt(y + h)};
}

// The axis-aligned box a rectangle rotated about its centre covers, a pixel wider each side
// for the rotated edges' smoothing.
PixelRect rotatedBounds(const PixelRect& r, float degrees) {
    // Unrotated boxes get no extra pixel, so their bounds equal dst.
    if (degrees == 0) return r;
    float rad = degrees * 3.14159265f / 180.0f;
    float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    float w = static_cast<float>(r.w()), h = static_cast<float>(r.h());
    // A 100 x 20 box turned by 90 degrees has c near 0 and s near 1, so it covers about 20 x 100.
    float bw = w * c + h * s, bh = w * s + h * c;
    float cx = r.x0 + w / 2, cy = r.y0 + h / 2;
    return {static_cast<int>(std::floor(cx - bw / 2)) - 1, static_cast<int>(std::floor(cy - bh / 2)) - 1,
            static_cast<int>(std::ceil(cx + bw / 2)) + 1, static_cast<int>(std::ceil(cy + bh / 2)) + 1};
}

class Builder {
public:
    Builder(TextMetrics* metrics, std::vector<DrawCommand>& out, PixelRect clip = {})
        : metrics_(metrics), out_(out), clip_(clip) {}

    void sprite(const std::string& name, PixelRect dst, Rgba8 col, float angle, float fill, bool aspect) {
        DrawCommand c;
        c.dst = dst;
        c.color = col;
        c.angle = angle;
        c.fill = std::clamp(fill, 0.0f, 1.0f);
        c.preserveAspect = aspect;
        // Sorted out for every sprite of every frame: compared as views (lengths first).
        std::string_view n = name;
        bool rounded = n.substr(0, 7) == "rounded";
        if (n.empty() || n == "white") {
            c.kind = DrawKind::Fill;
        } else if (rounded || n == "circle") {
            float frac = 0.5f;
            if (rounded) {
                frac = 0.2f;
                if (n.size() > 8 && n[7] == ':') {
                    float v = 0;
                    auto [end, ec] = std::from_chars(n.data() + 8, n.data() + n.size(), v);
                    if (ec == std::errc() && end != n.data() + 8) frac = v;
                }
                frac = std::clamp(frac, 0.0f, 0.5f);
            }
            int r = static_cast<int>(std::floor(frac * static_cast<float>(std::min(dst.w(), dst.h()))));
            c.radius = std::min({r, dst.w() / 2, dst.h() / 2});
            c.kind = c.radius < 1 ? DrawKind::Fill : DrawKind::Shape;
            if (c.kind == DrawKind::Fill) c.radius = 0;
        } else {
            c.kind = DrawKind::Sprite;
            c.key = name;
        }
        add(std::move(c));
    }

    void raw(const RawImage& ri, PixelRect dst, Rgba8 col, float angle) {
        DrawCommand c;
        c.kind = DrawKind::Raw;
        c.dst = dst;
        c.color = col;
        c.angle = angle;
        c.raw = &ri;
        c.rawPixels = ri.texture.get().get();
        c.version = ri.version;
        add(std::move(c));
    }

    // One command per line; lines stack by the font's line skip inside `dst` by `align`.
    void text(const std::string& s, PixelRect dst, Rgba8 col, int px, bool bold, TextAnchor align) {
        if (s.empty() || px < 1 || col.a == 0) return;
        px = std::clamp(px, 2, 400);
        std::vector<std::string> lines;
        // A trailing line break yields an empty last line; it takes up height below but emits no
        // command.
        for (size_t start = 0;;) {
            size_t nl = s.find('\n', start);
            lines.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        int skip = lineSkip(px, bold);
        int total = skip * static_cast<int>(lines.size());
        // Relies on TextAnchor listing its values row by row, left to right: value 5 gives column
        // 2 and row 1, the right edge at mid height.
        int col3 = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
        int y = row == 0 ? dst.y0 : row == 1 ? dst.y0 + (dst.h() - total) / 2 : dst.y1 - total;
        for (std::string& line : lines) {
            if (!line.empty()) {
                Vec2 size = lineSize(line, px, bold);
                int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
                // World text passes a dst of zero size, a mere point: the line then starts at it,
                // is centred on it or ends at it.
                int x = col3 == 0 ? dst.x0 : col3 == 1 ? dst.x0 + (dst.w() - w) / 2 : dst.x1 - w;
                DrawCommand c;
                c.kind = DrawKind::Text;
                // Centres the line within its skip: a skip of 24 and a height of 20 move it down
                // by 2.
                int top = y + (skip - h) / 2;
                c.dst = {x, top, x + w, top + h};
                c.color = col;
                c.key = std::move(line);
                c.fontPx = px;
                c.bold = bold;
                add(std::move(c));
            }
            y += skip;
        }
    }

private:
    TextMetrics* metrics_;
    std::vector<DrawCommand>& out_;
    PixelRect clip_;

    void add(DrawCommand c) {
        c.bounds = rotatedBounds(c.dst, c.angle);
        if (!clip_.empty()) {
            c.clip = clip_;
            c.bounds = c.bounds.intersect(clip_);
        }
        if (c.bounds.empty()) return;
        out_.push_back(std::move(c));
    }
    int lineSkip(int px, bool bold) {
        return metrics_ ? metrics_->LineSkip(px, bold) : static_cast<int>(std::ceil(px * 1.17f));
    }
    Vec2 lineSize(const std::string& line, int px, bool bold) {
        if (metrics_) return metrics_->LineSize(line, px, bold);
        size_t glyphs = 0;
        for (unsigned char ch : line) glyphs += (ch & 0xC0) != 0x80;
        return {std::ceil(0.65f * px * static_cast<float>(glyphs)), std::ceil(px * 1.17f)};
    }
};

// Every canvas over the world; `seen` gets every object laid out, drawn or not.
// A root holding a canvas counts as seen whether it is shown or not: switching it on or off
// changes the list.
void buildCanvases(const Scene& scene, Vec2 px, Builder& b, std::unordered_set<const GameObject*>* seen) {
    if (seen)
        for (auto& root : scene.roots())
            if (root->GetComponent<Canvas>()) seen->insert(root.get());
    for (Canvas* canvas : UiLayout::Canvases(scene)) {
        if (!canvas->enabled()) continue;
        const GameObject& root = *canvas->gameObject();
        Vec2 size = canvas->canvasSize(px);
        Rect area = canvas->pixelArea(px);
        float s = size.x > 0 ? area.w / size.x : 1;
        for (const UiNode& n : UiLayout::Collect(root, px)) {
            if (seen) seen->insert(n.object);
            if (n.alpha <= 0) continue;
            PixelRect dst = snap(area.x + n.rect.x * s, px.y - (area.y + (n.rect.y + n.rect.h) * s), n.rect.w * s,
                                 n.rect.h * s);
            float angle = -n.object->localRotationZ;
            for (auto& comp : n.object->components()) {
                if (!(comp->kinds() & kKindGraphic) || !comp->enabled()) continue;
                if (auto* img = componentCast<Image>(comp.get())) {
                    Rgba8 col = rgba(img->color, n.alpha);
                    if (col.a == 0) continue;
                    float fill = img->type == Image::Type::Filled ? img->fillAmount : 1.0f;
                    b.sprite(img->sprite, dst, col, angle, fill, img->preserveAspect);
                } else if (auto* raw = componentCast<RawImage>(comp.get())) {
                    Rgba8 col = rgba(raw->color, n.alpha);
                    if (col.a == 0 || !raw->texture.get()) continue;
                    b.raw(*raw, dst, col, angle);
                } else if (auto* t = componentCast<Text>(comp.get())) {
                    int fpx = static_cast<int>(std::lround(t->fontSize * s * std::abs(n.object->localScale.get().y)));
                    b.text(t->text, dst, rgba(t->color, n.alpha), fpx, t->bold, t->alignment);
                }
            }
        }
    }
}

// Two rectangles are redrawn as one when their bounding box is little more than both: each
// rectangle costs a pass over the list and a request to the display of its own, and a row
// of cells changing together is one strip with thin gaps.
bool worthJoining(const PixelRect& a, const PixelRect& b) {
    return a.intersects(b) || a.unite(b).area() * 4 <= (a.area() + b.area()) * 5;
}

// Merges rectangles until none overlaps another or lies close beside it; too many become
// their bounding box.
std::vector<PixelRect> merged(std::vector<PixelRect> rects) {
    constexpr size_t kMaxRects = 32;  // past this, one pass over a bigger area is cheaper
    if (rects.size() > 4 * kMaxRects) {
        PixelRect all;
        for (auto& r : rects) all = all.unite(r);
        return {all};
    }
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < rects.size() && !changed; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (worthJoining(rects[i], rects[j])) {
                    rects[i] = rects[i].unite(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    changed = true;
                    break;
                }
    }
    if (rects.size() > kMaxRects) {
        PixelRect all;
        for (auto& r : rects) all = all.unite(r);
        rects = {all};
    }
    return rects;
}

}  // namespace

// The world's graphics by sorting order, then hierarchy, through the camera, kept from frame
// to frame: the walk until the journal of looks hands over "everything" (the hierarchy
// changed), each graphic's commands until it names its object or one above it.
struct DrawListBuilder::Walk {
    struct Node {
        const GameObject* object;
        int parent;                 // index into nodes, -1 for a root
        int end;                    // one past the last node below it (nodes are parents first)
        uint32_t entries, entriesEnd;  // the entries of it and everything below it
    };
    // What a frame would otherwise ask each graphic for (its object, its class, its order) is
    // kept with it: each of those questions is a cache line of its own, cold at every frame.
    struct Entry {
        const Graphic* graphic;
        int node;
        bool sprite;    // a SpriteRenderer, else a TextMesh
        int order = 0;  // the sorting order it was placed by
        uint32_t first = 0, count = 0;  // its commands
    };
    // The view the commands were worked out for.
    struct View {
        const Camera* camera = nullptr;
        Vec3 at;
        float size = 0;
        Vec2 pixels;
        Rect viewport;
        bool clipped = false;  // the camera keeps to an area of its own: clip to the viewport
        TextMetrics* metrics = nullptr;
        bool operator==(const View&) const = default;
    };

    uint64_t take = 0;  // the journal's take the commands follow
    bool listed = false;
    View view;
    // World objects that hold a drawn graphic or lead to one, parents first.
    std::vector<Node> nodes;
    std::vector<Entry> entries;  // in walk order
    std::unordered_map<const GameObject*, int> nodeOf;
    std::vector<uint32_t> drawOrder;  // entries by sorting order, then walk order
    std::vector<Vec3> position, scale;
    std::vector<DrawCommand> commands, spare;  // in draw order
    std::vector<char> stale;                   // by entry

    void walk(const Scene& s) {
        nodes.clear();
        entries.clear();
        nodeOf.clear();
        for (auto& root : s.roots()) collect(*root, -1);
        for (size_t i = 0; i < nodes.size(); ++i) nodeOf.emplace(nodes[i].object, static_cast<int>(i));
    }

    // Inactive objects are walked too, and drawn as nothing: switching one on or off is then
    // a change of looks, not of the walk.
    void collect(const GameObject& obj, int parent) {
        int node = static_cast<int>(nodes.size());
        auto first = static_cast<uint32_t>(entries.size());
        nodes.push_back({&obj, parent, 0, first, first});
        for (auto& c : obj.components()) {
            uint32_t kinds = c->kinds();
            if (kinds & kKindCanvas) {  // a canvas draws over the world, later
                entries.resize(first);
                nodes.resize(static_cast<size_t>(node));
                return;
            }
            if (!(kinds & (kKindSpriteRenderer | kKindTextMesh)) || !c->enabled()) continue;
            entries.push_back({static_cast<const Graphic*>(c.get()), node, (kinds & kKindSpriteRenderer) != 0});
        }
        for (auto& ch : obj.children()) collect(*ch, node);
        if (entries.size() == first) {  // nothing drawn below
            nodes.resize(static_cast<size_t>(node));
            return;
        }
        nodes[static_cast<size_t>(node)].end = static_cast<int>(nodes.size());
        nodes[static_cast<size_t>(node)].entriesEnd = static_cast<uint32_t>(entries.size());
    }

    // World transforms are worked out parents first, with the arithmetic of
    // GameObject::position() and lossyScale(), so the results are equal to the last bit.
    void place(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const GameObject& o = *nodes[i].object;
            int p = nodes[i].parent;
            if (p < 0) {
                position[i] = o.localPosition;
                scale[i] = o.localScale;
            } else {
                auto pi = static_cast<size_t>(p);
                position[i] = position[pi] + o.localPosition.get().scaled(scale[pi]);
                scale[i] = scale[pi].scaled(o.localScale);
            }
        }
    }

    void sortEntries() {
        drawOrder.resize(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            entries[k].order = entries[k].graphic->sortingOrder;
            drawOrder[k] = static_cast<uint32_t>(k);
        }
        // Indices are unique: a plain sort keeps the walk's order among equal orders.
        std::sort(drawOrder.begin(), drawOrder.end(), [this](uint32_t a, uint32_t b) {
            return std::tie(entries[a].order, a) < std::tie(entries[b].order, b);
        });
    }

    // The commands of one graphic, appended to `out`.
    void list(const Entry& e, std::vector<DrawCommand>& out) const {
        const Rect& v = view.viewport;
        PixelRect clip;
        if (view.clipped) {
            clip = snap(v.x, view.pixels.y - (v.y + v.h), v.w, v.h);
            if (clip.empty()) return;
        }
        Builder b(view.metrics, out, clip);
        auto n = static_cast<size_t>(e.node);
        const GameObject& o = *nodes[n].object;
        if (!o.activeInHierarchy()) return;
        Vec3 sc = scale[n];
        float ppu = v.h / (2 * view.size);
        // The viewport's centre in output pixels (origin top-left).
        Vec2 mid{v.x + v.w / 2, view.pixels.y - (v.y + v.h / 2)};
        Vec2 centre{mid.x + (position[n].x - view.at.x) * ppu, mid.y - (position[n].y - view.at.y) * ppu};
        float angle = -o.localRotationZ;
        if (e.sprite) {
            auto* sr = static_cast<const SpriteRenderer*>(e.graphic);
            Vec2 size = sr->size;
            float w = std::abs(size.x * sc.x) * ppu, h = std::abs(size.y * sc.y) * ppu;
            Rgba8 col = rgba(sr->color, 1);
            if (col.a == 0 || w <= 0 || h <= 0) return;
            b.sprite(sr->sprite, snap(centre.x - w / 2, centre.y - h / 2, w, h), col, angle, 1, false);
        } else {
            auto* tm = static_cast<const TextMesh*>(e.graphic);
            int fpx = static_cast<int>(std::lround(tm->characterSize * std::abs(sc.y) * ppu));
            b.text(tm->text, snap(centre.x, centre.y, 0, 0), rgba(tm->color, 1), fpx, tm->bold, tm->alignment);
        }
    }

    void listAll() {
        commands.clear();
        for (uint32_t k : drawOrder) {
            Entry& e = entries[k];
            e.first = static_cast<uint32_t>(commands.size());
            list(e, commands);
            e.count = static_cast<uint32_t>(commands.size()) - e.first;
        }
    }

    // Lists again the entries marked stale, in place where each keeps its number of commands.
    void listStale() {
        bool resized = false;
        for (uint32_t k : drawOrder) {
            if (!stale[k]) continue;
            Entry& e = entries[k];
            spare.clear();
            list(e, spare);
            if (spare.size() != e.count) {
                resized = true;
                break;
            }
            std::move(spare.begin(), spare.end(), commands.begin() + e.first);
        }
        if (!resized) return;
        spare.clear();
        for (uint32_t k : drawOrder) {
            Entry& e = entries[k];
            auto first = static_cast<uint32_t>(spare.size());
            if (stale[k])
                list(e, spare);
            else
                spare.insert(spare.end(), commands.begin() + e.first, commands.begin() + e.first + e.count);
            e.first = first;
            e.count = static_cast<uint32_t>(spare.size()) - first;
        }
        commands.swap(spare);
    }

    // Brings the commands up to date with the journal: false when everything must be read.
    bool follow(const LookJournal::Taken& taken) {
        if (taken.everything) return false;
        if (taken.objects->empty()) return true;
        stale.assign(entries.size(), 0);
        bool any = false;
        for (const GameObject* o : *taken.objects) {
            auto it = nodeOf.find(o);
            if (it == nodeOf.end()) continue;  // not drawn here (inactive, on a canvas, nothing below)
            const Node& n = nodes[static_cast<size_t>(it->second)];
            place(static_cast<size_t>(it->second), static_cast<size_t>(n.end));
            for (uint32_t k = n.entries; k < n.entriesEnd; ++k) {
                if (entries[k].graphic->sortingOrder != entries[k].order) return false;
                stale[k] = 1;
            }
            any = true;
        }
        if (any) listStale();
        return true;
    }

    // What changed since the last list: `followed` when the journal tells it all (no other
    // builder took it since), and what it tells. `once`: a list made alone, which leaves the
    // journal to the kept builders.
    struct Changes {
        bool followed = false;
        LookJournal::Taken taken;
    };
    Changes changes(bool once) {
        Changes c;
        if (once) return c;
        LookJournal& journal = LookJournal::here();
        c.followed = take == journal.lastTake();
        c.taken = journal.take();
        take = c.taken.take;
        return c;
    }

    void build(const Scene& s, const Camera* cam, Vec2 px, TextMetrics* metrics, const Changes& changed,
               std::vector<DrawCommand>& out) {
        // What the walk holds may be gone: objects made, destroyed or moved since.
        const bool unknown = !changed.followed || changed.taken.everything || !listed;
        const LookJournal::Taken& taken = changed.taken;
        if (!cam || cam->viewSize() <= 0) {
            listed = false;
            return;
        }
        View now{cam, cam->viewCentre(), cam->viewSize(), px, cam->viewport(px), cam->area.w > 0 && cam->area.h > 0,
                 metrics};
        if (unknown || !(now == view) || !follow(taken)) {
            view = now;
            if (unknown) walk(s);
            position.resize(nodes.size());
            scale.resize(nodes.size());
            place(0, nodes.size());
            sortEntries();
            listAll();
            listed = true;
        }
        out.insert(out.end(), commands.begin(), commands.end());
    }

    // The canvases are laid out again when the journal names any object on them.
    std::vector<DrawCommand> canvasCommands;
    std::unordered_set<const GameObject*> canvasObjects;
    bool canvasesListed = false;
    Vec2 canvasPixels;
    Rect canvasSafeArea;
    TextMetrics* canvasMetrics = nullptr;

    void canvases(const Scene& s, Vec2 px, TextMetrics* metrics, const Changes& changed,
                  std::vector<DrawCommand>& out) {
        Rect safe = SafeAreaOf(s, px);
        bool kept = changed.followed && canvasesListed && px == canvasPixels && safe == canvasSafeArea &&
                    metrics == canvasMetrics && !changed.taken.everything;
        if (kept)
            for (const GameObject* o : *changed.taken.objects)
                if (canvasObjects.count(o)) {
                    kept = false;
                    break;
                }
        if (!kept) {
            canvasCommands.clear();
            canvasObjects.clear();
            Builder b(metrics, canvasCommands);
            buildCanvases(s, px, b, &canvasObjects);
            canvasesListed = true;
            canvasPixels = px;
            canvasSafeArea = safe;
            canvasMetrics = metrics;
        }
        out.insert(out.end(), canvasCommands.begin(), canvasCommands.end());
    }
};

DrawListBuilder::DrawListBuilder() : walk_(std::make_unique<Walk>()) {}
DrawListBuilder::~DrawListBuilder() = default;

namespace {

DrawingCheck checkFromEnvironment() {
    const char* v = std::getenv("NONOGRAM_CHECK_DRAWING");
    std::string_view level = v ? v : "";
#ifdef NDEBUG
    DrawingCheck none = DrawingCheck::Off;
#else
    DrawingCheck none = DrawingCheck::Lists;
#endif
    if (level.empty()) return none;
    if (level == "0" || level == "off") return DrawingCheck::Off;
    if (level == "pixels") return DrawingCheck::Pixels;
    return DrawingCheck::Lists;
}

DrawingCheck& checkLevel() {
    static DrawingCheck level = checkFromEnvironment();
    return level;
}

std::string describe(const DrawCommand& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "kind %d at %d,%d-%d,%d colour %d,%d,%d,%d \"", static_cast<int>(c.kind), c.dst.x0,
                  c.dst.y0, c.dst.x1, c.dst.y1, c.color.r, c.color.g, c.color.b, c.color.a);
    return buf + c.key.substr(0, 40) + "\"";
}

[[noreturn]] void failCheck(const std::string& what) {
    std::fprintf(stderr, "drawing check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

DrawingCheck drawingCheck() { return checkLevel(); }
void setDrawingCheck(DrawingCheck level) { checkLevel() = level; }

void DrawListBuilder::Build(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out) {
    build(scene, pixels, metrics, out, false);
    if (drawingCheck() == DrawingCheck::Off) return;
    DrawList fresh;
    BuildDrawList(scene, pixels, metrics, fresh);
    if (fresh.commands == out.commands && fresh.background == out.background) return;
    size_t i = 0;
    while (i < fresh.commands.size() && i < out.commands.size() && fresh.commands[i] == out.commands[i]) ++i;
    std::string what = "the kept draw list differs from a fresh walk at command " + std::to_string(i) + " of " +
                       std::to_string(fresh.commands.size()) + " (kept " + std::to_string(out.commands.size()) + ")";
    if (i < fresh.commands.size()) what += "; fresh: " + describe(fresh.commands[i]);
    if (i < out.commands.size()) what += "; kept: " + describe(out.commands[i]);
    failCheck(what);
}

FrameDrawing::~FrameDrawing() {
    if (compared_ > 0)
        std::fprintf(stderr, "drawing check: %lld partial redraws equal whole ones\n", compared_);
}

const Damage& FrameDrawing::Update(const Scene& scene, Vec2 pixels, TextMetrics* metrics) {
    builder_.Build(scene, pixels, metrics, next_);
    if (hasLast_) {
        damage_ = DiffDrawLists(last_, next_);
    } else {
        damage_ = Damage{};
        damage_.full = true;
    }
    std::swap(last_, next_);
    hasLast_ = true;
    return damage_;
}

bool FrameDrawing::Render(const Scene& scene, FrontEnd& frontEnd) {
    Update(scene, frontEnd.WindowPixels(), frontEnd.textMetrics());
    bool changed = frontEnd.Draw(last_, damage_);
    if (changed && !damage_.full && !damage_.none() && drawingCheck() == DrawingCheck::Pixels)
        comparePixels(frontEnd);
    return changed;
}

// What the partial redraw left against a whole redraw of the same list. The whole redraw
// leaves the same pixels when they agree, so the picture is as it was.
void FrameDrawing::comparePixels(FrontEnd& frontEnd) {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    std::vector<uint8_t> partial, whole;
    if (!frontEnd.ReadPixels(pw, ph, partial) || !frontEnd.Capture(last_, ww, wh, whole)) return;
    if (pw != ww || ph != wh) failCheck("the picture changed size during a whole redraw");
    for (size_t i = 0; i + 3 < partial.size() && i + 3 < whole.size(); i += 4) {
        if (std::equal(&partial[i], &partial[i] + 4, &whole[i])) continue;
        int x = static_cast<int>(i / 4) % pw, y = static_cast<int>(i / 4) / pw;
        char buf[96];
        std::snprintf(buf, sizeof buf, "a partial redraw differs from a whole redraw at pixel %d,%d (damage:", x, y);
        std::string what = buf;
        for (const PixelRect& r : damage_.rects) {
            std::snprintf(buf, sizeof buf, " %d,%d-%d,%d", r.x0, r.y0, r.x1, r.y1);
            what.append(buf);
        }
        failCheck(what.append(")"));
    }
    ++compared_;
}

bool FrameDrawing::Capture(const Scene& scene, FrontEnd& frontEnd, int& width, int& height,
                           std::vector<uint8_t>& rgba) {
    Update(scene, frontEnd.WindowPixels(), frontEnd.textMetrics());
    return frontEnd.Capture(last_, width, height, rgba);
}

void DrawListBuilder::build(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out, bool once) {
    out.commands.clear();
    out.width = static_cast<int>(pixels.x);
    out.height = static_cast<int>(pixels.y);
    Color bg{0.96f, 0.95f, 0.92f, 1};
    const Camera* cam = scene.FindObjectOfType<Camera>();
    if (cam) bg = cam->backgroundColor;
    out.background = rgba(bg, 1);
    out.background.a = 255;
    Walk::Changes changed = walk_->changes(once);
    walk_->build(scene, cam, pixels, metrics, changed, out.commands);
    walk_->canvases(scene, pixels, metrics, changed, out.commands);
}

void BuildDrawList(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out) {
    DrawListBuilder().build(scene, pixels, metrics, out, true);
}

Damage DiffDrawLists(const DrawList& before, const DrawList& after) {
    Damage d;
    if (before.width != after.width || before.height != after.height || !(before.background == after.background)) {
        d.full = true;
        return d;
    }
    const auto& a = before.commands;
    const auto& b = after.commands;
    PixelRect screen{0, 0, after.width, after.height};
    std::vector<PixelRect> rects;
    auto damage = [&](const DrawCommand& c) {
        // Parts outside the output need no redraw, and a command wholly outside adds nothing.
        PixelRect r = c.bounds.intersect(screen);
        if (!r.empty()) rects.push_back(r);
    };
    // Matching commands keep their pixels; a run of commands that has no match in the other
    // list (inserted, removed or changed) damages its bounds in both pictures. After a
    // mismatch, the nearest pair of equal commands within a small window resynchronises.
    constexpr size_t kWindow = 24;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            ++i, ++j;
            continue;
        }
        bool found = false;
        // Tries the smallest total of skipped commands first, da from the old list and db from the
        // new. With X Y Z before and X N Y Z after, Y meets N; step 1 with da 0 and db 1 finds Y
        // again, so only N is damaged.
        for (size_t step = 1; step <= 2 * kWindow && !found; ++step) {
            for (size_t da = 0; da <= step; ++da) {
                size_t db = step - da;
                if (da > kWindow || db > kWindow || i + da >= a.size() || j + db >= b.size()) continue;
                if (a[i + da] == b[j + db]) {
                    for (size_t k = 0; k < da; ++k) damage(a[i + k]);
                    for (size_t k = 0; k < db; ++k) damage(b[j + k]);
                    i += da, j += db;
                    found = true;
                    break;
                }
            }
        }
        // With no match in the window, one command from each list is damaged and passed, so the
        // walk still moves forward.
        if (!found) {
            damage(a[i++]);
            damage(b[j++]);
        }
    }
    // What is left in the old list was removed, and what is left in the new list was added.
    for (; i < a.size(); ++i) damage(a[i]);
    for (; j < b.size(); ++j) damage(b[j]);
    // Grow each rectangle over the commands that must be drawn whole, until none is cut.
    for (bool grew = true; grew;) {
        // Growing can make rectangles overlap again, so every round merges first. The loop ends
        // after a round without growth, which leaves the merged rectangles disjoint.
        rects = merged(std::move(rects));
        grew = false;
        for (PixelRect& r : rects)
            for (const DrawCommand& c : b) {
                // The new list alone is checked, since its commands are the ones that will be
                // redrawn.
                if (c.clipsExactly() || !c.bounds.intersects(r)) continue;
                PixelRect whole = c.bounds.intersect(screen);
                // A command already inside the rectangle must not count as growth, or the loop
                // would never end.
                if (r.unite(whole) == r) continue;
                r = r.unite(whole);
                grew = true;
            }
    }
    d.rects = std::move(rects);
    // The rectangles are disjoint by now, so adding their areas counts no pixel twice; on 1000 x
    // 1000 a sum above 500,000 means a full redraw.
    long long area = 0;
    for (auto& r : d.rects) area += r.area();
    // Most of the picture changes while full-screen things animate: one whole pass then.
    if (area * 2 > screen.area()) {
        d.full = true;
        d.rects.clear();
    }
    return d;
}

}  // namespace engine
