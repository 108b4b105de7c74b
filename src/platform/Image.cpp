// Image.cpp: PNG decoding through stb_image (PNG only, size checked first) and a fast PNG
// writer: zlib's run-length deflate on "sub"-filtered rows, which flat interface pictures
// compress well with at a fraction of a filter search's cost, streamed a row at a time (a
// whole filtered copy of a 540-by-960 screen and its compressed twin were 4 MB of fresh pages
// for every screenshot), with the chunks' checksums from zlib's crc32.
#include "platform/Image.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STBI_FAILURE_USERMSG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

bool Image::pngSize(const std::vector<uint8_t>& b, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian).
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
    };
    uint32_t w = be32(16), h = be32(20);
    // Larger values would not fit the int casts below. Zero passes here and is refused by
    // decodeRgba8.
    if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

namespace {

// Each byte is widened to 32 bits before the shift, so a high first byte doesn't land in the sign
// bit of an int. The caller makes sure four bytes are there.
uint32_t be32At(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}

// The decoder trusts chunk lengths when it gathers the picture data and grows its output for
// as long as the data inflates, so a small file could make it reserve gigabytes. Before it
// runs: every chunk must lie inside the file up to IEND, and the data, inflated here in a
// fixed buffer, must not come to more than the header's size allows. The decoder also copies
// a first data chunk into a buffer it has not made yet, so an empty one is refused here.
bool pngDataFits(const std::vector<uint8_t>& b, uint32_t w, uint32_t h, std::string& why) {
    const unsigned depth = b[24], colour = b[25], interlaced = b[28];
    const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const uint64_t rowBytes = (uint64_t{w} * channels * std::max(depth, 1u) + 7) / 8;
    // Interlaced pictures carry up to seven passes of filtered rows: twice the plain size bounds them.
    const uint64_t limit = (uint64_t{h} * (1 + rowBytes)) * (interlaced ? 2 : 1) + 1024;

    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        why = "cannot inflate";
        return false;
    }
    uint8_t out[16384];
    uint64_t total = 0;
    bool streamEnded = false, ok = true, sawEnd = false, sawData = false;
    size_t at = 8;
    while (ok && at + 12 <= b.size()) {
        const uint32_t len = be32At(b, at);
        if (len > b.size() - at - 12) {
            why = "a chunk runs past the end of the file";
            ok = false;
            break;
        }
        const uint8_t* type = b.data() + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
            break;
        }
        if (std::memcmp(type, "IDAT", 4) == 0 && !sawData) {
            sawData = true;
            if (len == 0) {
                why = "the first picture data chunk is empty";
                ok = false;
                break;
            }
        }
        if (std::memcmp(type, "IDAT", 4) == 0 && !streamEnded) {
            z.next_in = const_cast<uint8_t*>(b.data() + at + 8);
            z.avail_in = len;
            while (z.avail_in > 0 && !streamEnded) {
                z.next_out = out;
                z.avail_out = sizeof out;
                const int rc = inflate(&z, Z_NO_FLUSH);
                total += sizeof out - z.avail_out;
                if (total > limit) {
                    why = "the picture data inflates past the size its header gives";
                    ok = false;
                    break;
                }
                if (rc == Z_STREAM_END) streamEnded = true;
                else if (rc != Z_OK) break;  // the decoder reports damaged data itself
            }
        }
        at += 12 + size_t{len};
    }
    inflateEnd(&z);
    if (ok && !sawEnd) {
        why = "no end chunk: the file is cut short";
        ok = false;
    }
    return ok;
}

}  // namespace

namespace {

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};
// The decoder's own buffer of 8-bit RGBA rows, top first: each caller turns it into what it
// keeps without a second full-size copy.
struct Decoded {
    std::unique_ptr<unsigned char, StbFree> rgba;
    int width = 0, height = 0;
};

std::optional<Decoded> decodeChecked(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Decoded> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty file");
    int w = 0, h = 0;
    if (!Image::pngSize(bytes, w, h)) return fail("not a PNG picture");
    if (w <= 0 || h <= 0) return fail("picture has no pixels");
    if (w > Image::kMaxSide || h > Image::kMaxSide)
        return fail("picture too large: " + std::to_string(w) + "x" + std::to_string(h) + " (at most " +
                    std::to_string(Image::kMaxSide) + " a side)");
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("file too large");
    if (bytes.size() < 29) return fail("not a PNG picture");
    if (std::string why; !pngDataFits(bytes, static_cast<uint32_t>(w), static_cast<uint32_t>(h), why)) return fail(why);
    int dw = 0, dh = 0, n = 0;
    Decoded d;
    d.rgba.reset(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &dw, &dh, &n, 4));
    if (!d.rgba) return fail(stbi_failure_reason() ? stbi_failure_reason() : "not a picture");
    if (dw != w || dh != h) return fail("picture size differs from its header");
    d.width = w;
    d.height = h;
    return d;
}

}  // namespace

