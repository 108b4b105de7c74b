// UiLayout.cpp: rectangle arithmetic and hit testing.
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// Places UI rectangles and finds what a tap hits. A rectangle is worked out from its parent's,
// starting at the canvas, then turned into canvas units and, where asked, window pixels. Hit
// testing walks the drawing-order list that Collect builds, but backwards, so the topmost graphic
// wins. EventSystem remembers the handler found at a press and clicks it only if the release finds
// the same one. The layout functions keep no state: they compute afresh from the scene and the
// window size.
struct Frame {
    UiTransform xf;  // this object's local units to canvas units
    Rect local;      // its own rectangle in local units (origin at the pivot)
};

// The child's frame from its parent's.
Frame childFrame(const Frame& parent, const GameObject& child) {
    const Vec2 amin = child.rect.anchorMin, amax = child.rect.anchorMax, pivot = child.rect.pivot,
               size = child.rect.sizeDelta;
    const Vec3 at = child.localPosition, scale = child.localScale;
    const Rect& pr = parent.local;
    float ax0 = pr.x + pr.w * amin.x, ax1 = pr.x + pr.w * amax.x;
    float ay0 = pr.y + pr.h * amin.y, ay1 = pr.y + pr.h * amax.y;
    // Anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
    // them. With a parent 1000 wide, anchors 0 and 1 and a sizeDelta of -40, w is 960.
    float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    Vec2 pivotPos{ax0 + (ax1 - ax0) * pivot.x + at.x, ay0 + (ay1 - ay0) * pivot.y + at.y};
    Frame f;
    f.xf.offset = parent.xf.apply(pivotPos);
    // Scale goes only into the transform, while the local rectangle stays unscaled, so the object
    // scales about its pivot and its children inherit the scale.
    f.xf.scale = {parent.xf.scale.x * scale.x, parent.xf.scale.y * scale.y};
    f.local = {-pivot.x * w, -pivot.y * h, w, h};
    return f;
}

// The root must carry a Canvas. Its own position, scale and anchors are not read: the canvas
// starts at (0, 0) with unit scale.
Frame canvasFrame(const GameObject& root, Vec2 px) {
    Frame f;
    Vec2 size = root.GetComponent<Canvas>()->canvasSize(px);
    f.local = {0, 0, size.x, size.y};
    return f;
}

Rect toCanvas(const Frame& f) {
    Vec2 a = f.xf.apply({f.local.x, f.local.y});
    Vec2 b = f.xf.apply({f.local.x + f.local.w, f.local.y + f.local.h});
    // A negative scale swaps the corners, so the smaller one becomes the origin and the size stays
    // positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void collect(const GameObject& obj, const Frame& f, float alpha, bool interactable, bool blocks, int depth,
             std::vector<UiNode>& out) {
    for (auto& ch : obj.children()) {
        if (!ch->activeSelf()) continue;
        Frame cf = childFrame(f, *ch);
        float a = alpha;
        bool inter = interactable, blk = blocks;
        // A disabled group has no effect. Alphas multiply down the tree, so 0.5 inside 0.5 gives
        // 0.25, while one false flag holds for the whole branch below.
        if (auto* g = ch->GetComponent<CanvasGroup>(); g && g->enabled()) {
            a *= g->alpha;
            inter = inter && g->interactable;
            blk = blk && g->blocksRaycasts;
        }
        out.push_back(UiNode{ch.get(), toCanvas(cf), a, inter, blk, depth + 1});
        collect(*ch, cf, a, inter, blk, depth + 1, out);
    }
}

}  // namespace

std::vector<UiNode> UiLayout::Collect(const GameObject& root, Vec2 px) {
    std::vector<UiNode> out;
    if (!root.GetComponent<Canvas>()) return out;
    Frame f = canvasFrame(root, px);
    out.push_back(UiNode{const_cast<GameObject*>(&root), f.local, 1.0f, true, true, 0});
    collect(root, f, 1.0f, true, true, 0, out);
    return out;
}

Rect UiLayout::CanvasRect(const GameObject& obj, Vec2 px) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &obj; o; o = o->parent()) chain.push_back(o);
    std::reverse(chain.begin(), chain.end());
    size_t start = chain.size();
    // Searching from the top picks the outermost canvas on the path.
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->GetComponent<Canvas>()) {
            start = i;
            break;
        }
    if (start == chain.size()) return {};
    Frame f = canvasFrame(*chain[start], px);
    for (size_t i = start + 1; i < chain.size(); ++i) f = childFrame(f, *chain[i]);
    return toCanvas(f);
}

