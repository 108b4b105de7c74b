// BoardView.h: keeps the board legible on any window. Its camera is zoomed so that no clue
// number is drawn below kMinCluePixels nor a cell below kMinCellPixels; where the window then
// cannot hold the whole board, the player moves over it: the wheel zooms about the pointer
// (up to four times the legible size), a drag that starts off the cells pans, a double tap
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
    // About 2 mm on a phone: 13 px at 160 pixels to the inch (a clue line's font size).
    static constexpr float kMinCluePixels = 13;
    // About 4 mm: a cell a player can see and aim at.
    static constexpr float kMinCellPixels = 24;
    static constexpr float kMaxZoomOverFit = 4;

    // The in-game screen: a new board's view starts with its clues just below the screen's
    // top row of controls.
    engine::GameObject* hud = nullptr;

    // Runs before the board controller, which must not take a pan for a stroke.
    int executionOrder() const override { return -2000; }
    void Update() override;
    void Deserialize(engine::LayoutReader& reader) override;

    // The zoom at which the board's smallest clue and cell reach their minimum (1: none needed).
    float legibleZoom() const { return legible_; }

private:
    void refresh(engine::Camera& cam, GameControl& gc, engine::Vec2 px);
    bool overCell(const GameControl& gc, engine::Vec3 world) const;
    void zoomAbout(engine::Camera& cam, engine::Vec2 screen, float zoom, engine::Vec2 px);
    // Window pixels (origin bottom-left) where the HUD's top row of controls ends.
    float hudTop(engine::Vec2 px, const engine::Rect& viewport) const;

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
    float legible_ = 1;
    engine::Rect content_;  // world rectangle of the cells and clues
    bool panning_ = false;
    engine::Vec2 last_;
    double lastTapTime_ = -10;
    engine::Vec2 lastTapAt_;
};
