// Http.cpp: names of the request states, for logs.
#include "platform/Http.h"

namespace platform {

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

}  // namespace platform
