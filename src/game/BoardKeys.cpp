// BoardKeys.cpp: the keyboard cursor and its strokes.
#include "game/BoardKeys.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"

namespace {

constexpr engine::Key kMarkingKeys[] = {engine::Key::Space, engine::Key::Return, engine::Key::X};

// Four bars around the cell, over the cells and their marks: a frame stays readable on white,
// filled and crossed cells alike.
engine::GameObject* makeCursor(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateObject("keyboardCursor");
    const float edge = 0.12f, span = 1.0f + edge;
    const struct {
        engine::Vec3 at;
        engine::Vec2 size;
    } bars[] = {{{0, 0.5f, 0}, {span, edge}},
                {{0, -0.5f, 0}, {span, edge}},
                {{-0.5f, 0, 0}, {edge, span}},
                {{0.5f, 0, 0}, {edge, span}}};
    for (const auto& bar : bars) {
        engine::GameObject* o = scene.CreateObject("bar", root);
        o->localPosition = bar.at;
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = "white";
        sprite->size = bar.size;
        sprite->color = engine::Color{0.95f, 0.45f, 0.05f, 1.0f};
        sprite->sortingOrder = 100;
        sprite->raycastTarget = false;
    }
    root->SetActive(false);
    return root;
}

}  // namespace

void BoardKeys::Update(GameControl& board, engine::Input& input) {
    // A popup over the in-game screen (the options) takes the keys even where it leaves the
    // board running, as it takes the touches.
    const bool onTop = !board.screens || board.screens->boardOnTop();
    const bool playing = board.boardBuilt() && board.canTouch && board.status == GameControl::RUN && onTop;
    if (!playing || !input.pointerChanges().empty()) {
        if (marking_) board.EndTouch({static_cast<float>(c_), static_cast<float>(r_)});
        marking_.reset();
        if (shown_) show(board, false);
        if (!board.boardBuilt()) r_ = c_ = 0;
        return;
    }
    const int n = board.rowIndex;
    r_ = std::clamp(r_, 0, n - 1);
    c_ = std::clamp(c_, 0, n - 1);
    const engine::Vec2 here{static_cast<float>(c_), static_cast<float>(r_)};

    // Released since the last frame: that stroke is over before anything moves.
    if (marking_ && !input.GetKey(*marking_) && !input.GetKeyDown(*marking_)) {
        board.EndTouch(here);
        marking_.reset();
    }
    for (engine::Key k : kMarkingKeys) {
        // Space marks only once the cursor shows: before that it is no board key.
        if (!input.GetKeyDown(k) || (k == engine::Key::Space && (!spaceMarks || !shown_))) continue;
        input.TakeKey(k);
        if (!shown_) {
            show(board, true);
            continue;
        }
        if (marking_) continue;
        marking_ = k;
        board.strokeMode = board.State[k == engine::Key::X ? 1 : 2];
        board.StartTouch(here);
        // A stroke the board ended (a dialog it opened, the last cell) takes no more moves.
        if (board.status != GameControl::RUN) {
            marking_.reset();
            return;
        }
    }

    int dr = 0, dc = 0;
    if (input.GetKeyDown(engine::Key::Up)) dr += 1;  // row 0 is the bottom row
    if (input.GetKeyDown(engine::Key::Down)) dr -= 1;
    if (input.GetKeyDown(engine::Key::Right)) dc += 1;
    if (input.GetKeyDown(engine::Key::Left)) dc -= 1;
    for (engine::Key k : {engine::Key::Up, engine::Key::Down, engine::Key::Left, engine::Key::Right}) input.TakeKey(k);
    if (dr != 0 || dc != 0) {
        if (!shown_) {
            show(board, true);
        } else {
            r_ = std::clamp(r_ + dr, 0, n - 1);
            c_ = std::clamp(c_ + dc, 0, n - 1);
            place(board);
            if (marking_) board.HoldTouch({static_cast<float>(c_), static_cast<float>(r_)});
        }
    }
    // A held marking key released in the frame it was pressed ends its stroke at once.
    if (marking_ && !input.GetKey(*marking_)) {
        board.EndTouch({static_cast<float>(c_), static_cast<float>(r_)});
        marking_.reset();
    }
}

void BoardKeys::show(GameControl& board, bool on) {
    shown_ = on;
    if (on && !cursor_) cursor_ = makeCursor(board.scene());
    if (!cursor_) return;
    cursor_->SetActive(on);
    if (on) place(board);
}

void BoardKeys::place(GameControl& board) {
    if (!cursor_) return;
    if (auto at = board.cellWorldPosition(r_, c_)) cursor_->setPosition(*at);
}
