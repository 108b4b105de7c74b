// BoardView.h: keeps the board legible on any window. The board has an area of its own, clear
// of the in-game screen's controls (the screen gives it); the camera shows the board in that
// area only, fitted to it, and zoomed so that no clue number is drawn below kMinCluePixels nor
// a cell below kMinCellPixels; where the area then cannot hold the whole board, the player
// moves over it: the wheel zooms about the pointer (up to four times the legible size), a
// drag that starts off the cells pans (every cell can be brought into the area), a double tap
// off the cells goes back to the legible fit.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}
class GameControl;

class BoardView : public engine::Component {
public:
    // About 2 mm on a phone: 12 px at 160 pixels to the inch is 1.9 mm (a clue line's font
    // size); at 13 a 15x15 board no longer fits the portrait phone window beside its clues.
    static constexpr float kMinCluePixels = 12;
    // About 4 mm: a cell a player can see and aim at.
    static constexpr float kMinCellPixels = 24;
    static constexpr float kMaxZoomOverFit = 4;

    // The in-game screen: while it shows, the board keeps to the area it gives.
    engine::GameObject* hud = nullptr;
    // Window pixels (origin bottom-left) clear of the in-game screen's controls; none while
    // its width is 0 (the camera's whole viewport).
    void SetArea(engine::Rect area) { area_ = area; }
    engine::Rect area() const { return area_; }

    // Runs before the board controller, which must not take a pan for a stroke (after the
    // in-game screen, which gives the area).
    int executionOrder() const override { return -2000; }
    void Update() override;
    void LateUpdate() override;
    void Deserialize(engine::LayoutReader& reader) override;

    // The zoom at which the whole board fills the area, and the least zoom the view takes:
    // that fit, or more where the board's smallest clue and cell would be below their minimum.
    float fitZoom() const { return fit_; }
    float legibleZoom() const { return legible_; }

private:
    void step(bool withInput);
    void refresh(engine::Camera& cam, GameControl& gc, engine::Vec2 px);
    bool overCell(const GameControl& gc, engine::Vec3 world) const;
    void zoomAbout(engine::Camera& cam, engine::Vec2 screen, float zoom, engine::Vec2 px);

    // What the legible zoom was worked out for.
    struct Key {
        float size = 0;
        engine::Vec3 at;
        engine::Rect viewport;
        int rows = 0, diff = -1, level = -1;
        size_t clues = 0;
        bool built = false;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    engine::Rect area_;
    float fit_ = 1;
    float legible_ = 1;
    engine::Rect content_;  // world rectangle of the cells and clues
    bool panning_ = false;
    engine::Vec2 last_;
    double lastTapTime_ = -10;
    engine::Vec2 lastTapAt_;
};
