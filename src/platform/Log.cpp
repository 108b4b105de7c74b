// Log.cpp: the diagnostic log.
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {

// Keeps one process-wide set of switches, a sink and a bounded queue, which the static Log calls
// share. An entry goes to standard error first, then into the queue, then to the sink. Standard
// error has its own test, so a warning still prints with the switch off, though it is neither kept
// nor passed on.
struct LogState {
    bool enabled = true;
    bool forcedOn = false;
    bool echo = true;
    bool verbose = false;
    Log::Sink sink;
    std::deque<std::string> recent;
};

// Built on first use, so logging during another file's static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "W ";
        case LogLevel::Error: return "E ";
        default: return "I ";
    }
}

}  // namespace

std::string Log::formatLine(LogLevel level, std::string_view text) {
    std::string line = prefix(level);
    line.reserve(line.size() + text.size() + 1);
    for (char ch : text) {
        if (ch == '\n')
            line += "\\n";
        else if (ch == '\r')
            line += "\\r";
        else
            line += ch;
    }
    line += '\n';
    return line;
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    const bool on = s.enabled || s.forcedOn;
    // A watcher of a running game reads the entries as they come: standard error is unbuffered.
    if (s.echo && (level != LogLevel::Info || (on && s.verbose))) std::fputs(formatLine(level, text).c_str(), stderr);
    if (!on) return;
    s.recent.emplace_back(text);
    // One entry in, at most one out: the 201st drops the oldest.
    if (s.recent.size() > kRecentLines) s.recent.pop_front();
    // Runs last, so a sink calling recent() already finds this entry there.
    if (s.sink) s.sink(level, text);
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled || state().forcedOn; }
void Log::setForcedOn(bool on) { state().forcedOn = on; }
void Log::setSink(Sink sink) { state().sink = std::move(sink); }
void Log::setEcho(bool on) { state().echo = on; }
void Log::setVerbose(bool on) { state().verbose = on; }

std::vector<std::string> Log::recent() {
    auto& r = state().recent;
    return {r.begin(), r.end()};
}

void Log::clearRecent() { state().recent.clear(); }

}  // namespace platform
