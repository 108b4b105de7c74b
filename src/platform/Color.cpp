// Color.cpp: colour text forms.
#include "platform/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// Turns colours into hex text and back. Digit pairs are read as bytes, in either letter case, and
// divided by 255; toHex clamps and rounds, and writes all four channels, so alpha is present even
// when the text read had none.
std::optional<Color> Color::fromHex(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    // Alpha stays 1 for the 7-character form, where the loop below fills just three channels.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[1 + i * 2 + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        ch[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::string Color::toHex() const {
    auto byte = [](float v) {
        // Clamping keeps each channel to two digits; 0.5 gives 127.5, which rounds to 128, or 80
        // in hex.
        int b = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        return b;
    };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace platform
