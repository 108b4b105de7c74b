// Log.cpp: the diagnostic log.
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {

// Keeps one process-wide log state behind the static calls. A line must pass the two switches,
// then goes into the bounded memory, then to the sink, then to standard error; sink and echo are
// independent of each other.
struct LogState {
    bool enabled = true;
    bool forcedOn = false;
    bool echo = true;
    Log::Sink sink;
    std::deque<std::string> recent;
};

// Built on first use, so a line logged during static initialisation already finds a ready state.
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

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (!s.enabled && !s.forcedOn) return;
    s.recent.emplace_back(text);
    if (s.recent.size() > kRecentLines) s.recent.pop_front();
    if (s.sink) s.sink(level, text);
    // The length is passed along because a string_view need not end in a null.
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled || state().forcedOn; }
void Log::setForcedOn(bool on) { state().forcedOn = on; }
void Log::setSink(Sink sink) { state().sink = std::move(sink); }
void Log::setEcho(bool on) { state().echo = on; }

std::vector<std::string> Log::recent() {
    auto& r = state().recent;
    return {r.begin(), r.end()};
}

void Log::clearRecent() { state().recent.clear(); }

}  // namespace platform
