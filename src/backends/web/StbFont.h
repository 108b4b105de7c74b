// StbFont.h: the game's own TrueType fonts (assets/fonts) measured and drawn by stb_truetype,
// compiled into the program: the browser's fonts never take part, so a line measures and
// looks the same on every phone. Lines are drawn as coverage masks at the size asked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DrawList.h"

namespace platform::web {

// One line of text as coverage (0..255), w by h, top row first.
struct TextMask {
    int w = 0, h = 0;
    std::vector<uint8_t> cover;
};

class StbFonts : public engine::TextMetrics {
public:
    // The font files' bytes (kept for the fonts' lifetime); throws std::runtime_error when
    // either is no font.
    StbFonts(std::vector<uint8_t> regular, std::vector<uint8_t> bold);
    ~StbFonts() override;
    StbFonts(const StbFonts&) = delete;
    StbFonts& operator=(const StbFonts&) = delete;

    engine::Vec2 LineSize(const std::string& line, int fontPx, bool bold) override;
    int LineSkip(int fontPx, bool bold) override;
    // The line drawn white on clear; kept until Trim drops it.
    const TextMask& Line(const std::string& line, int fontPx, bool bold);
    // Forgets the lines not asked for since the last call but `keep` of them.
    void Trim(size_t keep);

private:
    struct Face;
    std::unique_ptr<Face> regular_, bold_;
    Face& face(bool bold) { return bold ? *bold_ : *regular_; }
    std::map<std::tuple<std::string, int, bool>, std::pair<TextMask, uint64_t>> lines_;
    uint64_t use_ = 0;
};

// Code points of UTF-8 text; a damaged byte reads as U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace platform::web
