// Widgets.cpp: widget settings, taps, toggles, grid placement and camera conversions.
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"

namespace engine {

// Reads widget settings from a layout, reacts to clicks, places grid cells and converts between
// window pixels, canvas units and world units. The Deserialize methods call their base first and
// mostly pass a field's current value as the default for its key. The camera, and a canvas that is
// not fullWindow, take their drawing area from SafeAreaOf, which trims the window by the strips
// registered with the scene. The two camera conversions share the same viewport and view centre,
// so panning affects both alike.
bool parseTextAnchor(const std::string& name, TextAnchor& out) {
    static const std::pair<const char*, TextAnchor> kNames[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    for (auto& [n, a] : kNames)
        if (name == n) {
            out = a;
            return true;
        }
    // The output is untouched when the name is unknown; matching is exact, including case.
    return false;
}

void Graphic::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    color = r.getColor("color", color);
    // Read after the colour, so a separate alpha overrides the one inside it. The change is made
    // on a copy and assigned back whole because the field is wrapped in Watched.
    if (r.has("alpha")) {
        Color c = color;
        c.a = r.getFloat("alpha", c.a);
        color = c;
    }
    raycastTarget = r.getBool("raycastTarget", raycastTarget);
    sortingOrder = r.getInt("sortingOrder", sortingOrder);
}

void Image::Deserialize(LayoutReader& r) {
    Graphic::Deserialize(r);
    sprite = r.getString("sprite", sprite);
    // Only "Filled" changes the type; another value leaves it as it was and raises no error.
    if (r.getString("imageType", "Simple") == "Filled") type = Type::Filled;
    fillAmount = r.getFloat("fillAmount", fillAmount);
    preserveAspect = r.getBool("preserveAspect", preserveAspect);
}

void SpriteRenderer::Deserialize(LayoutReader& r) {
    Graphic::Deserialize(r);
    sprite = r.getString("sprite", sprite);
    size = r.getVec2("size", size);
}

void RawImage::Deserialize(LayoutReader& r) { Graphic::Deserialize(r); }

static TextAnchor readAnchor(LayoutReader& r, TextAnchor def) {
    // A missing key keeps the caller's default, whereas an unknown name is reported as a layout
    // error.
    if (!r.has("alignment")) return def;
    TextAnchor a;
    if (!parseTextAnchor(r.getString("alignment"), a)) r.fail("unknown alignment '" + r.getString("alignment") + "'");
    return a;
}

void Text::Deserialize(LayoutReader& r) {
    Graphic::Deserialize(r);
    // Read a second time with a default of false, overriding what Graphic just stored: text lets
    // taps through to what is behind it unless the layout asks otherwise.
    raycastTarget = r.getBool("raycastTarget", false);
    text = r.getString("text", text);
    fontSize = r.getInt("fontSize", fontSize);
    bold = r.getBool("bold", bold);
    alignment = readAnchor(r, alignment);
}

void TextMesh::Deserialize(LayoutReader& r) {
    Graphic::Deserialize(r);
    raycastTarget = r.getBool("raycastTarget", false);
    text = r.getString("text", text);
    characterSize = r.getFloat("characterSize", characterSize);
    bold = r.getBool("bold", bold);
    alignment = readAnchor(r, alignment);
}

void Canvas::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    referenceResolution = r.getVec2("referenceResolution", referenceResolution);
    matchWidthOrHeight = r.getFloat("matchWidthOrHeight", matchWidthOrHeight);
    if (r.has("screenMatchMode")) {
        std::string mode = r.getString("screenMatchMode");
        // Checked before use, as the comparison below would quietly take a misspelt mode for
        // "MatchWidthOrHeight".
        if (mode != "Expand" && mode != "MatchWidthOrHeight")
            r.fail("'screenMatchMode' must be \"Expand\" or \"MatchWidthOrHeight\"");
        expand = mode == "Expand";
    }
    sortingOrder = r.getInt("sortingOrder", sortingOrder);
    fullWindow = r.getBool("fullWindow", fullWindow);
}

