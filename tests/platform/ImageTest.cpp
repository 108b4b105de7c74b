// ImageTest.cpp: pictures are PNG only, and a PNG's size is checked from its header before
// any pixel is decoded, so a file claiming a huge picture is refused at once with next to no
// memory; what the writer writes reads back the same.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Resources.h"

namespace {

void be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    be32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    be32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A well-formed PNG of one-bit grey pixels, all zero: small to store, huge when decoded.
std::vector<uint8_t> blankPng(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, no filter, no interlace
    chunk(png, "IHDR", ihdr);
    std::vector<uint8_t> raw(static_cast<size_t>(h) * ((w + 7) / 8 + 1), 0);
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(len);
    compress2(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()), 1);
    z.resize(len);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// An 8-by-8 picture whose data inflates to `rawBytes`: a few kilobytes that unpack to megabytes.
std::vector<uint8_t> inflatingPng(size_t rawBytes) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    be32(ihdr, 8);
    be32(ihdr, 8);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    std::vector<uint8_t> raw(rawBytes, 0);
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(len);
    compress2(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(len);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// A sound 2-by-2 picture but for an empty data chunk before its data (the picture fuzzer's
// find: the decoder copied it into a buffer it had not made).
std::vector<uint8_t> emptyFirstDataPng() {
    auto good = blankPng(2, 2);
    std::vector<uint8_t> png(good.begin(), good.begin() + 33);  // signature and IHDR
    chunk(png, "IDAT", {});
    png.insert(png.end(), good.begin() + 33, good.end());
    return png;
}

long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(PictureDecoding, RefusesWhatIsNotAPngOrTooLargeBeforeDecoding) {
    // A TGA header (22 bytes) claiming 3840 by 60026 true-colour pixels.
    std::vector<uint8_t> tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0F, 0x7A, 0xEA, 32, 8, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"TGA", tga, "not a PNG"},
        {"PNG of 16384 by 16384", blankPng(16384, 16384), "too large"},
        {"PNG one pixel too wide", blankPng(platform::Image::kMaxSide + 1, 1), "too large"},
        {"PNG with no pixels", blankPng(0, 5), "no pixels"},
        {"PNG whose data chunk claims 2 GB",
         [] {
             auto b = blankPng(8, 8);
             b[33] = 0x7f, b[34] = 0xff;  // the length of the chunk after IHDR
             return b;
         }(),
         "past the end"},
        {"PNG whose data inflates past its size", inflatingPng(8 << 20), "inflates past"},
        {"PNG whose first data chunk is empty", emptyFirstDataPng(), "first picture data chunk is empty"},
        {"PNG cut after its header",
         [] {
             auto b = blankPng(8, 8);
             b.resize(40);
             return b;
         }(),
         ""},
    };
    long before = peakKiB();
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::Image::decode(c.bytes, &why)) << c.name;
        EXPECT_FALSE(platform::Image::decodeRgba8(c.bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    // Decoding the 16384-square picture would take a gigabyte.
    EXPECT_LT(peakKiB() - before, 64 * 1024);
}

TEST(PictureDecoding, TheLargestAllowedPictureDecodes) {
    auto img = platform::Image::decodeRgba8(blankPng(platform::Image::kMaxSide, 2));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, platform::Image::kMaxSide);
    EXPECT_EQ(img->rgba.size(), static_cast<size_t>(platform::Image::kMaxSide) * 2 * 4);
    EXPECT_EQ(img->rgba[3], 255);
}

// A picture bigger than where it is drawn is kept at the drawn size: every kept pixel the mean
// of the block it covers (colours by their alpha), rows still from the bottom.
TEST(PictureDecoding, AFittedPictureIsAveragedDownToTheSizeAsked) {
    // 8 by 4: the top half opaque red and green stripes, the bottom half clear but for one
    // opaque blue pixel in the bottom-right 2-by-2 block.
    const int w = 8, h = 4;
    std::vector<uint8_t> rgba(w * h * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(y * w + x) * 4];
            p[x % 2 == 0 ? 0 : 1] = 255;
            p[3] = 255;
        }
    rgba[(3 * w + 7) * 4 + 2] = 255, rgba[(3 * w + 7) * 4 + 3] = 255;
    auto file = std::filesystem::temp_directory_path() / "picture-fitted.png";
    ASSERT_TRUE(platform::writePng(file.string(), w, h, rgba));
    auto bytes = platform::readFileBytes(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(bytes);

    auto fitted = platform::Image::decodeFitting(*bytes, 4, 2);
    ASSERT_TRUE(fitted);
    ASSERT_EQ(fitted->width, 4);
    ASSERT_EQ(fitted->height, 2);
    ASSERT_EQ(fitted->pixels.size(), 8u);
    const platform::Color top = fitted->at(0, 1), clear = fitted->at(0, 0), blue = fitted->at(3, 0);
    EXPECT_NEAR(top.r, 0.5f, 1e-3);
    EXPECT_NEAR(top.g, 0.5f, 1e-3);
    EXPECT_NEAR(top.a, 1.0f, 1e-3);
    EXPECT_NEAR(clear.a, 0.0f, 1e-3);
    EXPECT_NEAR(blue.b, 1.0f, 1e-3) << "the clear pixels lend it no black";
    EXPECT_NEAR(blue.a, 0.25f, 1e-3);

    struct Case {
        int maxW, maxH, w, h;
    };
    for (const Case& c : {Case{0, 0, 8, 4}, Case{100, 100, 8, 4}, Case{3, 0, 3, 4}, Case{0, 1, 8, 1}}) {
        auto img = platform::Image::decodeFitting(*bytes, c.maxW, c.maxH);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, c.w) << c.maxW << "x" << c.maxH;
        EXPECT_EQ(img->height, c.h) << c.maxW << "x" << c.maxH;
    }
    auto whole = platform::Image::decode(*bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->pixels, platform::Image::decodeFitting(*bytes, w, h)->pixels) << "a picture that fits is kept as is";
}

