// WebMd5Test.cpp: the browser build's own MD5 (it has no digest library) against the digests of
// the test suite RFC 1321 gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "backends/web/WebMd5.h"

namespace {

// Turns a digest into lowercase hex, two digits a byte in digest order, so the test can compare
// md5's result with the table's text.
std::string hex(const platform::Md5Digest& d) {
    std::string out;
    // Two digits and the terminating null.
    char b[3];
    for (uint8_t v : d) {
        // The zero padding matters: the digest of "a" starts with byte 0x0c, which must print as
        // "0c", not "c".
        std::snprintf(b, sizeof b, "%02x", v);
        out += b;
    }
    return out;
}

TEST(WebMd5, GivesTheDigestsOfTheStandardsTestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    };
    // The last two inputs need a second 64-byte block: 62 bytes leave no room for the padding and
    // 8-byte length, and 80 bytes overflow the first block themselves.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // hex returns a std::string, so this compares text, not pointers; EXPECT lets later cases run
    // after a mismatch.
    for (const Case& c : cases) EXPECT_EQ(hex(platform::web::md5(c.input)), c.digest) << '"' << c.input << '"';
}

}  // namespace
