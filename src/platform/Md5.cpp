// Md5.cpp: hands digests to the back end start-up installed.
#include "platform/Md5.h"

#include <stdexcept>

namespace platform {
namespace {
Md5Function& installed() {
    static Md5Function fn = nullptr;
    return fn;
}
}  // namespace

Md5Digest md5(std::string_view bytes) {
    Md5Function fn = installed();
    if (!fn) throw std::logic_error("md5: no crypto back end installed (call platform::installCrypto)");
    return fn(bytes);
}

bool setMd5Function(Md5Function fn) {
    installed() = fn;
    return true;
}

}  // namespace platform
