// Log.h: the platform's diagnostic log: three levels, one global switch, standard error, and
// a short memory of recent lines for state snapshots.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

// Process-wide, like the platform log it stands for. Lines written while the switch is off
// are dropped entirely (neither printed nor remembered).
class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // The switch game code turns (the data start-up turns it off).
    static void setEnabled(bool on);
    static bool enabled();
    // Keeps output on whatever setEnabled says (the --log command-line flag).
    static void setForcedOn(bool on);

    // Where lines go besides the memory and standard error. Empty function: nowhere.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void setSink(Sink sink);
    // Standard error, one line an entry with its level ("I ", "W ", "E "), line breaks inside
    // an entry written as \n: warnings and errors always (whatever the switch says), the
    // information lines only when verbose (the --log command-line flag).
    static void setEcho(bool on);
    static void setVerbose(bool on);
    // The entry as standard error shows it.
    static std::string formatLine(LogLevel level, std::string_view text);

    static std::vector<std::string> recent();
    static void clearRecent();
    static constexpr size_t kRecentLines = 200;
};

}  // namespace platform
