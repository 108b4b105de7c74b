// Widgets.cpp: widget settings, taps, toggles, grid placement and camera conversions.
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"

namespace engine {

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
    return false;
}

void Graphic::Deserialize(LayoutReader& r) {
    Component::Deserialize(r);
    color = r.getColor("color", color);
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
    if (!r.has("alignment")) return def;
    TextAnchor a;
    if (!parseTextAnchor(r.getString("alignment"), a)) r.fail("unknown alignment '" + r.getString("alignment") + "'");
    return a;
}

void Text::Deserialize(LayoutReader& r) {
    Graphic::Deserialize(r);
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
        if (mode != "Expand" && mode != "MatchWidthOrHeight")
            r.fail("'screenMatchMode' must be \"Expand\" or \"MatchWidthOrHeight\"");
        expand = mode == "Expand";
    }
    sortingOrder = r.getInt("sortingOrder", sortingOrder);
}

Vec2 Canvas::canvasSize(Vec2 px) const {
    const Vec2 ref = referenceResolution;
    if (px.x <= 0 || px.y <= 0) return ref;
    if (expand && ref.x > 0 && ref.y > 0) {
        float scale = std::min(px.x / ref.x, px.y / ref.y);
        return {px.x / scale, px.y / scale};
    }
    // Logarithmic blend of the width and height ratios: the same rule as common UI scalers.
    float lw = std::log2(px.x / ref.x);
    float lh = std::log2(px.y / ref.y);
    float scale = std::pow(2.0f, lerp(lw, lh, matchWidthOrHeight));
    return {px.x / scale, px.y / scale};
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

void Toggle::Awake() {
    if (graphic) graphic->SetActive(isOn_);
}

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
    int cols = constraintCount > 0
                   ? constraintCount
                   : std::max(1, static_cast<int>((width - padding.x + spacing.x) / (cellSize.x + spacing.x)));
    int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    float left = centered ? -blockW / 2 : -size.x * pivot.x + padding.x;
    float top = centered ? blockH / 2 : size.y * (1 - pivot.y) - padding.y;
    for (size_t i = 0; i < kids.size(); ++i) {
        int c = static_cast<int>(i) % cols, rr = static_cast<int>(i) / cols;
        GameObject* k = kids[i];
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

Vec3 Camera::ScreenToWorldPoint(Vec2 s, Vec2 px) const {
    float unitsPerPixel = px.y > 0 ? 2 * orthographicSize / px.y : 0;
    Vec3 c = gameObject()->position();
    return {c.x + (s.x - px.x / 2) * unitsPerPixel, c.y + (s.y - px.y / 2) * unitsPerPixel, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w, Vec2 px) const {
    float pixelsPerUnit = orthographicSize > 0 ? px.y / (2 * orthographicSize) : 0;
    Vec3 c = gameObject()->position();
    return {px.x / 2 + (w.x - c.x) * pixelsPerUnit, px.y / 2 + (w.y - c.y) * pixelsPerUnit};
}

}  // namespace engine
