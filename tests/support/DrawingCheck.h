// DrawingCheck.h: the drawing checks for tests that run scenes in process. Every frame is
// listed as the window would list it, and the kept list is held against a fresh walk of the
// scene: a field that drawing reads but the journal of looks does not hear of stops the test
// there, naming the command, though no screenshot (always a whole redraw) would show it.
#pragma once

#include "engine/DrawList.h"
#include "engine/Scene.h"

namespace testdrawing {

class ListedFrames {
public:
    ListedFrames() {
        if (engine::drawingCheck() == engine::DrawingCheck::Off) engine::setDrawingCheck(engine::DrawingCheck::Lists);
    }
    // After a frame's scene phases, as the frame loop draws.
    void list(const engine::Scene& scene, engine::Vec2 pixels = {540, 960}) { drawing_.Update(scene, pixels, nullptr); }

private:
    engine::FrameDrawing drawing_;
};

}  // namespace testdrawing
