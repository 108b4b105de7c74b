// AudioClip.cpp: clip loading and playing-time measurement by walking the file's frames.
#include "audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "platform/Resources.h"

namespace {

// Works out how long a sound file plays from its raw bytes, without decoding the sound. Load
// fetches the bytes and LengthOf picks a walker by the leading RIFF and WAVE marks. wavLength
// steps from chunk to chunk until it meets the sample data, while mpegLength hops from frame
// header to frame header and adds up the frames' durations. Nothing is kept between calls, so the
// result depends on the bytes alone.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

double wavLength(const std::vector<uint8_t>& b) {
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = le32(&b[at + 4]);
        // The byte rate lies 8 bytes into the chunk's body and ends 20 bytes after the chunk's
        // start, hence the size test. It has to turn up before the data chunk, or the length comes
        // out as 0.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && at + 20 <= b.size()) byteRate = le32(&b[at + 8 + 8]);
        if (std::memcmp(&b[at], "data", 4) == 0) {
            // A chunk may claim more bytes than the file holds; only those present count. At a
            // byte rate of 176400, 352800 bytes give 2 s.
            uint64_t data = std::min<uint64_t>(size, b.size() - (at + 8));
            return byteRate ? double(data) / byteRate : 0;
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}

// Bit rates in kbit/s by [version is MPEG-1][layer index 1..3][rate index].
constexpr int kRates[2][4][16] = {
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},        // MPEG-2/2.5 layer III
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},        // layer II
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},  // layer I
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}}};
constexpr int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

double mpegLength(const std::vector<uint8_t>& b) {
    size_t at = 0;
    if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
        // Each size byte carries 7 bits, and the total leaves out the tag's own 10-byte header:
        // bytes 0, 0, 2, 1 mean 257, so the walk starts at 267.
        size_t tag =
            (size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) | (size_t(b[8] & 0x7f) << 7) | (b[9] & 0x7f);
        at = 10 + tag;
    }
    double seconds = 0;
    while (at + 4 <= b.size()) {
        const uint8_t* h = &b[at];
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) {
            ++at;  // not a frame header: resynchronise
            continue;
        }
        int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
        int rateIndex = h[2] >> 4;
        int srIndex = (h[2] >> 2) & 3;
        int padding = (h[2] >> 1) & 1;
        if (version == 1 || layer == 0 || srIndex == 3) {
            ++at;
            continue;
        }
        int kbps = kRates[version == 3 ? 1 : 0][layer][rateIndex];
        int sampleRate = kSampleRates[version][srIndex];
        // Rate indexes 0 and 15 are 0 in the table: they give no frame size to jump by, so the
        // search goes on one byte further.
        if (kbps == 0 || sampleRate == 0) {
            ++at;
            continue;
        }
        int samples = layer == 3 ? 384 : (layer == 1 && version != 3) ? 576 : 1152;
        size_t frameBytes = layer == 3 ? size_t((12 * kbps * 1000 / sampleRate + padding) * 4)
                                       : size_t(samples / 8 * kbps * 1000 / sampleRate + padding);
        if (frameBytes < 4) break;
        seconds += double(samples) / sampleRate;
        at += frameBytes;
    }
    return seconds;
}

}  // namespace

double AudioClip::LengthOf(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(&bytes[8], "WAVE", 4) == 0)
        return wavLength(bytes);
    return mpegLength(bytes);
}

std::optional<AudioClip> AudioClip::Load(const platform::Resources& resources, const std::string& path) {
    auto bytes = resources.LoadBytes(path);
    if (!bytes) return std::nullopt;
    return AudioClip{path, LengthOf(*bytes)};
}
