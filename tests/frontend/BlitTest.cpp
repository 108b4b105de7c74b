// BlitTest.cpp: the software renderer's own pixel loops against SDL's blitter, which drew
// these pictures before (within a level or two: SDL's untinted path rounds down): a tinted
// picture and a translucent fill over a few backgrounds, and the clipping of both.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/Blit.h"

namespace {

using platform::blit::Picture;
using platform::blit::Target;

// Every channel within two levels.
bool close(uint32_t a, uint32_t b) {
    // The top byte is skipped: an RGB888 surface has no alpha there, so whatever either side
    // leaves in it does not count as a difference.
    for (int shift : {0, 8, 16}) {
        int x = static_cast<int>(a >> shift & 0xff), y = static_cast<int>(b >> shift & 0xff);
        if (x - y > 2 || y - x > 2) return false;
    }
    return true;
}

// Owns one 32-bit surface and frees it at the end of its scope. A Target or Picture made from it
// only borrows the pixels, so the Pixels must outlive both.
struct Pixels {
    SDL_Surface* s;
    explicit Pixels(int w, int h, Uint32 format) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~Pixels() { SDL_FreeSurface(s); }
    // SDL gives the pitch in bytes, while pointer steps are whole pixels, hence the division by 4.
    // With a pitch of 24 bytes a row is 6 pixels, and at(2, 1) is pixel 8.
    uint32_t* at(int x, int y) const { return static_cast<uint32_t*>(s->pixels) + y * (s->pitch / 4) + x; }
    Target target() const { return {static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h}; }
};

// Every texel against every background, through SDL and through the loops.
TEST(Blit, TintedPicturesAndFillsMatchSdlsBlend) {
    // Alpha runs from clear through barely visible, half and almost opaque to opaque, so both ends
    // of the blend and their nearest neighbours are met.
    const uint32_t texels[] = {0x00ffffff, 0x01ff8000, 0x80ffffff, 0x80204060, 0xfe10f0a0, 0xff336699};
    const uint32_t backgrounds[] = {0xff000000, 0xffffffff, 0xfff5f2eb, 0xff2a3b4c};
    // In turn: no change, alpha only, colour only, and both together.
    const engine::Rgba8 tints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {40, 60, 90, 255}, {200, 10, 250, 77}};
    const int n = static_cast<int>(std::size(texels)), m = static_cast<int>(std::size(backgrounds));
    // The source is one row with a texel per column, and the targets have a background per row, so
    // pixel (x, y) shows texel x over background y.
    Pixels src(n, 1, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < n; ++i) *src.at(i, 0) = texels[i];
    for (const engine::Rgba8& tint : tints) {
        Pixels bySdl(n, m, SDL_PIXELFORMAT_RGB888), byLoops(n, m, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < n; ++x) *bySdl.at(x, y) = *byLoops.at(x, y) = backgrounds[y];
        // The blend mode and both modulations stay on the source surface between blits, so they
        // are set again for each tint before the first blit.
        SDL_SetSurfaceBlendMode(src.s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src.s, tint.r, tint.g, tint.b);
        SDL_SetSurfaceAlphaMod(src.s, tint.a);
        Picture p{static_cast<const uint32_t*>(src.s->pixels), src.s->pitch / 4, n, 1};
        for (int y = 0; y < m; ++y) {
            // SDL writes the clipped rectangle back into its destination argument, so a new one is
            // made for each row.
            SDL_Rect to{0, y, n, 1};
            SDL_BlitSurface(src.s, nullptr, bySdl.s, &to);
            platform::blit::blend(byLoops.target(), p, 0, 0, n, 1, 0, y, tint, {0, 0, n, m});
        }
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < n; ++x)
                EXPECT_TRUE(close(*bySdl.at(x, y), *byLoops.at(x, y)))
                    << std::hex << *bySdl.at(x, y) << " against " << *byLoops.at(x, y) << ": texel " << std::hex
                    << texels[x] << " over " << backgrounds[y] << " tint " << std::dec << int(tint.r) << ","
                    << int(tint.g) << "," << int(tint.b) << "," << int(tint.a);
        // The same colour as a fill.
        Pixels fillSdl(1, m, SDL_PIXELFORMAT_RGB888), fillLoops(1, m, SDL_PIXELFORMAT_RGB888);
        // SDL's side of the fill goes through a software renderer on the surface, because that is
        // where a fill can be blended. The renderer must go before the surface it draws on.
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(fillSdl.s);
        ASSERT_NE(r, nullptr);
        for (int y = 0; y < m; ++y) *fillSdl.at(0, y) = *fillLoops.at(0, y) = backgrounds[y];
        SDL_SetRenderDrawBlendMode(r, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, tint.r, tint.g, tint.b, tint.a);
        SDL_RenderFillRect(r, nullptr);
        // SDL may queue drawing commands. The flush carries the fill out before the surface is
        // read.
        SDL_RenderFlush(r);
        SDL_DestroyRenderer(r);
        // Both rectangles here are edges, left, top, right and bottom, with the last two outside
        // the area: {0, 0, 1, m} is one column of m rows.
        platform::blit::fill(fillLoops.target(), {0, 0, 1, m}, tint, {0, 0, 1, m});
        for (int y = 0; y < m; ++y)
            EXPECT_TRUE(close(*fillSdl.at(0, y), *fillLoops.at(0, y)))
                << std::hex << *fillSdl.at(0, y) << " against " << *fillLoops.at(0, y) << ": fill over " << std::hex
                << backgrounds[y];
    }
}

