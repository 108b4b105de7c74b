// image_fuzz.cpp: any bytes either decode to a consistent picture or are refused, and the
// same bytes fitted into a small size decode whenever they decode whole, never larger.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto img = platform::Image::decode(bytes);
    if (img && img->pixels.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height)) std::abort();
    auto fitted = platform::Image::decodeFitting(bytes, 7, 5);
    // The row-by-row reader of plain pictures may take what the whole decoder's stricter
    // inflater refuses, never the other way round.
    if (img && !fitted) std::abort();
    if (fitted && (fitted->width > 7 || fitted->height > 5 || fitted->width < 1 || fitted->height < 1 ||
                   fitted->pixels.size() != static_cast<size_t>(fitted->width) * fitted->height))
        std::abort();
    return 0;
}
