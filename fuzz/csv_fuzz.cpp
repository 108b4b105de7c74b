// csv_fuzz.cpp: remote-configuration CSV texts of any shape parse without crashing, and the
// field scanner moves on by at least one character per field (it can never spin).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "sdk/config/CsvUtil.h"
#include "sdk/config/RemoteConfigObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (platform::Log::setEcho(false), platform::Log::setEnabled(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool strict : {true, false}) {
        auto rows = VelmorSDK::CsvUtil::LoadObjects<VelmorSDK::RemoteConfigObject>(text, strict);
        if (!rows && !text.empty()) std::abort();  // only a text without any line has no header
    }
    for (std::string_view line : VelmorSDK::CsvUtil::SplitLines(text))
        if (VelmorSDK::CsvUtil::EnumerateCsvLine(line).size() > line.size()) std::abort();
    return 0;
}