// The loops take four pixels at a time and the rest one by one: a row drawn whole equals the
// same row drawn a pixel at a time, to the bit, for texels clear, translucent and opaque.
TEST(Blit, FourAtATimeEqualsOneAtATime) {
    const int n = 11;  // two groups of four and a rest of three
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same pixels on every
    // run, so a failure can be repeated.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    Pixels src(n, 1, SDL_PIXELFORMAT_ARGB8888);
    const uint32_t alphas[] = {0x00, 0xff, 0x01, 0x80, 0xfe};
    // Five alphas against groups of four shift the pattern: columns 0 to 3 get 00, ff, 01, 80,
    // columns 4 to 7 get fe, 00, ff, 01, and the rest get 80, fe, 00. No group is all clear or all
    // opaque.
    for (int i = 0; i < n; ++i) *src.at(i, 0) = alphas[i % 5] << 24 | (next() & 0xffffff);
    Picture p{static_cast<const uint32_t*>(src.s->pixels), src.s->pitch / 4, n, 1};
    const engine::Rgba8 tints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {40, 60, 90, 255}, {200, 10, 250, 77}};
    for (const engine::Rgba8& tint : tints) {
        Pixels row(n, 2, SDL_PIXELFORMAT_RGB888), single(n, 2, SDL_PIXELFORMAT_RGB888);
        // The chained assignment calls next() once per pixel, so both targets start from the same
        // background. Row 0 is for the picture and row 1 for the fill.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < n; ++x) *row.at(x, y) = *single.at(x, y) = 0xff000000u | (next() & 0xffffff);
        platform::blit::blend(row.target(), p, 0, 0, n, 1, 0, 0, tint, {0, 0, n, 2});
        platform::blit::fill(row.target(), {0, 1, n, 2}, tint, {0, 0, n, 2});
        for (int x = 0; x < n; ++x) {
            // Column x is both the source and the destination, so each one-pixel call repeats what
            // the whole row did at that place.
            platform::blit::blend(single.target(), p, x, 0, 1, 1, x, 0, tint, {0, 0, n, 2});
            platform::blit::fill(single.target(), {x, 1, x + 1, 2}, tint, {0, 0, n, 2});
        }
        // The full 32 bits are compared, top byte included: both sides come from the same loops,
        // so no rounding allowance is due.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < n; ++x)
                EXPECT_EQ(*row.at(x, y), *single.at(x, y)) << (y ? "fill" : "texel") << " " << x << " tint "
                                                            << int(tint.r) << "," << int(tint.g) << ","
                                                            << int(tint.b) << "," << int(tint.a);
    }
}

TEST(Blit, DrawsOnlyInsideTheClipAndTheTarget) {
    Pixels dst(8, 8, SDL_PIXELFORMAT_RGB888), src(4, 4, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) *dst.at(x, y) = 0xff000000;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) *src.at(x, y) = 0xffffffff;
    Picture p{static_cast<const uint32_t*>(src.s->pixels), src.s->pitch / 4, 4, 4};
    // Placed at (6, -2), the picture spans columns 6 to 9 and rows -2 to 1. The clip ends before
    // column 7 and the target starts at row 0, which leaves column 6 in rows 0 and 1.
    platform::blit::blend(dst.target(), p, 0, 0, 4, 4, 6, -2, {255, 255, 255, 255}, {0, 0, 7, 8});  // off two edges
    // The clip cuts the left edge from -5 to 1 and the target ends at row 8, so columns 1 and 2 in
    // rows 5 to 7 turn green.
    platform::blit::fill(dst.target(), {-5, 5, 3, 20}, {0, 255, 0, 255}, {1, 0, 8, 8});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t want = x == 6 && y < 2 ? 0xffffff : x >= 1 && x < 3 && y >= 5 ? 0x00ff00 : 0;
            EXPECT_EQ(*dst.at(x, y) & 0xffffff, want) << x << "," << y;
        }
}

}  // namespace
