// crypto/Md5.cpp: MD5 through OpenSSL's EVP digest interface.
#include "platform/Md5.h"
#include "platform/crypto/InstallCrypto.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {
namespace {

// Computes the digest in one pass through an EVP context that is freed on every exit, the throw
// included. The chain stops at the first step that does not return 1.
Md5Digest evpMd5(std::string_view bytes) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Md5Digest out{};
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != out.size())
        throw std::runtime_error("md5: OpenSSL EVP digest failed");
    return out;
}

}  // namespace

// Must run before the first platform::md5 call, which throws until then.
void installCrypto() { setMd5Function(&evpMd5); }
}  // namespace platform
