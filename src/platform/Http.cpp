// Http.cpp: names of the request states, for logs, and the escaping of query values.
#include "platform/Http.h"

namespace platform {

// Gives request outcomes as words for log lines and turns arbitrary bytes into text fit for an
// address; neither function keeps state.
const char* httpStateName(HttpState state) {
    switch (state) {
        case HttpState::Finished: return "finished";
        case HttpState::Error: return "error";
        case HttpState::Aborted: return "aborted";
        case HttpState::ConnectionTimedOut: return "connection timed out";
        case HttpState::TimedOut: return "timed out";
    }
    return "unknown";
}

std::string percentEncode(const std::string& text, std::string_view keepAlso) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte is taken as unsigned so that both table indexes stay within 0 to 15: 0xC3 gives 12
    // and 3, written %C3, where a negative char would index before the table.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~' || keepAlso.find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
