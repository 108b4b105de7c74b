// Image.h: decoded pictures with RGBA float pixels, bottom row first (as the board reads them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace platform {

struct Image {
    int width = 0, height = 0;
    // width * height pixels, row by row from the bottom row up, each row left to right.
    std::vector<Color> pixels;

    const Color& at(int x, int yFromBottom) const { return pixels[yFromBottom * width + x]; }

    // PNG, JPEG, ... bytes to pixels; nullopt (and a reason) when the bytes are no picture.
    static std::optional<Image> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // 8-bit RGBA rows top first, as screens and files store them.
    std::vector<uint8_t> toRgba8TopFirst() const;
};

// Writes 8-bit RGBA rows (top row first) as a PNG file; false on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopFirst);

}  // namespace platform
