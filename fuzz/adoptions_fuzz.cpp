// adoptions_fuzz.cpp: remote ad parameters and ad-network answers of any shape parse without
// crashing: an option list never has more pairs than pieces, every kept piece is key "=" value
// exactly, the integer rule agrees with a plain strtoll over its accepted texts, and a
// creative answer either reads or says why not.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "backends/sandbox/AdCreativeClient.h"
#include "sdk/ads/AdConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (platform::Log::setEcho(false), platform::Log::setEnabled(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto pairs = VelmorSDK::AdConfig::ParserParams(text);
    size_t pieces = text.empty() ? 0 : 1;
    for (char c : text) pieces += c == ';';
    if (pairs.size() > pieces) std::abort();
    for (auto& [k, v] : pairs)
        if (k.find_first_of(";=") != std::string::npos || v.find_first_of(";=") != std::string::npos) std::abort();
    if (auto n = VelmorSDK::AdConfig::ReadInt(text)) {
        char* end = nullptr;
        long long plain = std::strtoll(text.c_str(), &end, 10);
        if (plain != *n) std::abort();
    }
    std::string error;
    auto creative = platform::sandbox::AdCreativeClient::ReadCreative(text, error);
    if (!creative && error.empty()) std::abort();
    if (creative && (creative->seconds < 0 || creative->seconds > 60)) std::abort();
    return 0;
}
