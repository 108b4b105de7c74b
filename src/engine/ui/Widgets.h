// Widgets.h: the drawable and interactive UI and world widgets the layouts use.
//   Image / SpriteRenderer  a sprite by name (solid, rounded or from a PNG under sprites/)
//   Text / TextMesh         a text label on the canvas / in the world
//   RawImage                pixels made at run time (pictures, downloaded images)
//   Canvas, CanvasGroup     the UI root and a group alpha / interactivity switch
//   SafeAreaStrip           a strip at a window edge (an ad banner) that canvases lay out clear of
//   Button, Toggle          tap targets
//   GridLayoutGroup         places its active children on a grid
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "platform/Image.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
bool parseTextAnchor(const std::string& name, TextAnchor& out);

// Sprite names: "" or "white" is a plain rectangle; "rounded" / "rounded:R" a rounded
// rectangle with corner radius R (fraction of the shorter side); "circle"; anything else
// the picture "sprites/<name>.png" (a missing one draws a visible placeholder and warns).
class Image : public Graphic {
public:
    static constexpr uint32_t kKind = kKindImage;
    using KindOf = Image;
    Image() { addKind(kKind); }
    Watched<std::string> sprite{objectSlot(), {}};
    enum class Type { Simple, Filled };
    Watched<Type> type{objectSlot(), Type::Simple};
    Watched<float> fillAmount{objectSlot(), 1.0f};  // Filled: the visible fraction, left to right
    Watched<bool> preserveAspect{objectSlot(), false};
    void Deserialize(LayoutReader& reader) override;
};

// A world-space sprite of `size` world units, centred on its object.
class SpriteRenderer : public Graphic {
public:
    static constexpr uint32_t kKind = kKindSpriteRenderer;
    using KindOf = SpriteRenderer;
    SpriteRenderer() { addKind(kKind); }
    Watched<std::string> sprite{objectSlot(), {}};
    Watched<Vec2> size{objectSlot(), {1, 1}};
    void Deserialize(LayoutReader& reader) override;
};

class RawImage : public Graphic {
public:
    static constexpr uint32_t kKind = kKindRawImage;
    using KindOf = RawImage;
    RawImage() { addKind(kKind); }
    // Shared so several widgets can show one picture; bump `version` after changing pixels.
    Watched<std::shared_ptr<platform::Image>> texture{objectSlot(), {}};
    Watched<int> version{objectSlot(), 0};
    void SetTexture(std::shared_ptr<platform::Image> t) {
        texture = std::move(t);
        version += 1;
    }
    void Deserialize(LayoutReader& reader) override;
};

class Text : public Graphic {
public:
    static constexpr uint32_t kKind = kKindText;
    using KindOf = Text;
    Text() {
        addKind(kKind);
        raycastTarget = false;
    }
    Watched<std::string> text{objectSlot(), {}};
    Watched<int> fontSize{objectSlot(), 48};  // canvas units
    Watched<bool> bold{objectSlot(), false};
    Watched<TextAnchor> alignment{objectSlot(), TextAnchor::MiddleCenter};
    void Deserialize(LayoutReader& reader) override;
};

// World-space text, `characterSize` world units high, centred on its object.
class TextMesh : public Graphic {
public:
    static constexpr uint32_t kKind = kKindTextMesh;
    using KindOf = TextMesh;
    TextMesh() {
        addKind(kKind);
        raycastTarget = false;
    }
    Watched<std::string> text{objectSlot(), {}};
    Watched<float> characterSize{objectSlot(), 0.5f};
    Watched<bool> bold{objectSlot(), false};
    Watched<TextAnchor> alignment{objectSlot(), TextAnchor::MiddleCenter};
    void Deserialize(LayoutReader& reader) override;
};

// The root of a UI tree. Its rectangle is the whole canvas, laid over its pixel area (the
// safe area: the window less every SafeAreaStrip at its edges; the whole window with
// "fullWindow"): the reference resolution scaled to the area's ratio (matching width and
// height half and half), or with "expand" the smallest canvas of the area's ratio that holds
// the whole reference rectangle, so a portrait layout keeps its places in an area of any
// shape (the extra room goes to the sides or to the top and bottom).
class Canvas : public Component {
public:
    static constexpr uint32_t kKind = kKindCanvas;
    using KindOf = Canvas;
    Canvas() { addKind(kKind); }
    Watched<Vec2> referenceResolution{objectSlot(), {1080, 1920}};
    Watched<float> matchWidthOrHeight{objectSlot(), 0.5f};
    Watched<bool> expand{objectSlot(), false};  // layout setting "screenMatchMode": "Expand"
    Watched<int> sortingOrder{objectSlot(), 0};
    // Lays out over the whole window, strips included (the canvas the strips themselves are on).
    Watched<bool> fullWindow{objectSlot(), false};
    void Deserialize(LayoutReader& reader) override;
    // The window pixels (origin bottom-left) the canvas lies over.
    Rect pixelArea(Vec2 windowPixels) const;
    // Canvas units for a window of this many pixels.
    Vec2 canvasSize(Vec2 windowPixels) const;
};

