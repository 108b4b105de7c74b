// BoardView.cpp: the legible zoom, the wheel, the pan and the double tap.
#include "game/BoardView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"

namespace {

// World rectangle of the drawn sprites below `o`, and the smallest clue text height.
void measure(const engine::GameObject& o, float& x0, float& y0, float& x1, float& y1, float& smallest) {
    if (!o.activeInHierarchy()) return;
    if (auto* sr = o.GetComponent<engine::SpriteRenderer>(); sr && sr->enabled()) {
        engine::Vec3 p = o.position(), s = o.lossyScale();
        engine::Vec2 size = sr->size;
        float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
        if (hw > 0 && hh > 0) {
            x0 = std::min(x0, p.x - hw), x1 = std::max(x1, p.x + hw);
            y0 = std::min(y0, p.y - hh), y1 = std::max(y1, p.y + hh);
        }
    }
    if (auto* tm = o.GetComponent<engine::TextMesh>(); tm && tm->enabled() && !tm->text.get().empty())
        smallest = std::min(smallest, tm->characterSize * std::abs(o.lossyScale().y));
    for (auto& c : o.children()) measure(*c, x0, y0, x1, y1, smallest);
}

}  // namespace

void BoardView::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    r.object("hud", hud);
}

void BoardView::refresh(engine::Camera& cam, GameControl& gc, engine::Vec2 px) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, smallest = 1e9f;
    if (gc.boardBuilt()) measure(*gc.gameObject(), x0, y0, x1, y1, smallest);
    engine::Rect v = cam.viewport(px);
    fit_ = legible_ = 1;
    content_ = {};
    if (x1 <= x0 || v.h <= 0 || cam.orthographicSize <= 0) return;
    // A little room round the board, so its edge cells do not touch the controls beside it.
    const float margin = 0.25f * gc.whiteBlockSize;
    content_ = {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
    const float ppu = v.h / (2 * cam.orthographicSize);  // pixels per world unit at zoom 1
    fit_ = std::min(v.w / (content_.w * ppu), v.h / (content_.h * ppu));
    legible_ = fit_;
    if (smallest < 1e9f) legible_ = std::max(legible_, kMinCluePixels / (smallest * ppu));
    legible_ = std::max(legible_, kMinCellPixels / (gc.whiteBlockSize * ppu));
}

bool BoardView::overCell(const GameControl& gc, engine::Vec3 world) const {
    const float s = gc.whiteBlockSize;
    const int c = static_cast<int>(std::floor((world.x - (gc.yoffset + 0.5f * s)) / s));
    const int r = static_cast<int>(std::floor((world.y - (gc.xoffset + 0.5f * s)) / s));
    return c >= 0 && c < gc.rowIndex && r >= 0 && r < gc.rowIndex;
}

void BoardView::zoomAbout(engine::Camera& cam, engine::Vec2 screen, float zoom, engine::Vec2 px) {
    engine::Vec3 before = cam.ScreenToWorldPoint(screen, px);
    cam.zoom = std::clamp(zoom, legible_, legible_ * kMaxZoomOverFit);
    engine::Vec3 after = cam.ScreenToWorldPoint(screen, px);
    cam.pan = {cam.pan.x + before.x - after.x, cam.pan.y + before.y - after.y};
}

void BoardView::Update() { step(true); }

// Framed again after the frame's updates too: a banner or a window change made during them is
// then met in the frame's picture, and a tap in the next frame lands where that picture showed.
void BoardView::LateUpdate() { step(false); }

void BoardView::step(bool withInput) {
    auto* cam = gameObject()->GetComponent<engine::Camera>();
    auto* gc = scene().FindObjectOfType<GameControl>();
    auto* input = withInput ? services().find<engine::Input>() : nullptr;
    auto* screen = services().find<engine::Screen>();
    if (!cam || !screen) return;
    const engine::Vec2 px = screen->size();
    const float zoomWas = cam->zoom;
    const engine::Vec2 panWas = cam->pan;
    const engine::Rect areaWas = cam->area;
    // The board keeps to its own area while the in-game screen shows its controls round it.
    cam->area = hud && hud->activeInHierarchy() ? area_ : engine::Rect{};
    Key now;
    if (gc)
        now = {cam->orthographicSize, cam->gameObject()->position(), cam->viewport(px), gc->rowIndex, gc->Diff,
               gc->level, gc->crosslist.size() + gc->tipnorth.size(), gc->boardBuilt()};
    if (!(now == key_)) {
        key_ = now;
        if (gc) refresh(*cam, *gc, px);
        else fit_ = legible_ = 1, content_ = {};
        // A new board or a new framing starts at the legible fit: the whole board centred in
        // its area, or when only a part of it shows, the part with the clues' corner (above
        // and left of the cells).
        cam->zoom = legible_;
        cam->pan = {0, 0};
        if (content_.w > 0) {
            const engine::Rect v = cam->viewport(px);
            const float halfH = cam->viewSize(), halfW = v.h > 0 ? halfH * v.w / v.h : halfH;
            const float cx = content_.w > 2 * halfW ? content_.x + halfW : content_.x + content_.w / 2;
            const float cy = content_.h > 2 * halfH ? content_.y + content_.h - halfH : content_.y + content_.h / 2;
            const engine::Vec3 at = cam->gameObject()->position();
            cam->pan = {cx - at.x, cy - at.y};
        }
        panning_ = false;
    }
    if (content_.w <= 0 || !gc) {
        cam->zoom = 1;
        cam->pan = {0, 0};
        cam->panBounds = {};
        cam->panSlack = 0.7f;
    } else {
        cam->panBounds = content_;
        // Nothing lies over the board's area: the view stays over the board, and every cell
        // can be brought into it.
        cam->panSlack = 0;
        if (input && input->wheelDelta() != 0 && cam->viewport(px).contains(input->wheelPosition()))
            zoomAbout(*cam, input->wheelPosition(), cam->zoom * std::pow(1.25f, input->wheelDelta()), px);
        if (input && input->touchCount() > 0 && !input->pointerOverUi) {
            const engine::Touch& t = input->GetTouch(0);
            const bool inArea = cam->viewport(px).contains(t.position);
            if (t.phase == engine::TouchPhase::Began && inArea &&
                !overCell(*gc, cam->ScreenToWorldPoint(t.position, px))) {
                const double now = scene().time();
                const float dx = t.position.x - lastTapAt_.x, dy = t.position.y - lastTapAt_.y;
                if (now - lastTapTime_ < 0.35 && dx * dx + dy * dy < 40 * 40) {
                    cam->zoom = legible_;
                    cam->pan = {0, 0};
                    lastTapTime_ = -10;
                } else {
                    lastTapTime_ = now;
                    lastTapAt_ = t.position;
                }
                panning_ = true;
                last_ = t.position;
            }
            if (panning_) {
                if (t.phase == engine::TouchPhase::Moved) {
                    const engine::Rect v = cam->viewport(px);
                    const float unitsPerPixel = v.h > 0 ? 2 * cam->viewSize() / v.h : 0;
                    cam->pan = {cam->pan.x - (t.position.x - last_.x) * unitsPerPixel,
                                cam->pan.y - (t.position.y - last_.y) * unitsPerPixel};
                    last_ = t.position;
                }
                if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) panning_ = false;
                // The press is the view's: the board sees no stroke from it.
                input->SetPressOverUi(true);
            }
        } else if (input && input->touchCount() == 0) {
            panning_ = false;
        }
        cam->ClampPan(px);
    }
    if (cam->zoom != zoomWas || !(cam->pan == panWas) || !(cam->area == areaWas)) scene().markDirty();
}
