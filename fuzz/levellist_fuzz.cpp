// levellist_fuzz.cpp: any level list text splits into lines, and any line gives a name
// without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/UIManage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto lines = UIManage::SplitLines(text);
    size_t total = 0;
    for (const auto& line : lines) {
        total += line.size();
        (void)UIManage::NameOfLine(line);
    }
    if (total > text.size()) std::abort();  // splitting never invents text
    return 0;
}
