// Http.h: the asynchronous HTTP client the SDK fetches through (GET, and POST for uploads).
//
// Contract:
// - Send/Get start a request and return at once; nothing blocks the main loop.
// - The completion runs exactly once per request, always from inside Poll() (so on the thread
//   that polls: the main loop), never from inside Send or Cancel.
// - A request that is cancelled completes with Aborted on the next Poll.
// - Connect and total time-outs and a body-size cap bound every request: an answer that takes
//   too long ends as ConnectionTimedOut or TimedOut, one that grows past the cap as Error,
//   with the body received so far dropped.
// - In a scene-driven app the engine's HttpPump (added at start-up) runs Poll every frame
//   while requests are pending; tests without a scene call Poll themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The request's final state.
enum class HttpState { Finished, Error, Aborted, ConnectionTimedOut, TimedOut };
const char* httpStateName(HttpState state);

// The text as one query value of an address: every byte outside A-Z a-z 0-9 - . _ ~ (and
// the bytes of `keepAlso`, e.g. "/" for a path) as %XX.
std::string percentEncode(const std::string& text, std::string_view keepAlso = {});

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    std::string body;            // POST only
    std::string contentType;     // POST only; empty: application/octet-stream
};

struct HttpResponse {
    HttpState state = HttpState::Error;
    std::string url;            // the request's address in its text form
    int statusCode = 0;         // Finished only
    std::string statusMessage;  // the reason phrase of the status line ("Not Found")
    std::vector<uint8_t> body;  // Finished only, exactly as received
    std::string error;          // why a request did not finish (empty when Finished)

    bool finished() const { return state == HttpState::Finished; }
    // The body as UTF-8 text (bytes are kept as they came).
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

struct HttpLimits {
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 20;
    size_t maxBodyBytes = 4u << 20;
};

class Http {
public:
    using RequestId = uint64_t;
    using Completion = std::function<void(const HttpResponse&)>;

    virtual ~Http() = default;

    virtual RequestId Send(HttpRequest request, Completion completion) = 0;
    RequestId Get(const std::string& url, Completion completion) {
        HttpRequest r;
        r.url = url;
        return Send(std::move(r), std::move(completion));
    }
    // Ends a pending request; its completion runs with Aborted on the next Poll. Unknown or
    // already completed ids are ignored.
    virtual void Cancel(RequestId id) = 0;
    // Moves the transfers on and runs the completions of those that ended.
    virtual void Poll() = 0;
    // Requests started and not yet completed.
    virtual size_t pending() const = 0;
    // Sleeps until network activity or at most `milliseconds` (idle loops and tests that wait
    // on real I/O). The base only returns.
    virtual void Wait(int /*milliseconds*/) {}
};

}  // namespace platform