// A canvas with no game object has no scene to ask for strips, so it also gets the whole window.
Rect Canvas::pixelArea(Vec2 px) const {
    if (fullWindow || !gameObject()) return {0, 0, px.x, px.y};
    return SafeAreaOf(gameObject()->scene(), px);
}

Vec2 Canvas::canvasSize(Vec2 window) const {
    const Vec2 ref = referenceResolution;
    // An empty window or area yields the reference size, which avoids dividing by zero or taking
    // the logarithm of zero below.
    if (window.x <= 0 || window.y <= 0) return ref;
    const Rect area = pixelArea(window);
    const Vec2 px{area.w, area.h};
    if (px.x <= 0 || px.y <= 0) return ref;
    // The smaller ratio is used, so the canvas is never smaller than the reference on either axis.
    // With a reference of 1080 x 1920 and an area of 1536 x 2048, the scale is 1.0667 and the
    // canvas 1440 x 1920.
    if (expand && ref.x > 0 && ref.y > 0) {
        float scale = std::min(px.x / ref.x, px.y / ref.y);
        return {px.x / scale, px.y / scale};
    }
    // Logarithmic blend of the width and height ratios: the same rule as common UI scalers.
    float lw = std::log2(px.x / ref.x);
    float lh = std::log2(px.y / ref.y);
    // A match of 0 follows the width alone and 1 the height alone. Ratios of 2 and 0.5 at a match
    // of 0.5 have logarithms 1 and -1, which blend to 0 and give a scale of 1; a plain average
    // would give 1.25.
    float scale = std::pow(2.0f, lerp(lw, lh, matchWidthOrHeight));
    return {px.x / scale, px.y / scale};
}

// Only enabled strips are registered. Both disabling and destroying take the strip out, so the
// scene's list is not left pointing at one that has gone.
void SafeAreaStrip::OnEnable() { scene().addSafeAreaStrip(this); }
void SafeAreaStrip::OnDisable() { scene().removeSafeAreaStrip(this); }
void SafeAreaStrip::OnDestroy() { scene().removeSafeAreaStrip(this); }

Rect SafeAreaOf(const Scene& scene, Vec2 px) {
    float bottom = 0, top = px.y;
    for (const Component* strip : scene.safeAreaStrips()) {
        if (!strip->isActiveAndEnabled()) continue;
        const GameObject* root = strip->gameObject();
        while (root->parent() && !root->GetComponent<Canvas>()) root = root->parent();
        const Canvas* canvas = root->GetComponent<Canvas>();
        // This test also stops endless recursion: PixelRect asks the canvas for its pixelArea,
        // which for a canvas that is not fullWindow calls SafeAreaOf again.
        if (!canvas || !canvas->fullWindow) continue;  // it would make room from itself
        Rect r = UiLayout::PixelRect(*strip->gameObject(), px);
        if (r.w <= 0 || r.h <= 0) continue;
        // Half a pixel of tolerance absorbs rounding at the window edges, and a strip touching
        // neither edge is ignored. Rounding goes inwards: in a window 1000 high, a bottom strip
        // ending at 49.2 and a top one starting at 930.6 leave rows 50 to 930.
        if (r.y <= 0.5f)
            bottom = std::max(bottom, std::ceil(r.y + r.h));
        else if (r.y + r.h >= px.y - 0.5f)
            top = std::min(top, std::floor(r.y));
    }
    // Strips taller than the window leave at least one row: a layout of zero height divides by it.
    if (top - bottom < 1) return {0, 0, px.x, px.y};
    return {0, bottom, px.x, top - bottom};
}

void CanvasGroup::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    alpha = r.getFloat("alpha", alpha);
    interactable = r.getBool("interactable", interactable);
    blocksRaycasts = r.getBool("blocksRaycasts", blocksRaycasts);
}