// A w-by-h 8-bit picture of `channels` 3 or 4, its rows filtered in turn with each of the five
// filters, and optionally a palette chunk (allowed, and ignored, in a true-colour picture).
std::vector<uint8_t> everyFilterPng(int w, int h, int channels, bool withPalette) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    if (withPalette) chunk(png, "PLTE", {255, 0, 0});
    const size_t stride = size_t(w) * channels;
    std::vector<uint8_t> raw, prior(stride, 0), row(stride);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>((i * 7 + y * 13 + (i * y) % 29) & 255);
        const int f = y % 5;
        raw.push_back(static_cast<uint8_t>(f));
        for (size_t i = 0; i < stride; ++i) {
            int left = i >= size_t(channels) ? row[i - channels] : 0, up = prior[i],
                corner = i >= size_t(channels) ? prior[i - channels] : 0;
            int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
            int predicted = f == 1 ? left : f == 2 ? up : f == 3 ? (left + up) / 2
                          : f == 4 ? (pa <= pb && pa <= pc ? left : pb <= pc ? up : corner) : 0;
            raw.push_back(static_cast<uint8_t>(row[i] - predicted));
        }
        prior = row;
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(len);
    compress2(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()), 6);
    z.resize(len);
    // In two data chunks, as encoders often split them.
    chunk(png, "IDAT", std::vector<uint8_t>(z.begin(), z.begin() + static_cast<long>(z.size() / 2)));
    chunk(png, "IDAT", std::vector<uint8_t>(z.begin() + static_cast<long>(z.size() / 2), z.end()));
    chunk(png, "IEND", {});
    return png;
}

// A plain true-colour picture is decoded (and fitted) a row at a time, its data inflated once
// and never whole in memory; what it keeps is exactly what the whole decoder keeps (the
// palette chunk sends the same pixels through the whole decoder).
TEST(PictureDecoding, FittingRowByRowKeepsWhatFittingTheWholePictureKeeps) {
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        auto plain = everyFilterPng(37, 23, channels, false), whole = everyFilterPng(37, 23, channels, true);
        auto a = platform::Image::decodeFitting(plain, 10, 7), b = platform::Image::decodeFitting(whole, 10, 7);
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(a->width, 10);
        EXPECT_EQ(a->height, 7);
        EXPECT_EQ(a->pixels, b->pixels);
        EXPECT_EQ(platform::Image::decode(plain)->pixels, platform::Image::decode(whole)->pixels);
        EXPECT_EQ(platform::Image::decodeRgba8(plain)->rgba, platform::Image::decodeRgba8(whole)->rgba);
        // Cut short, the row-by-row reader gives way to the whole decoder, which refuses it.
        plain.resize(plain.size() - 40);
        EXPECT_FALSE(platform::Image::decodeFitting(plain, 10, 7));
        EXPECT_FALSE(platform::Image::decode(plain));
        EXPECT_FALSE(platform::Image::decodeRgba8(plain));
    }
    // A 2048-pixel picture fitted to 100 by 100 costs far less than its 16 MiB of pixels.
    const int side = platform::Image::kMaxSide;
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 31 % 251);
    auto file = std::filesystem::temp_directory_path() / "picture-large.png";
    ASSERT_TRUE(platform::writePng(file.string(), side, side, rgba));
    rgba = {};
    auto bytes = platform::readFileBytes(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(bytes);
    long before = peakKiB();
    auto fitted = platform::Image::decodeFitting(*bytes, 100, 100);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, 100);
    EXPECT_LT(peakKiB() - before, 8 * 1024);
}

TEST(PictureWriting, WhatIsWrittenReadsBackTheSame) {
    // Flat runs, a gradient and transparency: every filter and run path of the writer.
    const int w = 67, h = 13;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x < 30 ? 200 : x * 3), static_cast<uint8_t>(y * 19),
                                     static_cast<uint8_t>((x * y) & 255), static_cast<uint8_t>(x % 7 == 0 ? 0 : 255)});
    auto file = std::filesystem::temp_directory_path() / "picture-roundtrip.png";
    ASSERT_TRUE(platform::writePng(file.string(), w, h, rgba));
    auto bytes = platform::readFileBytes(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(bytes);
    auto back = platform::Image::decodeRgba8(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->rgba, rgba);
    EXPECT_FALSE(platform::writePng(file.string(), w, h, std::vector<uint8_t>(10)));  // too few pixels
}

}  // namespace
