// image_fuzz.cpp: any bytes either decode to a consistent picture or are refused.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto img = platform::Image::decode(bytes);
    if (img && img->pixels.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height)) std::abort();
    return 0;
}
