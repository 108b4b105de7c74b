// BackendServer.h: the maker's servers on one loopback port, over a site folder:
//   GET  /watch/cat.php?req=ID&t=SECONDS  the watch answer for ID from watch/config.json
//        ({"default": {...}, "apps": {"ID": {...} or "raw text"}})
//   GET  /ads/NETWORK/KIND?placement=ID  an ad network's creative for a placement (JSON), or 204
//        for no fill (NETWORK admob|fb|u3d, KIND banner|interstitial|rewarded|video); fill
//        rate, latency, per-placement extras and the creatives from ads/config.json
//   GET  /<any file of the site>         the asset host (CSV tables, self-ad catalogue, pictures)
//                                        and the remote-settings texts (remote_settings.json)
//   POST /analytics/collect              stores the body (a JSON array: one event per element)
//   GET  /analytics/events               what was stored, as a JSON array
//   GET  /_requests                      every request seen so far (method, path, target)
//   POST /_requests/clear                forgets them
// Faults (see FaultSpec.h) apply to every path except the control ones starting with "/_".
// Requests whose Host is not 127.0.0.1:PORT or localhost:PORT are refused (403); paths that
// resolve outside the site folder are not found (404); POST bodies over 1 MiB are refused
// (413), chunked ones too; the analytics store keeps the newest 16 MiB of events, counted as
// the text it holds; a connection silent for 2 s is closed, and 64 workers serve the rest.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FaultSpec.h"

namespace backend {

class BackendServer {
public:
    BackendServer(std::filesystem::path root, std::vector<FaultSpec> faults, std::string analyticsFile = {});
    ~BackendServer();

    // Binds 127.0.0.1:port (0 picks a free port); returns the port, or -1.
    int Bind(int port);
    // Serves until Stop.
    void Listen();
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