// While active, its object's pixel rectangle is taken out of the safe area that every other
// canvas and the board camera lay out in, when it touches the window's top or bottom edge.
// Its own canvas must be a fullWindow one (a strip cannot make room from itself).
class SafeAreaStrip : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// The window less the strips at its edges, in whole pixels (origin bottom-left).
Rect SafeAreaOf(const Scene& scene, Vec2 windowPixels);

class CanvasGroup : public Component {
public:
    static constexpr uint32_t kKind = kKindCanvasGroup;
    using KindOf = CanvasGroup;
    CanvasGroup() { addKind(kKind); }
    Watched<float> alpha{objectSlot(), 1.0f};
    bool interactable = true;
    bool blocksRaycasts = true;
    void Deserialize(LayoutReader& reader) override;
};

// Something that reacts to a tap (press and release over the same object).
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
    virtual bool acceptsClicks() const { return true; }
};

class Button : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }
    void OnPointerClick() override;
    bool acceptsClicks() const override { return interactable; }
    void Deserialize(LayoutReader& reader) override;
};

class Toggle : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    GameObject* graphic = nullptr;  // shown while on
    std::vector<std::function<void(bool)>> onValueChanged;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick() override;
    bool acceptsClicks() const override { return interactable; }
    void Deserialize(LayoutReader& reader) override;
    void Awake() override;

private:
    bool isOn_ = true;
};

class GridLayoutGroup : public Component {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int constraintCount = 0;  // fixed column count; 0 fits as many as the width allows
    Vec2 padding{0, 0};       // left, top
    bool centered = true;     // centre the block of cells in the rectangle
    void LateUpdate() override { Arrange(); }
    // Places the active children now (also done every late phase).
    void Arrange();
    void Deserialize(LayoutReader& reader) override;
};

// The board camera: orthographic, `orthographicSize` is half the visible height in world
// units, centred on its object's position.
class Camera : public Component {
public:
    static constexpr uint32_t kKind = kKindCamera;
    using KindOf = Camera;
    Camera() { addKind(kKind); }
    float orthographicSize = 5.0f;
    Color backgroundColor{0.96f, 0.95f, 0.92f, 1};
    // A view on top of the framing the game sets: magnified `zoom` times about the point
    // `pan` world units from the camera's position (what a player's pinch, wheel and drag set).
    float zoom = 1.0f;
    Vec2 pan{0, 0};
    // The world rectangle a zoomed view stays over; none while its width is 0.
    Rect panBounds;
    // How far past panBounds a view may go, as a part of half the view: room for the edges to
    // come clear of what lies over them (none is needed where nothing is drawn over the view).
    float panSlack = 0.7f;
    // Window pixels (origin bottom-left) the view is confined to inside the safe area, so
    // nothing of it is drawn under the controls beside it; the whole safe area while its
    // width is 0. The world's graphics are clipped to the viewport.
    Rect area;
    // Moves the pan back inside panBounds.
    void ClampPan(Vec2 windowPixels);
    // Pans so that a world point lies well inside the view, as a player drags the board to it.
    void BringIntoView(Vec3 world, Vec2 windowPixels);
    void Deserialize(LayoutReader& reader) override;
    // The window pixels the camera shows its view in: `area` within the safe area.
    Rect viewport(Vec2 windowPixels) const;
    // Half the visible height and the centre of the view, zoom and pan applied.
    float viewSize() const { return zoom > 0 ? orthographicSize / zoom : orthographicSize; }
    Vec3 viewCentre() const;
    // Window pixels (origin bottom-left, y up) to world, for a window of the given size.
    Vec3 ScreenToWorldPoint(Vec2 screen, Vec2 windowPixels) const;
    Vec2 WorldToScreenPoint(Vec3 world, Vec2 windowPixels) const;
};

}  // namespace engine
