// Md5.h: the MD5 digest (RFC 1321) of a byte string. The crypto back end (platform/crypto,
// OpenSSL EVP, in nonogram_backends) installs the implementation when its library loads, so
// code in nonogram_core can digest without linking OpenSSL.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

using Md5Digest = std::array<uint8_t, 16>;
using Md5Function = Md5Digest (*)(std::string_view bytes);

// Throws std::logic_error when no back end is linked (link nonogram_all, not nonogram_core).
Md5Digest md5(std::string_view bytes);

// Called by the back end at load time.
bool setMd5Function(Md5Function fn);

}  // namespace platform