// Recursive, so a child of no size still adds whatever its own children cover. Empty rectangles
// are left out of the union, as their corner would stretch it.
Rect UiLayout::Extent(const GameObject& o, Vec2 px) {
    Rect r = PixelRect(o, px);
    for (auto& c : o.children()) {
        if (!c->activeSelf()) continue;
        Rect e = Extent(*c, px);
        if (e.w <= 0 || e.h <= 0) continue;
        if (r.w <= 0 || r.h <= 0) {
            r = e;
            continue;
        }
        const float x0 = std::min(r.x, e.x), y0 = std::min(r.y, e.y);
        r = {x0, y0, std::max(r.x + r.w, e.x + e.w) - x0, std::max(r.y + r.h, e.y + e.h) - y0};
    }
    return r;
}

Rect UiLayout::PixelRect(const GameObject& obj, Vec2 px) {
    Rect c = CanvasRect(obj, px);
    const GameObject* root = &obj;
    while (root->parent() && !root->GetComponent<Canvas>()) root = root->parent();
    auto* canvas = root->GetComponent<Canvas>();
    if (!canvas) return {};
    Vec2 size = canvas->canvasSize(px);
    Rect area = canvas->pixelArea(px);
    // Pixels per canvas unit. The width ratio serves both axes because canvasSize divides both
    // sides by one scale: 1080 units across 540 pixels gives 0.5.
    float s = size.x > 0 ? area.w / size.x : 1;
    return {area.x + c.x * s, area.y + c.y * s, c.w * s, c.h * s};
}

std::vector<Canvas*> UiLayout::Canvases(const Scene& scene) {
    std::vector<Canvas*> out;
    for (auto& r : scene.roots())
        if (r->activeSelf())
            if (auto* c = r->GetComponent<Canvas>()) out.push_back(c);
    // Stable, so canvases of equal order keep their scene order and HitTest tries the later one
    // first.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

GameObject* UiLayout::HitTest(const Scene& scene, Vec2 pixel, Vec2 px) {
    auto canvases = Canvases(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const GameObject& root = *(*it)->gameObject();
        Vec2 size = (*it)->canvasSize(px);
        Rect area = (*it)->pixelArea(px);
        float s = area.w > 0 ? size.x / area.w : 1;
        Vec2 p{(pixel.x - area.x) * s, (pixel.y - area.y) * s};
        auto nodes = Collect(root, px);
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            // The interactable flag is not tested here: a graphic in a non-interactable group
            // still stops the tap from reaching what lies beneath.
            if (!n->blocksRaycasts || n->object == &root) continue;
            auto* g = n->object->GetComponent<Graphic>();
            if (!g || !g->enabled() || !g->raycastTarget) continue;
            if (n->rect.contains(p)) return n->object;
        }
    }
    return nullptr;
}

PointerClickHandler* UiLayout::HandlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        for (auto& c : o->components()) {
            // A disabled handler is passed over and the search goes on, first through the other
            // components and then upwards.
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerClickHandler*>(c.get())) return h;
        }
    }
    return nullptr;
}

bool EventSystem::Process(Scene& scene, const std::vector<std::pair<Vec2, bool>>& changes, Vec2 px) {
    bool landed = false;
    for (auto& [pos, down] : changes) {
        // Tested anew for each change, since a click handled earlier in the same call may have
        // altered the scene.
        GameObject* hit = UiLayout::HitTest(scene, pos, px);
        if (down) {
            pressed_ = hit;
            pressedHandler_ = hit ? UiLayout::HandlerFor(hit) : nullptr;
            pressOverUi_ = hit != nullptr;
            landed = landed || hit != nullptr;
        } else {
            PointerClickHandler* h = hit ? UiLayout::HandlerFor(hit) : nullptr;
            // The stored pointer is only compared with the handler just found, never called
            // through, so the click goes to an object that is in the scene now.
            PointerClickHandler* target = pressedHandler_;
            pressed_ = nullptr;
            pressedHandler_ = nullptr;
            if (h && h == target && h->acceptsClicks()) {
                // Interactivity of the groups above is checked at release time.
                bool interactable = true;
                for (GameObject* o = hit; o; o = o->parent())
                    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
                        interactable = false;
                if (interactable) {
                    auto* owner = dynamic_cast<Component*>(h);
                    ++clicks_;
                    scene.guarded(owner, "click", [h] { h->OnPointerClick(); });
                }
            }
        }
    }
    return landed;
}

}  // namespace engine
