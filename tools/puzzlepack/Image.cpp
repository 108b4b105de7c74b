// Image.cpp: PNG reading and writing through libpng's simplified interface.
#include "Image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

// Moves pictures between PNG files and Image through libpng's png_image struct, handing failures
// back as text in error. Reading checks the header's size, then decodes into a local Image, so out
// changes only on success. Writing packs the pixels into bytes and leaves alpha out when no pixel
// needs it.
bool readPng(const std::string& path, Image& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message[0] ? image.message : "cannot read";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Guards against absurd headers before allocating; pack pictures are tiny.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        error = "unreasonable picture size " + std::to_string(image.width) + "x" + std::to_string(image.height);
        png_image_free(&image);
        return false;
    }
    Image result(static_cast<int>(image.width), static_cast<int>(image.height));
    // libpng writes straight into the Rgba array, so Rgba must stay four bytes in the order r, g,
    // b, a. A row stride of 0 means rows without padding.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "cannot decode";
        png_image_free(&image);
        return false;
    }
    out = std::move(result);
    return true;
}

bool writePng(const std::string& path, const Image& in, std::string& error) {
    // This decides both the bytes per pixel below and the format given to libpng; the two must
    // agree, or libpng would misread the buffer.
    const bool opaque = std::all_of(in.pixels.begin(), in.pixels.end(), [](const Rgba& p) { return p.a == 255; });
    std::vector<std::uint8_t> bytes;
    bytes.reserve(in.pixels.size() * 4);
    for (const Rgba& p : in.pixels) {
        bytes.push_back(p.r);
        bytes.push_back(p.g);
        bytes.push_back(p.b);
        if (!opaque) bytes.push_back(p.a);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(in.width);
    image.height = static_cast<png_uint_32>(in.height);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "cannot write";
        png_image_free(&image);
        return false;
    }
    return true;
}
