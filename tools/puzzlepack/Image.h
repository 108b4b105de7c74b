// Image.h: 8-bit RGBA pictures and their PNG files, for the pack builder and checker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row-major, top row first (as stored in the file)

    Image() = default;
    Image(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads any PNG as RGBA. On failure returns false and says why in error; never throws.
bool readPng(const std::string& path, Image& out, std::string& error);

// Writes RGB without alpha when every pixel is opaque. The output depends only on the pixels,
// so the same pack gives byte-identical files.
bool writePng(const std::string& path, const Image& image, std::string& error);