void Button::OnPointerClick() {
    if (!interactable || !isActiveAndEnabled()) return;
    auto listeners = onClick;  // a listener may change the list
    for (auto& fn : listeners)
        if (fn) fn();
}

void Button::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    interactable = r.getBool("interactable", interactable);
}

// Brings the graphic in line with the initial state. SetIsOn cannot do this, as it returns early
// when the value is unchanged.
void Toggle::Awake() {
    if (graphic) graphic->SetActive(isOn_);
}

// The state and the graphic change before listeners run, so a listener sees the new value. Setting
// the same value again does nothing, which also ends a loop of listeners that set each other's
// toggles to one value.
void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (graphic) graphic->SetActive(on);
    if (!notify) return;
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(on);
}

void Toggle::OnPointerClick() {
    if (!interactable || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    interactable = r.getBool("interactable", interactable);
    // Written directly, so loading a layout notifies no listener.
    isOn_ = r.getBool("isOn", isOn_);
    r.object("graphic", graphic);
}

void GridLayoutGroup::Arrange() {
    GameObject* self = gameObject();
    std::vector<GameObject*> kids;
    for (auto& c : self->children())
        if (c->activeSelf()) kids.push_back(c.get());
    if (kids.empty()) return;
    // The parent's own size: a stretched grid reports its size delta only, so callers give
    // grids a fixed size or a fixed column count.
    const Vec2 size = self->rect.sizeDelta, pivot = self->rect.pivot;
    float width = size.x;
    // A row of n cells needs n cells but only n - 1 gaps, so one spacing is added to the width
    // before dividing. A width of 320 with cells of 100, spacing 10 and no padding gives 330 / 110
    // = 3 columns. At least one column is kept, so the divisions below are valid.
    int cols = constraintCount > 0
                   ? constraintCount
                   : std::max(1, static_cast<int>((width - padding.x + spacing.x) / (cellSize.x + spacing.x)));
    // Rounds up: 7 children in 3 columns make (7 + 2) / 3 = 3 rows.
    int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    // Centring places the full block of columns around the pivot and ignores padding. A last row
    // that is not full still fills from the left.
    float left = centered ? -blockW / 2 : -size.x * pivot.x + padding.x;
    float top = centered ? blockH / 2 : size.y * (1 - pivot.y) - padding.y;
    for (size_t i = 0; i < kids.size(); ++i) {
        int c = static_cast<int>(i) % cols, rr = static_cast<int>(i) / cols;
        GameObject* k = kids[i];
        // With both anchors at the grid's pivot, childFrame measures localPosition from that
        // point, which is the origin that left and top are counted from.
        k->rect.anchorMin = k->rect.anchorMax = self->rect.pivot;  // relative to our pivot point
        k->rect.pivot = {0.5f, 0.5f};
        k->rect.sizeDelta = cellSize;
        k->localPosition = {left + c * (cellSize.x + spacing.x) + cellSize.x / 2,
                            top - rr * (cellSize.y + spacing.y) - cellSize.y / 2, 0};
    }
}

void GridLayoutGroup::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    cellSize = r.getVec2("cellSize", cellSize);
    spacing = r.getVec2("spacing", spacing);
    constraintCount = r.getInt("constraintCount", constraintCount);
    padding = r.getVec2("padding", padding);
    centered = r.getBool("centered", centered);
}

void Camera::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    orthographicSize = r.getFloat("orthographicSize", orthographicSize);
    backgroundColor = r.getColor("backgroundColor", backgroundColor);
}

