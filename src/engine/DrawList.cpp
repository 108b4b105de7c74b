// DrawList.cpp: scene to draw list, and the damage between two lists.
//   1. world: graphics by sorting order, then hierarchy, through the camera
//   2. canvases: their nodes in layout order, with group alpha
//   3. diff: walk both lists, resynchronise after insertions and removals, merge rectangles
#include "engine/DrawList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"

namespace engine {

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
    if (degrees == 0) return r;
    float rad = degrees * 3.14159265f / 180.0f;
    float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    float w = static_cast<float>(r.w()), h = static_cast<float>(r.h());
    float bw = w * c + h * s, bh = w * s + h * c;
    float cx = r.x0 + w / 2, cy = r.y0 + h / 2;
    return {static_cast<int>(std::floor(cx - bw / 2)) - 1, static_cast<int>(std::floor(cy - bh / 2)) - 1,
            static_cast<int>(std::ceil(cx + bw / 2)) + 1, static_cast<int>(std::ceil(cy + bh / 2)) + 1};
}

class Builder {
public:
    Builder(TextMetrics* metrics, std::vector<DrawCommand>& out) : metrics_(metrics), out_(out) {}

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
        c.rawPixels = ri.texture.get();
        c.version = ri.version;
        add(std::move(c));
    }

    // One command per line; lines stack by the font's line skip inside `dst` by `align`.
    void text(const std::string& s, PixelRect dst, Rgba8 col, int px, bool bold, TextAnchor align) {
        if (s.empty() || px < 1 || col.a == 0) return;
        px = std::clamp(px, 2, 400);
        std::vector<std::string> lines;
        for (size_t start = 0;;) {
            size_t nl = s.find('\n', start);
            lines.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        int skip = lineSkip(px, bold);
        int total = skip * static_cast<int>(lines.size());
        int col3 = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
        int y = row == 0 ? dst.y0 : row == 1 ? dst.y0 + (dst.h() - total) / 2 : dst.y1 - total;
        for (std::string& line : lines) {
            if (!line.empty()) {
                Vec2 size = lineSize(line, px, bold);
                int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
                int x = col3 == 0 ? dst.x0 : col3 == 1 ? dst.x0 + (dst.w() - w) / 2 : dst.x1 - w;
                DrawCommand c;
                c.kind = DrawKind::Text;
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

    void add(DrawCommand c) {
        c.bounds = rotatedBounds(c.dst, c.angle);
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

void buildCanvases(const Scene& scene, Vec2 px, Builder& b) {
    for (Canvas* canvas : UiLayout::Canvases(scene)) {
        if (!canvas->enabled()) continue;
        const GameObject& root = *canvas->gameObject();
        Vec2 size = canvas->canvasSize(px);
        float s = size.x > 0 ? px.x / size.x : 1;
        for (const UiNode& n : UiLayout::Collect(root, px)) {
            if (n.alpha <= 0) continue;
            PixelRect dst = snap(n.rect.x * s, px.y - (n.rect.y + n.rect.h) * s, n.rect.w * s, n.rect.h * s);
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
                    if (col.a == 0 || !raw->texture) continue;
                    b.raw(*raw, dst, col, angle);
                } else if (auto* t = componentCast<Text>(comp.get())) {
                    int fpx = static_cast<int>(std::lround(t->fontSize * s * std::abs(n.object->localScale.y)));
                    b.text(t->text, dst, rgba(t->color, n.alpha), fpx, t->bold, t->alignment);
                }
            }
        }
    }
}

// Merges rectangles until none overlaps another; too many become their bounding box.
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
                if (rects[i].intersects(rects[j])) {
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

// The world's graphics by sorting order, then hierarchy, through the camera.
struct DrawListBuilder::Walk {
    struct Node {
        const GameObject* object;
        int parent;  // index into nodes, -1 for a root
    };
    // What a frame would otherwise ask each graphic for (its object, its class) is kept
    // with it: each of those questions is a cache line of its own, cold at every frame.
    struct Entry {
        const Graphic* graphic;
        int node;
        bool sprite;  // a SpriteRenderer, else a TextMesh
    };
    struct Item {
        int order;
        size_t seq;
        const Entry* entry;
        Vec3 position;  // world, as GameObject::position() gives it
        Vec3 scale;     // world, as GameObject::lossyScale() gives it
    };

    uint64_t version = 0;  // the scene's hierarchy version the walk was taken at (never reused)
    // Active world objects that hold a drawn graphic or lead to one, parents first.
    std::vector<Node> nodes;
    std::vector<Entry> entries;  // in walk order
    std::vector<Vec3> position, scale;
    std::vector<Item> items;

    void refresh(const Scene& s) {
        if (version == s.hierarchyVersion()) return;
        version = s.hierarchyVersion();
        nodes.clear();
        entries.clear();
        for (auto& root : s.roots()) collect(*root, -1);
    }

    void collect(const GameObject& obj, int parent) {
        if (!obj.activeSelf()) return;
        int node = static_cast<int>(nodes.size());
        nodes.push_back({&obj, parent});
        size_t first = entries.size();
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
        if (entries.size() == first) nodes.resize(static_cast<size_t>(node));  // nothing drawn below
    }

    // World transforms are worked out parents first, with the arithmetic of
    // GameObject::position() and lossyScale(), so the results are equal to the last bit.
    void place() {
        position.resize(nodes.size());
        scale.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            const GameObject& o = *nodes[i].object;
            int p = nodes[i].parent;
            if (p < 0) {
                position[i] = o.localPosition;
                scale[i] = o.localScale;
            } else {
                position[i] = position[static_cast<size_t>(p)] + o.localPosition.scaled(scale[static_cast<size_t>(p)]);
                scale[i] = scale[static_cast<size_t>(p)].scaled(o.localScale);
            }
        }
    }

    void build(const Scene& s, const Camera* cam, Vec2 px, Builder& b) {
        if (!cam || cam->orthographicSize <= 0) return;
        refresh(s);
        place();
        items.clear();
        for (size_t k = 0; k < entries.size(); ++k) {
            auto n = static_cast<size_t>(entries[k].node);
            items.push_back({entries[k].graphic->sortingOrder, k, &entries[k], position[n], scale[n]});
        }
        // Sequence numbers are unique: a plain sort keeps the walk's order among equal orders.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& c) {
            return std::tie(a.order, a.seq) < std::tie(c.order, c.seq);
        });
        float ppu = px.y / (2 * cam->orthographicSize);
        Vec3 cp = cam->gameObject()->position();
        auto toPx = [&](Vec3 w) { return Vec2{px.x / 2 + (w.x - cp.x) * ppu, px.y / 2 - (w.y - cp.y) * ppu}; };
        for (const Item& it : items) {
            const Entry& e = *it.entry;
            const GameObject& o = *nodes[static_cast<size_t>(e.node)].object;
            Vec3 sc = it.scale;
            Vec2 centre = toPx(it.position);
            float angle = -o.localRotationZ;
            if (e.sprite) {
                auto* sr = static_cast<const SpriteRenderer*>(e.graphic);
                float w = std::abs(sr->size.x * sc.x) * ppu, h = std::abs(sr->size.y * sc.y) * ppu;
                Rgba8 col = rgba(sr->color, 1);
                if (col.a == 0 || w <= 0 || h <= 0) continue;
                b.sprite(sr->sprite, snap(centre.x - w / 2, centre.y - h / 2, w, h), col, angle, 1, false);
            } else {
                auto* tm = static_cast<const TextMesh*>(e.graphic);
                int fpx = static_cast<int>(std::lround(tm->characterSize * std::abs(sc.y) * ppu));
                b.text(tm->text, snap(centre.x, centre.y, 0, 0), rgba(tm->color, 1), fpx, tm->bold, tm->alignment);
            }
        }
    }
};

DrawListBuilder::DrawListBuilder() : walk_(std::make_unique<Walk>()) {}
DrawListBuilder::~DrawListBuilder() = default;

void DrawListBuilder::Build(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out) {
    out.commands.clear();
    out.width = static_cast<int>(pixels.x);
    out.height = static_cast<int>(pixels.y);
    Color bg{0.96f, 0.95f, 0.92f, 1};
    const Camera* cam = scene.FindObjectOfType<Camera>();
    if (cam) bg = cam->backgroundColor;
    out.background = rgba(bg, 1);
    out.background.a = 255;
    Builder b(metrics, out.commands);
    walk_->build(scene, cam, pixels, b);
    buildCanvases(scene, pixels, b);
}

void BuildDrawList(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out) {
    DrawListBuilder().Build(scene, pixels, metrics, out);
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
        if (!found) {
            damage(a[i++]);
            damage(b[j++]);
        }
    }
    for (; i < a.size(); ++i) damage(a[i]);
    for (; j < b.size(); ++j) damage(b[j]);
    // Grow each rectangle over the commands that must be drawn whole, until none is cut.
    for (bool grew = true; grew;) {
        rects = merged(std::move(rects));
        grew = false;
        for (PixelRect& r : rects)
            for (const DrawCommand& c : b) {
                if (c.clipsExactly() || !c.bounds.intersects(r)) continue;
                PixelRect whole = c.bounds.intersect(screen);
                if (r.unite(whole) == r) continue;
                r = r.unite(whole);
                grew = true;
            }
    }
    d.rects = std::move(rects);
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
