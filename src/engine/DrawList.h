// DrawList.h: the scene as a flat list of draw commands in output pixels, and which
// rectangles differ between two lists. A back end only executes lists; everything that
// decides what a frame shows (order, tints, group alpha, text placement) happens here, so it
// is tested without a window.
//   build: world graphics through the camera (by sorting order, then hierarchy), then every
//          canvas over them; text becomes one command per line at its measured size
//   diff:  the damaged rectangles between the list drawn last and the new one
//   frame: FrameDrawing lists the scene each frame, diffs it with the last list and hands the
//          front end both (FrontEnd::Draw)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Scene;
class RawImage;
class FrontEnd;

// Output pixels, origin top-left, half-open.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w()) * h(); }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect intersect(const PixelRect& o) const;
    PixelRect unite(const PixelRect& o) const;  // bounding box of both (an empty side is ignored)
    bool operator==(const PixelRect&) const = default;
};

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

enum class DrawKind : uint8_t {
    Fill,    // a plain rectangle in `color`
    Shape,   // a rounded rectangle with corners of `radius` pixels
    Sprite,  // the picture `key` (sprites/<key>.png) scaled into `dst`, tinted
    Text,    // one line of text `key`, drawn at its own size at `dst`'s corner
    Raw,     // the pixels of `raw` scaled into `dst`
};

struct DrawCommand {
    DrawKind kind = DrawKind::Fill;
    PixelRect dst;
    PixelRect bounds;  // every pixel the command can touch (dst, or more when rotated), within clip
    PixelRect clip;    // nothing is drawn outside it; none while empty (the world's, in a camera's area)
    Rgba8 color;
    int radius = 0;   // Shape
    float angle = 0;  // degrees clockwise on screen
    float fill = 1;   // visible fraction, left to right
    bool preserveAspect = false;
    std::string key;  // Sprite name or the Text line
    int fontPx = 0;
    bool bold = false;
    const RawImage* raw = nullptr;
    const void* rawPixels = nullptr;  // the picture the widget held when listed
    int version = 0;                  // raw pictures may change their pixels in place
    bool operator==(const DrawCommand&) const = default;
    // Fills, rounded shapes and text lines are drawn pixel for pixel, so any part of them can
    // be redrawn alone; scaled pictures and anything rotated are redrawn whole (a scaler
    // clipped to part of its output samples differently).
    bool clipsExactly() const {
        return angle == 0 && (kind == DrawKind::Fill || kind == DrawKind::Shape || kind == DrawKind::Text);
    }
};

struct DrawList {
    int width = 0, height = 0;
    Rgba8 background{245, 242, 235, 255};
    std::vector<DrawCommand> commands;
};

// Text sizes as the back end draws them. Without one, sizes are estimated from the font size.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width and height of one drawn line (no line breaks in `line`).
    virtual Vec2 LineSize(const std::string& line, int fontPx, bool bold) = 0;
    // Distance from one line to the next.
    virtual int LineSkip(int fontPx, bool bold) = 0;
};

// Walks the scene for an output of `pixels` into `out` (its commands are replaced).
void BuildDrawList(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out);

// The same, frame after frame: the world objects, the graphics they hold and
// in what order are kept while the scene's hierarchy version stands, and each graphic's
// commands until the journal of looks (Looks.h) names its object or one above it, so a frame
// reads only what changed. Reading every drawn object each frame was most of a frame's cost:
// the scene's objects lie all over memory, and between frames the caches have gone cold. The
// lists it builds equal BuildDrawList's (checked for every one while drawingCheck() is on).
class DrawListBuilder {
public:
    DrawListBuilder();
    ~DrawListBuilder();
    DrawListBuilder(const DrawListBuilder&) = delete;
    DrawListBuilder& operator=(const DrawListBuilder&) = delete;
    void Build(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out);

private:
    friend void BuildDrawList(const Scene&, Vec2, TextMetrics*, DrawList&);
    void build(const Scene& scene, Vec2 pixels, TextMetrics* metrics, DrawList& out, bool once);
    struct Walk;
    std::unique_ptr<Walk> walk_;
};

struct Damage {
    bool full = false;  // draw everything
    // Otherwise these, none overlapping another (nor so close that their bounding box is
    // barely bigger), each holding the whole bounds of every command that does not clip
    // exactly and touches it.
    std::vector<PixelRect> rects;
    bool none() const { return !full && rects.empty(); }
};

// What must be redrawn to turn the picture of `before` into that of `after`: nothing when the
// lists are equal, the whole output when its size or background changed or when the changes
// cover most of it.
Damage DiffDrawLists(const DrawList& before, const DrawList& after);

// What drawing checks as it goes. A kept list that differs from a fresh walk means a field
// that drawing reads changed without the journal hearing of it: a picture that stays stale
// until something else redraws that part, which no screenshot (always a whole redraw) shows.
//   Lists:  every kept list is compared with a fresh walk of the scene
//   Pixels: that, and every partial redraw is compared with a whole redraw of the same list,
//           as the front end's picture holds them (where it can read them back)
// A failed check names what differs and stops the run. Debug builds check lists; any build
// takes the level from the environment variable NONOGRAM_CHECK_DRAWING ("lists" or
// "pixels"; "0" or "off" for none), which the test support sets for every game it runs.
enum class DrawingCheck { Off, Lists, Pixels };
DrawingCheck drawingCheck();
void setDrawingCheck(DrawingCheck level);

// A frame's drawing: the scene listed (kept from frame to frame), what differs from the list
// handed out last, and both handed to the front end.
class FrameDrawing {
public:
    FrameDrawing() = default;
    // With the pixel check on, says how many partial redraws were held against whole ones (a
    // test reads it to know the check ran).
    ~FrameDrawing();
    FrameDrawing(const FrameDrawing&) = delete;
    FrameDrawing& operator=(const FrameDrawing&) = delete;
    // Lists the scene for the front end's window and has it draw the list and its damage.
    // Returns whether the picture changed.
    bool Render(const Scene& scene, FrontEnd& frontEnd);
    // Lists the scene now, has the front end draw all of it and reads the picture back.
    bool Capture(const Scene& scene, FrontEnd& frontEnd, int& width, int& height, std::vector<uint8_t>& rgba);
    // Lists the scene without drawing it (a run without a window still checks its lists).
    const Damage& Update(const Scene& scene, Vec2 pixels, TextMetrics* metrics);
    // The list of the last call and what it changed.
    const DrawList& list() const { return last_; }
    const Damage& damage() const { return damage_; }

private:
    void comparePixels(FrontEnd& frontEnd);
    DrawListBuilder builder_;
    DrawList last_, next_;
    bool hasLast_ = false;
    Damage damage_;
    long long compared_ = 0;  // partial redraws held against whole ones
};

}  // namespace engine
