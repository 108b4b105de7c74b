// UiLayout.h: where UI objects are on the canvas, and which one a tap lands on.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Scene;
class Canvas;
class PointerClickHandler;

// Canvas units to one object's local units: canvas = offset + scale * local.
struct UiTransform {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

struct UiNode {
    GameObject* object;
    Rect rect;          // in canvas units, origin bottom-left
    float alpha;        // product of the CanvasGroup alphas above and on it
    bool interactable;  // no CanvasGroup above says otherwise
    bool blocksRaycasts;
    int depth;
};

class UiLayout {
public:
    // Every active object under the canvas in drawing order (parents before children,
    // siblings in order), for a window of the given pixel size.
    static std::vector<UiNode> Collect(const GameObject& canvasRoot, Vec2 windowPixels);
    // Canvas rectangle of one object (walks up to its canvas); empty when not under one.
    static Rect CanvasRect(const GameObject& obj, Vec2 windowPixels);
    // Pixel rectangle (origin bottom-left) of one object.
    static Rect PixelRect(const GameObject& obj, Vec2 windowPixels);
    // The pixel rectangle (origin bottom-left) the object and everything shown below it cover.
    static Rect Extent(const GameObject& obj, Vec2 windowPixels);
    // Canvases of the scene, lowest sorting order first.
    static std::vector<Canvas*> Canvases(const Scene& scene);
    // The topmost raycast target under a pixel position (origin bottom-left), or nullptr.
    static GameObject* HitTest(const Scene& scene, Vec2 pixel, Vec2 windowPixels);
    // The click handler that a tap on `hit` reaches (itself or its nearest parent).
    static PointerClickHandler* HandlerFor(GameObject* hit);
};

// Presses and releases over UI: a click reaches a handler when press and release land on it.
class EventSystem {
public:
    // Handles this frame's pointer changes; returns true when a press landed on UI.
    bool Process(Scene& scene, const std::vector<std::pair<Vec2, bool>>& changes, Vec2 windowPixels);
    // Whether the current press began over UI (the board ignores such touches).
    bool pressOverUi() const { return pressOverUi_; }
    // Clicks handed to a handler so far.
    uint64_t clicks() const { return clicks_; }

private:
    uint64_t clicks_ = 0;
    GameObject* pressed_ = nullptr;
    PointerClickHandler* pressedHandler_ = nullptr;
    bool pressOverUi_ = false;
};

}  // namespace engine