namespace {
template <class Sink>
bool plainRows(const std::vector<uint8_t>& b, int w, int h, Sink&& sink);
}  // namespace

std::optional<Rgba8Image> Image::decodeRgba8(const std::vector<uint8_t>& bytes, std::string* error) {
    int w = 0, h = 0;
    if (pngSize(bytes, w, h) && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && bytes.size() >= 29) {
        Rgba8Image img;
        img.width = w;
        img.height = h;
        // Reserved, not filled: only the rows the data gives take memory.
        img.rgba.reserve(size_t(w) * h * 4);
        if (plainRows(bytes, w, h, [&](const uint8_t* row) { img.rgba.insert(img.rgba.end(), row, row + size_t(w) * 4); }))
            return img;
    }
    auto d = decodeChecked(bytes, error);
    if (!d) return std::nullopt;
    Rgba8Image img;
    img.width = d->width;
    img.height = d->height;
    img.rgba.assign(d->rgba.get(), d->rgba.get() + static_cast<size_t>(d->width) * d->height * 4);
    return img;
}

std::optional<Image> Image::decode(const std::vector<uint8_t>& bytes, std::string* error) {
    return decodeFitting(bytes, 0, 0, error);
}

namespace {

// Averages 8-bit RGBA rows, given top first, down to an outW by outH picture: each kept pixel
// the mean of the block of source pixels it covers, colours weighted by their alpha so that
// transparent pixels lend no colour to the edge of a shape.
class Shrinker {
public:
    Shrinker(int w, int h, int outW, int outH) : w_(w), h_(h), xFrom_(outW + 1), sum_(size_t(outW) * 4) {
        img_.width = outW;
        img_.height = outH;
        img_.pixels.resize(size_t(outW) * outH);
        for (int x = 0; x <= outW; ++x) xFrom_[x] = int(int64_t(x) * w / outW);
        rowEnd_ = rowsTo(1);
    }
    void addRow(const uint8_t* row) {
        const int outW = img_.width;
        for (int ox = 0; ox < outW; ++ox) {
            double* s = &sum_[size_t(ox) * 4];
            for (int x = xFrom_[ox]; x < xFrom_[ox + 1]; ++x) {
                const uint8_t* p = row + size_t(x) * 4;
                const double a = p[3];
                s[0] += p[0] * a;
                s[1] += p[1] * a;
                s[2] += p[2] * a;
                s[3] += a;
            }
        }
        if (++y_ < rowEnd_) return;
        const double rows = rowEnd_ - rowsTo(oy_);
        Color* out = &img_.pixels[size_t(img_.height - 1 - oy_) * outW];  // kept rows go bottom up
        for (int ox = 0; ox < outW; ++ox) {
            const double* s = &sum_[size_t(ox) * 4];
            const double count = rows * (xFrom_[ox + 1] - xFrom_[ox]);
            out[ox] = s[3] <= 0 ? Color{0, 0, 0, 0}
                                : Color{float(s[0] / s[3] / 255.0), float(s[1] / s[3] / 255.0),
                                        float(s[2] / s[3] / 255.0), float(s[3] / count / 255.0)};
        }
        std::fill(sum_.begin(), sum_.end(), 0.0);
        ++oy_;
        rowEnd_ = rowsTo(oy_ + 1);
    }
    Image take() { return std::move(img_); }

private:
    int rowsTo(int oy) const { return int(int64_t(oy) * h_ / img_.height); }
    int w_, h_;
    std::vector<int> xFrom_;
    std::vector<double> sum_;
    Image img_;
    int y_ = 0, oy_ = 0, rowEnd_ = 0;
};

// The plain 8-bit RGB or RGBA picture, not interlaced, with no chunk but its header, data,
// end and ancillary ones other than transparency: inflated once, a row at a time into a
// buffer of one row, each row handed to `sink` as 8-bit RGBA (top row first), so the data is
// never inflated whole and a large picture never stands whole in memory. Anything else, or
// data that does not give every row, returns false and is left to the whole decoder (which
// checks the data first): it then decides. The header's size must have been checked.
template <class Sink>
bool plainRows(const std::vector<uint8_t>& b, int w, int h, Sink&& sink) {
    const unsigned depth = b[24], colour = b[25];
    if (depth != 8 || (colour != 2 && colour != 6) || b[26] != 0 || b[27] != 0 || b[28] != 0) return false;
    const size_t n = colour == 6 ? 4 : 3;
    std::vector<std::pair<const uint8_t*, uint32_t>> data;
    bool sawEnd = false;
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t len = be32At(b, at);
        if (len > b.size() - at - 12) return false;
        const uint8_t* type = b.data() + at + 4;
        const bool header = at == 8 && std::memcmp(type, "IHDR", 4) == 0;
        if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
            break;
        }
        if (std::memcmp(type, "IDAT", 4) == 0)
            data.emplace_back(b.data() + at + 8, len);
        else if (!header && ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0))
            return false;
        at += 12 + size_t{len};
    }
    if (!sawEnd || data.empty() || data.front().second == 0) return false;

    const size_t stride = size_t(w) * n;
    std::vector<uint8_t> prior(stride, 0), row(stride + 1), rgba(size_t(w) * 4);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    int y = 0;
    size_t filled = 0;
    bool ok = true;
    bool ended = false;
    for (size_t c = 0; c < data.size() && ok && !ended; ++c) {
        z.next_in = const_cast<uint8_t*>(data[c].first);
        z.avail_in = data[c].second;
        for (;;) {
            if (y == h) {
                // Every row is in: the data must end here. More of it is left to the whole
                // decoder, which checks how much there is.
                uint8_t extra[16];
                z.next_out = extra;
                z.avail_out = sizeof extra;
                const int rc = inflate(&z, Z_NO_FLUSH);
                if (z.avail_out != sizeof extra || (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)) {
                    ok = false;
                    break;
                }
                if (rc == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (z.avail_in == 0 || rc == Z_BUF_ERROR) break;  // the next chunk
                continue;
            }
            z.next_out = row.data() + filled;
            z.avail_out = static_cast<uInt>(row.size() - filled);
            const int rc = inflate(&z, Z_NO_FLUSH);
            filled = row.size() - z.avail_out;
            if (filled == row.size()) {
                // Undo the row's filter against the row above (zeros above the first).
                uint8_t* r = row.data() + 1;
                const uint8_t f = row[0];
                if (f > 4) {
                    ok = false;
                    break;
                }
                for (size_t i = 0; i < stride; ++i) {
                    const int left = i >= n ? r[i - n] : 0, up = prior[i], corner = i >= n ? prior[i - n] : 0;
                    int add = 0;
                    if (f == 1) add = left;
                    else if (f == 2) add = up;
                    else if (f == 3) add = (left + up) / 2;
                    else if (f == 4) {
                        const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up),
                                  pc = std::abs(p - corner);
                        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
                    }
                    r[i] = static_cast<uint8_t>(r[i] + add);
                }
                std::memcpy(prior.data(), r, stride);
                if (n == 4) {
                    sink(static_cast<const uint8_t*>(r));
                } else {
                    for (int x = 0; x < w; ++x) {
                        std::memcpy(&rgba[size_t(x) * 4], r + size_t(x) * 3, 3);
                        rgba[size_t(x) * 4 + 3] = 255;
                    }
                    sink(static_cast<const uint8_t*>(rgba.data()));
                }
                ++y;
                filled = 0;
            }
            if (rc == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (rc == Z_BUF_ERROR) break;  // wants the next chunk
            if (rc != Z_OK) {
                ok = false;
                break;
            }
            if (z.avail_in == 0 && z.avail_out > 0) break;  // this chunk is used up
        }
    }
    inflateEnd(&z);
    return ok && ended && y == h;
}

}  // namespace

