// Utils.cpp: the SDK helpers over the platform's log, clock, host and digest.
#include "sdk/core/Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "engine/Scene.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Md5.h"

namespace VelmorSDK {
namespace {

// Gives the SDK its logging, parsing, digest, file, time and package helpers. The package list
// here is the only data kept between calls: GetAllPackages refills it and IsPackageInstalled
// merely searches it, so the refill has to come first. Text bound for the log passes through
// validUtf8, which steps along it with utf8CharLength and substitutes what is malformed. Clock and
// host are looked up anew on each call through sceneService.
std::vector<std::string>& allInstalledPackages() {
    static std::vector<std::string> list;
    return list;
}

template <class T>
T* sceneService() {
    // Gives nullptr without a current scene, so callers check the result before using it.
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->services().find<T>() : nullptr;
}

// The length of the well-formed UTF-8 character at text[at] (RFC 3629: no overlong forms,
// no surrogates, nothing past U+10FFFF), or 0 when the bytes there are not one.
size_t utf8CharLength(std::string_view text, size_t at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
    // numbers.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(at);
    if (b0 < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upwards would pass U+10FFFF, so they
    // get 0, as does a stray continuation byte.
    size_t n = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    // A character cut off by the end of the text counts as malformed, which also keeps the reads
    // below in bounds.
    if (n == 0 || at + n > text.size()) return 0;
    // Some lead bytes narrow the range of the second byte: E0 80 would be overlong, ED A0 would
    // begin a surrogate, and F4 90 would be U+110000.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
    if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return n;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The text with every byte that does not start a well-formed character replaced, stopping
// before `maxBytes` of output would be passed; `cut` tells whether anything was left out.
std::string validUtf8(std::string_view text, size_t maxBytes, bool& cut) {
    std::string out;
    // Log passes the largest size_t as maxBytes, so the reservation is bounded by the text. Output
    // can still outgrow it, since one bad byte becomes three.
    out.reserve(std::min(text.size(), maxBytes));
    cut = false;
    for (size_t at = 0; at < text.size();) {
        size_t n = utf8CharLength(text, at);
        std::string_view piece = n ? text.substr(at, n) : kReplacement;
        // The whole piece must fit: with maxBytes 4, "ab" followed by a three-byte character would
        // make 5, so the result is "ab" and cut is set.
        if (out.size() + piece.size() > maxBytes) {
            cut = true;
            break;
        }
        out += piece;
        // A malformed sequence is passed one byte at a time, so a lone E2 82 at the end yields two
        // replacement characters.
        at += n ? n : 1;
    }
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void Utils::Log(std::string_view text) {
    if (!platform::Log::enabled()) return;  // nothing to repair for a line that is dropped
    bool cut = false;
    platform::Log::info("[VelmorSDK]:" + validUtf8(text, std::numeric_limits<size_t>::max(), cut));
}

void Utils::LogError(std::string_view text) {
    bool cut = false;
    platform::Log::error("[VelmorSDK]:" + validUtf8(text, std::numeric_limits<size_t>::max(), cut));
}

std::string Utils::LogSafe(std::string_view text, size_t maxBytes) {
    bool cut = false;
    std::string out = validUtf8(text, maxBytes, cut);
    // The dots come on top of the limit, so the result can be maxBytes + 3 bytes long.
    if (cut) out += "...";
    return out;
}

int Utils::ParserInt(std::string_view text, int def) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The sign is taken off by hand because std::from_chars does not accept a leading "+".
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only digits may follow the one sign, so "", "-", "+-5" and "1 2" all give def.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return def;
    // Parse the magnitude wide so that -2147483648 fits.
    int64_t magnitude = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // More digits than 64 bits can hold end here with def. The magnitude is never negative, so
    // negating it below cannot overflow.
    if (err != std::errc() || end != text.data() + text.size()) return def;
    int64_t value = negative ? -magnitude : magnitude;
    // "-2147483648" passes as the lowest value, while "2147483648" is one too many and gives def.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int>(value);
}

std::string Utils::Md5Sum(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    platform::Md5Digest digest = platform::md5(text);
    std::string out;
    out.reserve(32);
    for (uint8_t b : digest) {
        // High half first, so the byte 0x3a becomes "3a" and 16 bytes give 32 digits.
        out += kHex[b >> 4];
        out += kHex[b & 0x0f];
    }
    return out;
}

void Utils::CreateFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto slash = path.find_last_of('/');
    // For "a/b/c.bin" this creates "a/b"; a bare name, or a file directly under "/", has no folder
    // to create.
    if (slash != std::string::npos && slash > 0) {
        std::filesystem::path folder = path.substr(0, slash);
        if (!std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("CreateFile: cannot open " + path + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write error that appears only then is still caught
    // by the check below.
    out.close();
    if (!out) throw std::runtime_error("CreateFile: cannot write " + path);
}

int32_t Utils::GetTimeStamp(bool utc) {
    const platform::Clock* clock = sceneService<platform::Clock>();
    if (!clock) return 0;
    // With utcNow 1000.7 and an offset of 3600, utc gives 1000 and local time gives 4600.
    double seconds = std::trunc(clock->utcNow() + (utc ? 0 : clock->utcOffsetSeconds()));
    // Out-of-range doubles have no int value; hold them to the ends of the range.
    seconds = std::clamp(seconds, static_cast<double>(std::numeric_limits<int32_t>::min()),
                         static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(seconds);
}

const std::vector<std::string>& Utils::GetAllPackages() {
    auto& list = allInstalledPackages();
    // Cleared before the host is looked up, so a missing host leaves an empty list and not the
    // previous one.
    list.clear();
    const platform::Host* host = sceneService<platform::Host>();
    if (host && host->platform() == platform::PlatformKind::Android)
        for (auto& name : host->installedPackages()) list.push_back(name);
    return list;
}

bool Utils::IsPackageInstalled(std::string_view packageName) {
    const auto& list = allInstalledPackages();
    return std::find(list.begin(), list.end(), packageName) != list.end();
}

void Utils::ResetForTests() { allInstalledPackages().clear(); }

}  // namespace VelmorSDK
