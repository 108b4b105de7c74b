// CurlHttp.h: platform::Http over the libcurl multi interface, driven by Poll from the frame
// loop (no threads of our own). curl types stay in the .cpp.
//
// Implements: Send (GET, POST), Cancel, Poll, pending, Wait. Redirects are followed (at most
// 5, http and https only). libcurl is opened when the first request is first polled for (or
// waited on), on a thread of its own, not linked: a game that never asks the network never
// loads it, one that ends before polling its first request neither, and the first request
// does not stall a frame on it. When it cannot be loaded, one line is logged and
// every request fails as it would with no network. In the game the engine's HttpPump polls it once per frame while a
// request is pending and keeps the loop awake meanwhile.
#pragma once

#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/Settings.h"

namespace platform {

class CurlHttp : public Http {
public:
    static constexpr const char* kLibrary = "libcurl.so.4";

    // `library`: the file to open on first use (tests name one that is not there).
    explicit CurlHttp(HttpLimits limits = {}, std::string library = kLibrary);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    RequestId Send(HttpRequest request, Completion completion) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    size_t pending() const override;
    void Wait(int milliseconds) override;

    const HttpLimits& limits() const { return limits_; }

    // The limits named by the settings "httpConnectTimeoutSeconds", "httpTotalTimeoutSeconds"
    // and "httpMaxBodyBytes". A value that is not a positive number within reach (a day, a
    // GiB) keeps its default: curl reads 0 as "no limit", which would let an answer run on.
    static HttpLimits LimitsFrom(const Settings& settings);

    struct State;

private:

    HttpLimits limits_;
    std::unique_ptr<State> state_;
};

}  // namespace platform