Rect Camera::viewport(Vec2 px) const {
    const Rect safe = SafeAreaOf(gameObject()->scene(), px);
    // An area without size means no restriction beyond the safe area.
    if (area.w <= 0 || area.h <= 0) return safe;
    const float x0 = std::max(safe.x, area.x), y0 = std::max(safe.y, area.y);
    const float x1 = std::min(safe.x + safe.w, area.x + area.w), y1 = std::min(safe.y + safe.h, area.y + area.h);
    // An area wholly off the safe one (a window resized under it) falls back to the safe area.
    if (x1 - x0 < 1 || y1 - y0 < 1) return safe;
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec3 Camera::viewCentre() const {
    Vec3 c = gameObject()->position();
    return {c.x + pan.x, c.y + pan.y, c.z};
}

void Camera::ClampPan(Vec2 px) {
    if (panBounds.w <= 0 || panBounds.h <= 0) return;
    Rect v = viewport(px);
    if (v.h <= 0) return;
    // Half the visible width and height in world units: viewSize is the half height, and the
    // viewport's aspect ratio gives the width.
    const float half[2] = {viewSize() * v.w / v.h, viewSize()};
    const Vec3 at = gameObject()->position();
    const float lo[2] = {panBounds.x, panBounds.y}, hi[2] = {panBounds.x + panBounds.w, panBounds.y + panBounds.h};
    const float base[2] = {at.x, at.y};
    float* out[2] = {&pan.x, &pan.y};
    for (int k = 0; k < 2; ++k) {
        const float spare = std::max(0.0f, panSlack) * half[k];
        // Limits for the view centre, set so that its edges stay within the bounds plus the slack.
        // With bounds 0 to 20, a half size of 5 and a slack of 0.2, spare is 1 and the centre may
        // run from 4 to 16. If the bounds end at 8 with no slack, a is 5 and b is 3, so the centre
        // becomes 4.
        float a = lo[k] - spare + half[k], b = hi[k] + spare - half[k];
        float c = base[k] + *out[k];
        // A view wider than the bounds keeps them whole and centred.
        c = a > b ? (lo[k] + hi[k]) / 2 : std::clamp(c, a, b);
        *out[k] = c - base[k];
    }
}

void Camera::BringIntoView(Vec3 world, Vec2 px) {
    // Unzoomed and free of bounds, the whole framing is on show.
    if (zoom <= 1 && (panBounds.w <= 0 || panBounds.h <= 0)) return;
    Rect v = viewport(px);
    Vec2 p = WorldToScreenPoint(world, px);
    const float mx = v.w * 0.3f, my = v.h * 0.3f;
    // A point already in the middle 40 percent of the viewport on both axes leaves the view alone;
    // for a viewport 1000 wide from 0, that is 300 to 700.
    if (p.x >= v.x + mx && p.x <= v.x + v.w - mx && p.y >= v.y + my && p.y <= v.y + v.h - my) return;
    const Vec3 at = gameObject()->position();
    // Pan is an offset from the camera object's position, so this centres the point. Clamping
    // afterwards may leave it off centre near the bounds.
    pan = {world.x - at.x, world.y - at.y};
    ClampPan(px);
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s, Vec2 px) const {
    Rect v = viewport(px);
    // The viewport's height spans twice viewSize: at 1000 pixels and a viewSize of 5, a pixel is
    // 0.01 units, so 100 pixels right of the middle is 1 unit. With no height, every pixel maps to
    // the view centre.
    float unitsPerPixel = v.h > 0 ? 2 * viewSize() / v.h : 0;
    Vec3 c = viewCentre();
    Vec2 mid = v.center();
    return {c.x + (s.x - mid.x) * unitsPerPixel, c.y + (s.y - mid.y) * unitsPerPixel, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w, Vec2 px) const {
    Rect v = viewport(px);
    float size = viewSize();
    // The inverse of the factor in ScreenToWorldPoint; a viewSize of zero puts every point at the
    // middle of the viewport.
    float pixelsPerUnit = size > 0 ? v.h / (2 * size) : 0;
    Vec3 c = viewCentre();
    Vec2 mid = v.center();
    return {mid.x + (w.x - c.x) * pixelsPerUnit, mid.y + (w.y - c.y) * pixelsPerUnit};
}

}  // namespace engine
