// playerrecord_fuzz.cpp: any stored player record text either reads as a record or as
// nothing (the defaults); a record that reads also writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/GameUser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto user = GameUser::FromJson(text);
    if (!user) return 0;
    auto again = GameUser::FromJson(user->ToJson().dump());
    if (!again || again->ToJson() != user->ToJson()) std::abort();
    return 0;
}
