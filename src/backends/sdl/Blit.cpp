// Blit.cpp: fills and tinted pictures, row by row; a*b/255 rounds as (t + 1 + (t >> 8)) >> 8
// for t = a*b, as SDL's tinted blend does.
#include "backends/sdl/Blit.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::blit {
namespace {

inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
    uint32_t t = a * b;
    return (t + 1 + (t >> 8)) >> 8;
}

engine::PixelRect bounded(engine::PixelRect r, engine::PixelRect clip, const Target& t) {
    return r.intersect(clip).intersect({0, 0, t.w, t.h});
}

// Four pixels at a time where the machine has SSE2 (every x86-64 does), with the same
// arithmetic in 16-bit lanes: a product of two bytes and its rounding stay under 65,536.
// The general formula gives what the scalar loop's shortcuts give (a*255/255 rounds back to
// a, and a clear texel leaves the colour), so both agree to the bit.
#if defined(__SSE2__)
inline __m128i mulDiv255(__m128i a, __m128i b) {
    __m128i t = _mm_mullo_epi16(a, b);
    t = _mm_add_epi16(t, _mm_add_epi16(_mm_set1_epi16(1), _mm_srli_epi16(t, 8)));
    return _mm_srli_epi16(t, 8);
}

// Two pixels as eight lanes (b, g, r, a each): the tinted texel over the pixel.
inline __m128i blendTwo(__m128i texels, __m128i pixels, __m128i tint) {
    __m128i s = mulDiv255(texels, tint);
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);  // each alpha over its pixel
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(mulDiv255(s, a), mulDiv255(inv, pixels));
}

// Four texels over four pixels, opaque.
inline void blendFour(const uint32_t* s, uint32_t* d, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i lo = blendTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), tint);
    __m128i hi = blendTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), tint);
    __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xff000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

// A colour already multiplied by its alpha (alpha lanes 0) over four pixels.
inline void fillFour(uint32_t* d, __m128i colour, __m128i inv) {
    const __m128i zero = _mm_setzero_si128();
    __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i lo = _mm_add_epi16(colour, mulDiv255(inv, _mm_unpacklo_epi8(dp, zero)));
    __m128i hi = _mm_add_epi16(colour, mulDiv255(inv, _mm_unpackhi_epi8(dp, zero)));
    __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xff000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

inline __m128i lanes(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    auto v = [](uint32_t x) { return static_cast<short>(x); };
    return _mm_set_epi16(v(a), v(r), v(g), v(b), v(a), v(r), v(g), v(b));
}
#endif

}  // namespace

void fill(const Target& t, engine::PixelRect r, engine::Rgba8 c, engine::PixelRect clip) {
    engine::PixelRect a = bounded(r, clip, t);
    if (a.empty() || c.a == 0) return;
    if (c.a == 255) {
        uint32_t v = 0xff000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
#if defined(__SSE2__)
        const __m128i v4 = _mm_set1_epi32(static_cast<int>(v));
#endif
        for (int y = a.y0; y < a.y1; ++y) {
            uint32_t* d = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + a.x0;
            int x = 0;
#if defined(__SSE2__)
            for (; x + 4 <= a.w(); x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v4);
#endif
            std::fill(d + x, d + a.w(), v);
        }
        return;
    }
    uint32_t inv = 255u - c.a;
    uint32_t sr = mulDiv255(c.r, c.a), sg = mulDiv255(c.g, c.a), sb = mulDiv255(c.b, c.a);
#if defined(__SSE2__)
    const __m128i colour4 = lanes(sb, sg, sr, 0), inv4 = lanes(inv, inv, inv, inv);
#endif
    for (int y = a.y0; y < a.y1; ++y) {
        uint32_t* d = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + a.x0;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= a.w(); x += 4) fillFour(d + x, colour4, inv4);
#endif
        for (; x < a.w(); ++x) {
            uint32_t p = d[x];
            uint32_t r = sr + mulDiv255(inv, p >> 16 & 0xff), g = sg + mulDiv255(inv, p >> 8 & 0xff),
                     b = sb + mulDiv255(inv, p & 0xff);
            d[x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    }
}

void blend(const Target& t, const Picture& p, int sx, int sy, int w, int h, int dx, int dy, engine::Rgba8 tint,
           engine::PixelRect clip) {
    engine::PixelRect a = bounded({dx, dy, dx + w, dy + h}, clip, t);
    if (a.empty() || tint.a == 0) return;
    const bool colour = tint.r != 255 || tint.g != 255 || tint.b != 255;
#if defined(__SSE2__)
    const __m128i tint4 = lanes(tint.b, tint.g, tint.r, tint.a);
#endif
    for (int y = a.y0; y < a.y1; ++y) {
        const uint32_t* s = p.pixels + static_cast<ptrdiff_t>(sy + y - dy) * p.pitch + (sx + a.x0 - dx);
        uint32_t* d = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + a.x0;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= a.w(); x += 4) blendFour(s + x, d + x, tint4);
#endif
        for (; x < a.w(); ++x) {
            uint32_t sp = s[x];
            uint32_t sa = sp >> 24;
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
