// DrawingTest.cpp: the real board through the headless software renderer: a frame that
// changes nothing draws nothing, a reveal redraws a small part of the window, and what the
// partial redraws leave equals a whole redraw of the same state, pixel for pixel.
#include "BoardFixture.h"
#include "backends/sdl/SdlFrontEnd.h"

namespace {

struct Drawing : boardtest::BoardFixture {
    std::unique_ptr<platform::SdlFrontEnd> fe;
    engine::FrameDrawing drawing;  // lists the scene and its damage for the front end

    void SetUp() override {
        platform::SdlFrontEndOptions o;
        o.headless = true;
        o.assetsDir = NONOGRAM_ASSETS_DIR;
        o.resources = &resources;
        fe = std::make_unique<platform::SdlFrontEnd>(o);
        load();
        ASSERT_TRUE(start(1));
        settle();
    }
    void TearDown() override { fe.reset(); }

    // One frame, drawn; returns the area it redrew.
    long long frame() {
        frames(1);
        drawing.Render(*scene, *fe);
        const engine::Damage& d = fe->lastDamage();
        if (d.full) return 540LL * 960;
        long long area = 0;
        for (auto& r : d.rects) area += r.area();
        return area;
    }
    // Frames until nothing animates any more.
    void settle() {
        for (int i = 0; i < 600 && (i < 2 || scene->busy()); ++i) frame();
    }
    std::vector<uint8_t> onScreen() {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(fe->ReadPixels(w, h, px));
        return px;
    }
    std::vector<uint8_t> wholeRedraw() {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(drawing.Capture(*scene, *fe, w, h, px));
        return px;
    }
    std::pair<int, int> unrevealedFilledCell() {
        for (int r = 0; r < board->rowIndex; ++r)
            for (int c = 0; c < board->colIndex; ++c)
                if (cell(r, c)->solution == 2 && cell(r, c)->type != 2) return {r, c};
        return {-1, -1};
    }
};

TEST_F(Drawing, AFrameThatChangesNothingDrawsNothing) {
    EXPECT_EQ(frame(), 0);
    // A pointer wandering over the board's margin, pressing nothing.
    for (float x : {20.0f, 40.0f, 60.0f}) {
        pointer(engine::InputEvent::Type::PointerMove, {x, 900});
        EXPECT_EQ(frame(), 0) << x;
    }
    // A tap on a cell that is already revealed.
    auto [r, c] = unrevealedFilledCell();
    ASSERT_GE(r, 0);
    tap(r, c);
    settle();
    tap(r, c);
    EXPECT_EQ(frame(), 0);
}

TEST_F(Drawing, ARevealRedrawsLittleAndEqualsAWholeRedraw) {
    struct Move {
        const char* name;
        bool correct;  // a filled cell (reveal) or an empty one (a mistake)
    };
    const Move moves[] = {{"reveal", true}, {"second reveal", true}, {"mistake", false}};
    for (const Move& m : moves) {
        int row = -1, col = -1;
        for (int r = 0; r < board->rowIndex && row < 0; ++r)
            for (int c = 0; c < board->colIndex; ++c)
                if ((cell(r, c)->solution == 2) == m.correct && cell(r, c)->type == 0) {
                    row = r, col = c;
                    break;
                }
        ASSERT_GE(row, 0) << m.name;
        tap(row, col);
        long long drawn = 0, largest = 0;
        for (int i = 0; i < 600 && (i < 2 || scene->busy()); ++i) {
            long long a = frame();
            drawn += a > 0;
            largest = std::max(largest, a);
            ASSERT_EQ(onScreen(), wholeRedraw()) << m.name << ", frame " << i;
        }
        EXPECT_GT(drawn, 0) << m.name;
        // The cell, its clues and the counters: a small part of the window in every frame.
        EXPECT_LT(largest, 540LL * 960 / 4) << m.name;
    }
}

}  // namespace
