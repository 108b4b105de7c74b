// Image.h: decoded pictures. Pictures are PNG only; a PNG's size is read from its header and
// checked before any pixel is decoded, so a file that claims a huge picture costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace platform {

// 8-bit RGBA pixels, rows from the top (as screens, textures and files hold them).
struct Rgba8Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

struct Image {
    // Every picture the game ships or downloads fits in this many pixels a side.
    static constexpr int kMaxSide = 2048;

    int width = 0, height = 0;
    // width * height pixels, row by row from the bottom row up, each row left to right.
    std::vector<Color> pixels;

    const Color& at(int x, int yFromBottom) const { return pixels[yFromBottom * width + x]; }

    // PNG bytes to pixels; nullopt (and a reason) when the bytes are no PNG or too big a one.
    static std::optional<Image> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // The same checks, decoding straight to 8 bits a channel.
    static std::optional<Rgba8Image> decodeRgba8(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // The same, kept at most maxWidth by maxHeight pixels (a value below 1 leaves that side
    // alone): a larger picture is averaged down, each side on its own as a stretched picture
    // is drawn, so only the small copy stays in memory.
    static std::optional<Image> decodeFitting(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight,
                                              std::string* error = nullptr);
    // A PNG's size from its header; false when the bytes do not start like a PNG.
    static bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height);
    // 8-bit RGBA rows top first, as screens and files store them.
    std::vector<uint8_t> toRgba8TopFirst() const;
};

// Writes 8-bit RGBA rows (top row first) as a PNG file; false on failure. Written for speed
// (light compression, no filter search): screenshots are read back by tests, not shipped.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopFirst);
// The same, each row asked for in turn (top first) into `row` (width * 4 bytes): a picture
// kept elsewhere (a window's pixels) is written without a whole copy of it. `row` returns
// false when it cannot give the row, and the file is then not written.
bool writePngRows(const std::string& path, int width, int height,
                  const std::function<bool(int y, uint8_t* rgbaRow)>& row);

}  // namespace platform
