// Utils.h: the SDK's small class-level helpers: the tagged log, integer parsing, MD5 text
// digests, file writing, Unix time stamps and the installed-package list.
// Time and host facts come from the services of engine::Scene::current() (platform::Clock,
// platform::Host); without a current scene GetTimeStamp gives 0 and the package list is empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VelmorSDK {

class Utils {
public:
    Utils() = delete;

    // "[VelmorSDK]:" + text at information level (obeys the log's global switch). Bytes
    // that are not UTF-8 are logged as U+FFFD, so the line can always be written as JSON.
    static void Log(std::string_view text);
    // The same at error level: what a player would miss (a dialog that cannot be made).
    static void LogError(std::string_view text);
    // Text from outside (a server's answer, a catalogue, a table value) fit for a log line:
    // at most maxBytes of it, cut before a character rather than inside one, "..." after a
    // cut, and every byte that is not UTF-8 replaced by U+FFFD.
    static std::string LogSafe(std::string_view text, size_t maxBytes = 200);
    // A 32-bit decimal integer (surrounding white space and one sign allowed), else def.
    static int ParserInt(std::string_view text, int def);
    // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
    static std::string Md5Sum(std::string_view text);
    // Writes the whole file, creating the folders before the last "/"; throws
    // std::filesystem::filesystem_error or std::runtime_error when it cannot.
    static void CreateFile(const std::string& path, const std::vector<uint8_t>& bytes);
    // Whole seconds since 1970-01-01 00:00:00 of UTC (utc) or of local wall-clock time read
    // as UTC (otherwise), truncated towards zero and held to the 32-bit range.
    static int32_t GetTimeStamp(bool utc);
    // Refills the list from the host on Android (empty elsewhere) and returns it: the same
    // list object on every call, so a kept reference sees the next refill.
    static const std::vector<std::string>& GetAllPackages();
    // Whether the last GetAllPackages found this exact name (false before any call).
    static bool IsPackageInstalled(std::string_view packageName);

    // Empties the package list (tests start each case from a clean state).
    static void ResetForTests();
};

}  // namespace VelmorSDK
