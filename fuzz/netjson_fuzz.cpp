// netjson_fuzz.cpp: watch answers and remote-settings texts of any shape are read or refused
// without crashing, and a refused text leaves what the reader had untouched.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/HttpRemoteSettings.h"
#include "platform/Log.h"
#include "sdk/ads/WatchDog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (platform::Log::setEcho(false), platform::Log::setEnabled(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    bool isDog = true, isTeu = false;
    if (!VelmorSDK::WatchDog::ReadAnswer(text, isDog, isTeu) && (!isDog || isTeu)) std::abort();

    std::map<std::string, std::string> values = {{"kept", "value"}};
    if (!platform::HttpRemoteSettings::ParseValues(text, values) && values.size() != 1) std::abort();
    return 0;
}