std::optional<Image> Image::decodeFitting(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight,
                                          std::string* error) {
    int w = 0, h = 0;
    if (pngSize(bytes, w, h) && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && bytes.size() >= 29) {
        const int outW = maxWidth > 0 ? std::min(w, maxWidth) : w;
        const int outH = maxHeight > 0 ? std::min(h, maxHeight) : h;
        std::string why;
        if (outW == w && outH == h) {
            Image img;
            img.width = w;
            img.height = h;
            img.pixels.resize(size_t(w) * h);
            int y = 0;
            if (plainRows(bytes, w, h, [&](const uint8_t* p) {
                    Color* out = &img.pixels[size_t(h - 1 - y++) * w];  // kept rows go bottom up
                    for (int x = 0; x < w; ++x, p += 4)
                        out[x] = Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                }))
                return img;
        } else if (pngDataFits(bytes, uint32_t(w), uint32_t(h), why)) {
            Shrinker shrink(w, h, outW, outH);
            if (plainRows(bytes, w, h, [&](const uint8_t* row) { shrink.addRow(row); })) return shrink.take();
        }
    }
    auto d = decodeChecked(bytes, error);
    if (!d) return std::nullopt;
    w = d->width;
    h = d->height;
    const int outW = maxWidth > 0 ? std::min(w, maxWidth) : w;
    const int outH = maxHeight > 0 ? std::min(h, maxHeight) : h;
    const uint8_t* top = d->rgba.get();
    if (outW == w && outH == h) {
        Image img;
        img.width = w;
        img.height = h;
        img.pixels.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = top + size_t(h - 1 - y) * w * 4;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + x * 4;
                img.pixels[size_t(y) * w + x] = Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
            }
        }
        return img;
    }
    Shrinker shrink(w, h, outW, outH);
    for (int y = 0; y < h; ++y) shrink.addRow(top + size_t(y) * w * 4);
    return shrink.take();
}

