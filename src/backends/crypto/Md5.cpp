// crypto/Md5.cpp: MD5 through libmd, a small message-digest library (no general crypto
// library loaded for one digest).
#include "platform/Md5.h"
#include "backends/crypto/InstallCrypto.h"

#include <md5.h>

namespace platform {
namespace {

Md5Digest libmdMd5(std::string_view bytes) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Md5Digest out{};
    MD5Final(out.data(), &ctx);
    return out;
}

}  // namespace

void installCrypto() { setMd5Function(&libmdMd5); }
}  // namespace platform
