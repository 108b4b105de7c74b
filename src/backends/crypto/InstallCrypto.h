// InstallCrypto.h: hands libmd's MD5 to platform::md5, so code below the back ends digests
// without linking libmd. Start-up (and any test that signs records) calls it once.
#pragma once

namespace platform {

void installCrypto();

}  // namespace platform
