// Md5.h: the MD5 digest (RFC 1321) of a byte string. The crypto back end (backends/crypto,
// libmd) hands its implementation over at start-up (platform::installCrypto), so code below
// the back ends can digest without linking the digest library.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

using Md5Digest = std::array<uint8_t, 16>;
using Md5Function = Md5Digest (*)(std::string_view bytes);

// Throws std::logic_error when no back end was handed over (call platform::installCrypto).
Md5Digest md5(std::string_view bytes);

// Called by the back end's install.
bool setMd5Function(Md5Function fn);

}  // namespace platform
