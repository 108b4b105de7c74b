// selfad_fuzz.cpp: self-ad catalogues of any shape are read or refused without crashing; the
// comma forms either split or refuse their priority; the campaign encoding only ever writes
// unreserved characters and %XX escapes.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "sdk/promo/SelfAdData.h"

namespace {

void checkEncoding(const std::string& text) {
    std::string out = VelmorSDK::EscapeDataString(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == '%') {
            if (i + 2 >= out.size()) std::abort();
            if (!std::isxdigit(static_cast<unsigned char>(out[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(out[i + 2])))
                std::abort();
            i += 2;
        } else if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~') {
            std::abort();
        }
    }
}

void split(const std::string& text) {
    try {
        VelmorSDK::SelfAdEntryText parts = VelmorSDK::SelfAdEntryText::Split(text);
        if (parts.fileName.size() > text.size()) std::abort();
    } catch (const std::invalid_argument&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (platform::Log::setEcho(false), platform::Log::setEnabled(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto catalogue = VelmorSDK::JsonSelfAd::Parse(text)) {
        for (const auto& icon : catalogue->icon) split(icon);
        for (const auto& app : catalogue->app)
            for (const auto& pic : app.portrait_pic) split(pic);
    }
    split(text);
    checkEncoding(text);
    return 0;
}
