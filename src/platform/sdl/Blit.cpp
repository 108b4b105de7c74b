// Blit.cpp: fills and tinted pictures, row by row; a*b/255 rounds as (t + 1 + (t >> 8)) >> 8
// for t = a*b, as SDL's tinted blend does.
#include "platform/sdl/Blit.h"

#include <algorithm>

namespace platform::blit {
namespace {

// Draws solid rectangles and tinted pictures onto 32-bit pixels with alpha in the top byte, then
// red, green and blue. Both operations first cut their rectangle to the clip and the target, so
// the pixel loops need no bounds checks, and pixels they write end up fully opaque. The scaling
// helper takes factors from 0 to 255 and keeps full strength exact: 255 * 255 = 65025 gives (65025
// + 1 + 254) >> 8 = 255.
inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
    uint32_t t = a * b;
    return (t + 1 + (t >> 8)) >> 8;
}

engine::PixelRect bounded(engine::PixelRect r, engine::PixelRect clip, const Target& t) {
    return r.intersect(clip).intersect({0, 0, t.w, t.h});
}

}  // namespace

void fill(const Target& t, engine::PixelRect r, engine::Rgba8 c, engine::PixelRect clip) {
    engine::PixelRect a = bounded(r, clip, t);
    if (a.empty() || c.a == 0) return;
    if (c.a == 255) {
        uint32_t v = 0xff000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        // The pitch counts pixels, not bytes, and is widened before multiplying so that a large
        // offset does not overflow int.
        for (int y = a.y0; y < a.y1; ++y) std::fill_n(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + a.x0, a.w(), v);
        return;
    }
    uint32_t inv = 255u - c.a;
    // The colour's share is the same for each pixel, so it is worked out once. Both shares round
    // down, so their sum stays within 255 and cannot spill into the next channel: white at alpha
    // 128 over white gives 128 + 127 = 255.
    uint32_t sr = mulDiv255(c.r, c.a), sg = mulDiv255(c.g, c.a), sb = mulDiv255(c.b, c.a);
    for (int y = a.y0; y < a.y1; ++y) {
        uint32_t* d = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + a.x0;
        for (int x = 0; x < a.w(); ++x) {
            uint32_t p = d[x];
            uint32_t r = sr + mulDiv255(inv, p >> 16 & 0xff), g = sg + mulDiv255(inv, p >> 8 & 0xff),
                     b = sb + mulDiv255(inv, p & 0xff);
            d[x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    }
}

void blend(const Target& t, const Picture& p, int sx, int sy, int w, int h, int dx, int dy, engine::Rgba8 tint,
           engine::PixelRect clip) {
    // Only the destination is bounded here; the caller must keep the source rectangle inside the
    // picture.
    engine::PixelRect a = bounded({dx, dy, dx + w, dy + h}, clip, t);
    if (a.empty() || tint.a == 0) return;
    const bool colour = tint.r != 255 || tint.g != 255 || tint.b != 255;
    for (int y = a.y0; y < a.y1; ++y) {
        // What the clip cuts off is skipped in the source too: drawn at dx = -3 with the visible
        // part starting at 0, a row is read from sx + 3.
        const uint32_t* s = p.pixels + static_cast<ptrdiff_t>(sy + y - dy) * p.pitch + (sx + a.x0 - dx);
        uint32_t* d = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + a.x0;
        for (int x = 0; x < a.w(); ++x) {
            uint32_t sp = s[x];
            uint32_t sa = sp >> 24;
            // The tint's alpha scales the pixel's own: 128 with 128 gives 64.
            if (tint.a != 255) sa = mulDiv255(sa, tint.a);
            if (sa == 0) continue;
            uint32_t sr = sp >> 16 & 0xff, sg = sp >> 8 & 0xff, sb = sp & 0xff;
            if (colour) {
                sr = mulDiv255(sr, tint.r);
                sg = mulDiv255(sg, tint.g);
                sb = mulDiv255(sb, tint.b);
            }
            if (sa == 255) {
                d[x] = 0xff000000u | sr << 16 | sg << 8 | sb;
                continue;
            }
            // Picture colours are not premultiplied, so they are scaled by alpha here, after the
            // tint.
            sr = mulDiv255(sr, sa);
            sg = mulDiv255(sg, sa);
            sb = mulDiv255(sb, sa);
            uint32_t dp = d[x], inv = 255u - sa;
            uint32_t r = sr + mulDiv255(inv, dp >> 16 & 0xff), g = sg + mulDiv255(inv, dp >> 8 & 0xff),
                     b = sb + mulDiv255(inv, dp & 0xff);
            d[x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    }
}

}  // namespace platform::blit
