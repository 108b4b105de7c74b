// Blit.h: the software renderer's pixel loops, written straight into 32-bit pixels (the
// window's own, 0xXXRRGGBB). SDL's blitter costs several microseconds a call before its first
// pixel (clipping, blit maps, the command queue); a frame that changes one cell makes a dozen
// such calls. These blend as SDL does (straight alpha, tint multiplied in first), to within a
// level or two of rounding; partial and whole redraws both come through here, so they agree.
//   fill:   a rectangle in one colour, blended by its alpha
//   blend:  a picture (0xAARRGGBB, straight alpha) tinted and blended at its own size
#pragma once

#include <cstdint>

#include "engine/DrawList.h"

namespace platform::blit {

struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int w = 0, h = 0;
};

struct Picture {
    const uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int w = 0, h = 0;
};

// `r` inside `clip` (and the target) in colour c.
void fill(const Target& t, engine::PixelRect r, engine::Rgba8 c, engine::PixelRect clip);

// The part (sx, sy, w, h) of p placed with its corner at (dx, dy), each texel multiplied by
// `tint` (colour and alpha) and blended over what is there, inside `clip`.
void blend(const Target& t, const Picture& p, int sx, int sy, int w, int h, int dx, int dy, engine::Rgba8 tint,
           engine::PixelRect clip);

}  // namespace platform::blit
