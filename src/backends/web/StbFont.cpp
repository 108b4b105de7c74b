// StbFont.cpp: stb_truetype behind the text metrics. Sizes follow the desktop's text library:
// a font of N pixels has an em of N pixels, a line is as tall as ascent to descent, and lines
// are the font's line gap apart beyond that.
#include "backends/web/StbFont.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace platform::web {

// Measures and draws lines of text with stb_truetype. A Face holds one font and turns code points
// into glyphs and pen positions; LineSize and Line both go through its layout, so a measured width
// matches the drawn mask. Text is first split into code points by decodeUtf8. Line keeps each
// finished mask under its text, size and weight, with a rising use number, and Trim later drops
// the masks with the lowest numbers. A mask's reference holds until then.
struct StbFonts::Face {
    // The font info reads through a pointer into these bytes, so they must stay unchanged for as
    // long as the Face is used.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;
    std::map<uint32_t, int> glyphs;

    explicit Face(std::vector<uint8_t> b) : bytes(std::move(b)) {
        const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) throw std::runtime_error("not a TrueType font");
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    }
    // Font units to pixels. With 2048 units to the em, 16 pixels gives 1/128, so an advance of
    // 1024 units is 8 pixels.
    float scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
    int glyph(uint32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // A character the font lacks is shown as U+FFFD's glyph, or as glyph 0 if that is lacking
        // too. The outcome is stored under the character asked for, so the search happens once.
        if (g == 0 && cp != 0xFFFD) g = stbtt_FindGlyphIndex(&info, 0xFFFD);
        return glyphs[cp] = g;
    }
    // Ascent rounds up and descent, negative below the baseline, rounds down, so the line is never
    // shorter than the font asks: 14.8 and -3.8 become 15 and -4, a height of 19.
    int ascentPx(int px) const { return static_cast<int>(std::ceil(ascent * scale(px))); }
    int descentPx(int px) const { return static_cast<int>(std::floor(descent * scale(px))); }
    // Pen positions (in pixels, fractional) of each glyph and the line's whole advance.
    float layout(const std::vector<uint32_t>& cps, int px, std::vector<std::pair<int, float>>* out) {
        const float s = scale(px);
        float x = 0;
        int prev = -1;
        for (uint32_t cp : cps) {
            const int g = glyph(cp);
            // Kerning moves the pen before this glyph's position is recorded, and the first glyph
            // has no neighbour to kern with.
            if (prev >= 0) x += stbtt_GetGlyphKernAdvance(&info, prev, g) * s;
            if (out) out->emplace_back(g, x);
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, g, &advance, &bearing);
            x += advance * s;
            prev = g;
        }
        return x;
    }
};

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        // The lead byte's high bits give the length; 0 marks a byte that can't begin a character.
        // For C3 A9 the length is 2, and (3 << 6) | 0x29 gives U+00E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a good character after a broken start survives: E2 41
            // reads as U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

StbFonts::StbFonts(std::vector<uint8_t> regular, std::vector<uint8_t> bold)
    : regular_(std::make_unique<Face>(std::move(regular))), bold_(std::make_unique<Face>(std::move(bold))) {}

// Defined here because destroying the unique_ptrs needs the whole Face, which the header only
// names.
StbFonts::~StbFonts() = default;

engine::Vec2 StbFonts::LineSize(const std::string& line, int fontPx, bool bold) {
    if (fontPx <= 0) return {0, 0};
    Face& f = face(bold);
    const float w = f.layout(decodeUtf8(line), fontPx, nullptr);
    return {std::ceil(w), static_cast<float>(f.ascentPx(fontPx) - f.descentPx(fontPx))};
}

int StbFonts::LineSkip(int fontPx, bool bold) {
    if (fontPx <= 0) return 0;
    Face& f = face(bold);
    return f.ascentPx(fontPx) - f.descentPx(fontPx) + static_cast<int>(std::lround(f.gap * f.scale(fontPx)));
}

const TextMask& StbFonts::Line(const std::string& line, int fontPx, bool bold) {
    auto key = std::make_tuple(line, fontPx, bold);
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.second = ++use_;
        return it->second.first;
    }
    TextMask mask;
    // A line wider or taller than any screen is drawn as nothing rather than as gigabytes.
    if (fontPx > 0 && fontPx <= 1024) {
        Face& f = face(bold);
        std::vector<std::pair<int, float>> pens;
        const float width = f.layout(decodeUtf8(line), fontPx, &pens);
        const int asc = f.ascentPx(fontPx);
        mask.w = static_cast<int>(std::ceil(width));
        mask.h = asc - f.descentPx(fontPx);
        // Caps a mask at 16,777,216 pixels. One that is empty or larger becomes a 0 by 0 mask,
        // which is still stored and draws nothing.
        if (mask.w > 0 && mask.h > 0 && static_cast<long long>(mask.w) * mask.h <= (16LL << 20)) {
            mask.cover.assign(static_cast<size_t>(mask.w) * mask.h, 0);
            const float s = f.scale(fontPx);
            std::vector<uint8_t> glyph;
            for (auto [g, pen] : pens) {
                // The pen's fraction goes into the glyph's drawing and its whole part into the
                // placing: a pen at 12.3 draws with shift 0.3 from column 12.
                const float shift = pen - std::floor(pen);
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphBitmapBoxSubpixel(&f.info, g, s, s, shift, 0, &x0, &y0, &x1, &y1);
                const int gw = x1 - x0, gh = y1 - y0;
                if (gw <= 0 || gh <= 0) continue;
                glyph.assign(static_cast<size_t>(gw) * gh, 0);
                stbtt_MakeGlyphBitmapSubpixel(&f.info, glyph.data(), gw, gh, gw, s, s, shift, 0, g);
                // The box's y0 counts from the baseline, negative above it. With an ascent of 15
                // and y0 = -11, the glyph starts at row 4.
                const int ox = static_cast<int>(std::floor(pen)) + x0, oy = asc + y0;
                for (int y = 0; y < gh; ++y) {
                    const int ty = oy + y;
                    if (ty < 0 || ty >= mask.h) continue;
                    for (int x = 0; x < gw; ++x) {
                        const int tx = ox + x;
                        if (tx < 0 || tx >= mask.w) continue;
                        uint8_t& d = mask.cover[static_cast<size_t>(ty) * mask.w + tx];
                        // Neighbouring glyphs can share pixels, so coverage adds up and stops at
                        // 255 instead of wrapping.
                        d = static_cast<uint8_t>(std::min(255, d + glyph[static_cast<size_t>(y) * gw + x]));
                    }
                }
            }
        } else {
            mask = {};
        }
    }
    auto& slot = lines_[key];
    slot = {std::move(mask), ++use_};
    return slot.first;
}

void StbFonts::Trim(size_t keep) {
    if (lines_.size() <= keep) return;
    std::vector<uint64_t> uses;
    uses.reserve(lines_.size());
    for (auto& [k, v] : lines_) uses.push_back(v.second);
    std::nth_element(uses.begin(), uses.end() - static_cast<long>(keep), uses.end());
    const uint64_t cut = uses[uses.size() - keep];
    for (auto it = lines_.begin(); it != lines_.end();) it = it->second.second < cut ? lines_.erase(it) : std::next(it);
}

}  // namespace platform::web