std::vector<uint8_t> Image::toRgba8TopFirst() const {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    // Undoes the division by 255 in decode, so a decoded picture comes back with the same bytes.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& c = at(x, height - 1 - y);
            uint8_t* p = &out[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(c.a);
        }
    }
    return out;
}

namespace {

void bigEndian(uint32_t v, unsigned char* out) {
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

bool writeChunk(FILE* f, const char* type, const unsigned char* data, size_t len) {
    unsigned char head[8];
    bigEndian(static_cast<uint32_t>(len), head);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (len) crc = crc32(crc, data, static_cast<uInt>(len));
    unsigned char tail[4];
    bigEndian(static_cast<uint32_t>(crc), tail);
    return std::fwrite(head, 1, 8, f) == 8 && (len == 0 || std::fwrite(data, 1, len, f) == len) &&
           std::fwrite(tail, 1, 4, f) == 4;
}

// The rows "sub"-filtered (each byte less the same channel of the pixel before: flat runs
// become zeros) and deflated as they come.
bool compressRows(int width, int height, const std::function<const uint8_t*(int y)>& rowAt,
                  std::vector<unsigned char>& out) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> row(stride + 1);
    unsigned char buf[65536];
    auto run = [&](int flush) {
        int rc = Z_OK;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return rc;
            out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
        return rc;
    };
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const uint8_t* src = rowAt(y);
        if (!src) {
            ok = false;
            break;
        }
        row[0] = 1;  // "sub"
        std::memcpy(&row[1], src, std::min<size_t>(4, stride));
        size_t i = 4;
#if defined(__SSE2__)
        for (; i + 16 <= stride; i += 16) {
            __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i - 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&row[1 + i]), _mm_sub_epi8(now, before));
        }
#endif
        for (; i < stride; ++i) row[1 + i] = static_cast<unsigned char>(src[i] - src[i - 4]);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        ok = run(Z_NO_FLUSH) != Z_STREAM_ERROR;
    }
    ok = ok && run(Z_FINISH) == Z_STREAM_END;
    deflateEnd(&z);
    return ok;
}

bool writePngFrom(const std::string& path, int width, int height, const std::function<const uint8_t*(int y)>& rowAt) {
    std::vector<unsigned char> idat;
    if (!compressRows(width, height, rowAt, idat)) return false;
    unsigned char ihdr[13];
    bigEndian(static_cast<uint32_t>(width), ihdr);
    bigEndian(static_cast<uint32_t>(height), ihdr + 4);
    ihdr[8] = 8;   // bits a channel
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filters, one a row
    ihdr[12] = 0;  // not interlaced
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && writeChunk(f, "IHDR", ihdr, sizeof ihdr) &&
              writeChunk(f, "IDAT", idat.data(), idat.size()) && writeChunk(f, "IEND", nullptr, 0);
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    return writePngFrom(path, width, height, [&](int y) { return rgba.data() + static_cast<size_t>(y) * stride; });
}

bool writePngRows(const std::string& path, int width, int height,
                  const std::function<bool(int y, uint8_t* rgbaRow)>& row) {
    if (width <= 0 || height <= 0 || width > (1 << 20) || !row) return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(width) * 4);
    return writePngFrom(path, width, height, [&](int y) { return row(y, buffer.data()) ? buffer.data() : nullptr; });
}

}  // namespace platform
