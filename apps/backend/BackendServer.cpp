// BackendServer.cpp: routes, the site folder and the fault modes over cpp-httplib.
#include "BackendServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Json.h"

namespace backend {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kMaxRemembered = 10000;
// Analytics batches are a few kilobytes; anything far larger is refused before it is kept.
constexpr size_t kMaxPostBytes = 1u << 20;
// What the analytics store keeps in memory at most, oldest events dropped first. Events are
// kept as their JSON text, so the count is of the bytes held, not of a parsed tree that can
// take ten times its text.
constexpr size_t kMaxKeptEventBytes = 16u << 20;
// A connection that sends nothing for this long is closed, and there are workers enough that
// a few dozen such connections leave the others served at once.
constexpr time_t kReadTimeoutSeconds = 2;
constexpr size_t kWorkers = 64;

// Binary mode keeps pictures and line ends unchanged. `ok` tells only whether the file opened, so
// an empty file gives an empty string with ok true.
std::string readFile(const fs::path& p, bool* ok) {
    std::ifstream in(p, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file of the site for a request path (already percent-decoded), refusing anything that
// resolves outside the folder: absolute paths ("//etc/passwd", "/%2Fetc/passwd"), "..", and
// symbolic links that point out of it.
std::optional<fs::path> siteFile(const fs::path& root, const std::string& path) {
    // A bare "/" fails the size test. An embedded NUL is refused because the system calls would
    // end the name there and open a different file from the one checked.
    if (path.size() < 2 || path[0] != '/' || path[1] == '/' || path.find('\0') != std::string::npos)
        return std::nullopt;
    fs::path relative(path.substr(1));
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    std::error_code ec;
    // weakly_canonical resolves links and ".." in the part of the path that exists and normalises
    // the rest, so both sides are compared by their real location, not by their spelling.
    fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    fs::path p = fs::weakly_canonical(base / relative, ec);
    if (ec) return std::nullopt;
    // Compares whole path elements, not characters: with base /srv/site, the path /srv/site2/a
    // differs at "site2" and is refused, where a string prefix test would accept it. The folder
    // itself, with nothing after the base, is refused too.
    auto [rootEnd, pathAt] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
    if (rootEnd != base.end() || pathAt == p.end()) return std::nullopt;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return p;
}

// Only this machine's own address and port: a page elsewhere that rebinds its name to
// 127.0.0.1 (DNS rebinding) sends its own host name and is refused.
bool loopbackHost(const std::string& host, int port) {
    // The match is exact, port included: on port 18080, "localhost:18080" passes and plain
    // "localhost" does not.
    const std::string p = std::to_string(port);
    return host == std::string("127.0.0.1:").append(p) || host == std::string("localhost:").append(p);
}

// Cuts the connection that carries this request without answering: httplib hands handlers
// no socket, so the one whose peer is the request's remote address is looked up.
void dropConnection(const httplib::Request& req, int serverPort) {
    // Descriptors 0 to 2 are the standard streams. Numbers that are not open sockets fail
    // getsockname and are skipped.
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t len = sizeof(local);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) continue;
        len = sizeof(peer);
        // The listening socket shares the local port but has no peer, so it drops out here.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        char ip[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof(ip));
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == req.remote_port && req.remote_addr == ip) {
            // shutdown rather than close, because httplib still owns the descriptor. Closing it
            // here would free the number for a new connection, which httplib would then close by
            // mistake.
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// Gives the same 512 bytes on each call: 37 is odd, so the formula runs through all 256 byte
// values twice before the first two bytes are overwritten. No JSON text can begin with the leading
// NUL.
std::string garbageBytes() {
    std::string g;
    for (int i = 0; i < 512; ++i) g += static_cast<char>((i * 37 + 11) % 256);
    g[0] = '\x00';
    g[1] = '\xff';
    return g;
}

}  // namespace

struct BackendServer::Impl {
    fs::path root;
    std::vector<FaultSpec> faults;
    std::string analyticsFile;
    httplib::Server server;
    int port = -1;
    std::mutex mutex;
    std::deque<json> requests;
    std::deque<std::string> events;  // each one event's JSON text
    // Running sum of the dumped sizes of `events`, which spares keepEvent a walk over the list to
    // test the byte cap.
    size_t eventBytes = 0;
    std::map<std::string, uint64_t> adRequests;  // per "network/kind": how many were asked

    // Leaves eventBytes alone, so events have to go through keepEvent instead.
    void remember(std::deque<json>& list, json value) {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(std::move(value));
        while (list.size() > kMaxRemembered) list.pop_front();
    }

    const FaultSpec* faultFor(const std::string& path) const {
        if (path.rfind("/_", 0) == 0) return nullptr;
        // The first matching spec wins, so order matters: with "drop@/watch" before "delay:500",
        // /watch/cat.php is dropped and other paths are delayed; the other way round, nothing
        // would be dropped.
        for (const FaultSpec& f : faults)
            if (f.appliesTo(path)) return &f;
        return nullptr;
    }

    // The body the request would normally get (a site file, else a filler).
    std::string normalBody(const std::string& path) const {
        bool ok = false;
        if (auto p = siteFile(root, path)) {
            std::string s = readFile(*p, &ok);
            if (ok) return s;
        }
        // Routes answered by code, such as /watch/cat.php, normally have no file behind them, so a
        // truncated answer there is cut from this filler.
        return std::string(1000, 'x');
    }

    // Handled ends the request with whatever `res` holds, while Unhandled lets routing go on.
    // Delay relies on the latter: it holds the worker thread for its sleep, then the usual route
    // answers.
    httplib::Server::HandlerResponse applyFault(const FaultSpec& f, const httplib::Request& req,
                                                httplib::Response& res) {
        using HR = httplib::Server::HandlerResponse;
        switch (f.mode) {
            case FaultSpec::Mode::Status:
                res.status = f.argument;
                // HTTP allows no body with 204 or 304; on a kept-alive connection a client would
                // read one as the start of the next answer.
                if (f.argument != 304 && f.argument != 204)
                    res.set_content("fault: status " + std::to_string(f.argument), "text/plain");
                return HR::Handled;
            case FaultSpec::Mode::Delay:
                std::this_thread::sleep_for(std::chrono::milliseconds(f.argument));
                return HR::Unhandled;
            case FaultSpec::Mode::Drop:
                dropConnection(req, port);
                // Normally goes nowhere, as the socket is already shut down; if no socket matched,
                // the client receives this 500.
                res.status = 500;
                return HR::Handled;
            case FaultSpec::Mode::Garbage:
                res.set_content(garbageBytes(), "application/octet-stream");
                return HR::Handled;
            case FaultSpec::Mode::Truncate: {
                // Shared ownership, because httplib calls the provider after this function has
                // returned and a local string would be gone by then.
                auto body = std::make_shared<std::string>(normalBody(req.path));
                size_t half = body->size() / 2;
                // The full size is announced but only the first half is sent: a 1000-byte body
                // promises 1000, delivers 500, and the next call, at offset 500, returns false.
                res.set_content_provider(body->size(), "application/octet-stream",
                                         [body, half](size_t offset, size_t length, httplib::DataSink& sink) {
                                             if (offset >= half) return false;  // closes the connection
                                             size_t n = std::min(length, half - offset);
                                             sink.write(body->data() + offset, n);
                                             return true;
                                         });
                return HR::Handled;
            }
            case FaultSpec::Mode::Endless: {
                auto start = std::chrono::steady_clock::now();
                // Held by pointer because the lambda is not mutable and so could not change a
                // plain captured counter.
                auto sent = std::make_shared<size_t>(0);
                res.set_chunked_content_provider(
                    "application/octet-stream", [start, sent](size_t, httplib::DataSink& sink) {
                        static const std::string chunk(64 * 1024, 'z');
                        // Both limits are tested before a chunk is written. The byte limit has to
                        // be exceeded, not just reached, so 16385 chunks of 64 KiB can go out, one
                        // more than 1 GiB.
                        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60) ||
                            *sent > (size_t{1} << 30)) {
                            // done() writes the closing chunk, so at the limit the body ends as a
                            // complete chunked answer, not as a broken connection.
                            sink.done();
                            return true;
                        }
                        // Returning false makes httplib abandon the response, which frees the
                        // worker thread once the client has hung up.
                        if (!sink.is_writable() || !sink.write(chunk.data(), chunk.size())) return false;
                        *sent += chunk.size();
                        return true;
                    });
                return HR::Handled;
            }
        }
        return HR::Unhandled;
    }

    void watch(const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        std::string text = readFile(root / "watch" / "config.json", &ok);
        json config = ok ? platform::parseJson(text) : json();
        json answer = {{"is_hit", 0}, {"is_teu", 0}};
        if (config.is_object()) {
            if (config.contains("default")) answer = config["default"];
            std::string id = req.has_param("req") ? req.get_param_value("req") : "";
            if (config.contains("apps") && config["apps"].is_object() && config["apps"].contains(id))
                answer = config["apps"][id];
        }
        if (answer.is_string())
            res.set_content(answer.get<std::string>(), "text/plain");
        else
            res.set_content(answer.dump(), "application/json");
    }

    // An ad network's request for a creative: ads/config.json gives fill rate and latency per
    // network and kind (falling back to "default"), per-placement extras (kind, seconds) and
    // the creatives served in turn. Fill is dealt evenly: with fill f, the n-th request is
    // filled when floor((n + 1) f) > floor(n f), so tests see the same pattern every run.
    void adCreative(const httplib::Request& req, httplib::Response& res, const std::string& network,
                    const std::string& kind) {
        bool ok = false;
        std::string text = readFile(root / "ads" / "config.json", &ok);
        json config = ok ? platform::parseJson(text) : json();
        if (!config.is_object()) config = json::object();
        json rule = {{"fill", 1.0}, {"latencyMs", 0}};
        auto merge = [&rule](const json& j) {
            if (j.is_object())
                for (auto& [k, v] : j.items()) rule[k] = v;
        };
        merge(config.value("default", json::object()));
        if (config.contains("networks") && config["networks"].is_object() && config["networks"].contains(network))
            merge(config["networks"][network].value(kind, json::object()));
        std::string placement = req.has_param("placement") ? req.get_param_value("placement") : "";
        json extra = json::object();
        if (config.contains("placements") && config["placements"].is_object() &&
            config["placements"].contains(placement))
            extra = config["placements"][placement];

        uint64_t n;
        {
            std::lock_guard<std::mutex> lock(mutex);
            n = adRequests[network + "/" + kind]++;
        }
        int latency = rule["latencyMs"].is_number() ? std::clamp(rule["latencyMs"].get<int>(), 0, 60000) : 0;
        if (latency > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        double fill = rule["fill"].is_number() ? std::clamp(rule["fill"].get<double>(), 0.0, 1.0) : 1.0;
        if (placement.empty() || std::floor((n + 1) * fill) <= std::floor(n * fill)) {
            res.status = 204;
            return;
        }
        json creative = {{"network", network}, {"kind", kind}, {"placement", placement}, {"title", "Sandbox ad"}};
        if (config.contains("creatives") && config["creatives"].is_array() && !config["creatives"].empty()) {
            const json& c = config["creatives"][n % config["creatives"].size()];
            if (c.is_object())
                for (auto& [k, v] : c.items()) creative[k] = v;
        }
        if (extra.is_object())
            for (auto& [k, v] : extra.items()) creative[k] = v;
        res.set_content(creative.dump(), "application/json");
    }

    void collect(const httplib::Request& req, httplib::Response& res) {
        // Checked and split as text: a body of a million empty objects would otherwise be a
        // tree of tens of megabytes, kept in the allocator of whichever worker parsed it.
        std::vector<std::string> received;
        if (!json::accept(req.body))
            received.push_back(json(req.body).dump());
        else
            received = topLevelElements(req.body);
        std::ofstream out;
        if (!analyticsFile.empty()) out.open(analyticsFile, std::ios::app);
        for (auto& text : received) {
            if (out) out << text << "\n";
            keepEvent(std::move(text));
        }
        res.set_content(json{{"stored", received.size()}}.dump(), "application/json");
    }

    // The elements of a JSON array, each as its own text; any other JSON text is one element.
    // `text` must be valid JSON.
    static std::vector<std::string> topLevelElements(const std::string& text) {
        auto trimmed = [&](size_t from, size_t to) {
            while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
            while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
            return text.substr(from, to - from);
        };
        std::vector<std::string> out;
        size_t first = text.find_first_not_of(" \t\r\n");
        if (text[first] != '[') {
            out.push_back(trimmed(first, text.size()));
            return out;
        }
        int depth = 0;
        bool inString = false;
        size_t start = first + 1;
        for (size_t i = first; i < text.size(); ++i) {
            char c = text[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) {
                    std::string last = trimmed(start, i);
                    if (!last.empty()) out.push_back(std::move(last));
                    break;
                }
            } else if (c == ',' && depth == 1) {
                out.push_back(trimmed(start, i));
                start = i + 1;
            }
        }
        return out;
    }

    void keepEvent(std::string text) {
        text.shrink_to_fit();
        std::lock_guard<std::mutex> lock(mutex);
        eventBytes += text.capacity();
        events.push_back(std::move(text));
        while (!events.empty() && (events.size() > kMaxRemembered || eventBytes > kMaxKeptEventBytes)) {
            eventBytes -= std::min(eventBytes, events.front().capacity());
            events.pop_front();
        }
    }

    std::string eventList() {
        std::lock_guard<std::mutex> lock(mutex);
        std::string out = "[";
        for (const std::string& e : events) out.append(out.size() > 1 ? "," : "").append(e);
        return out + "]";
    }

    // Copies under the lock, so that callers can dump a long list without blocking the other
    // handlers.
    json listOf(const std::deque<json>& list) {
        std::lock_guard<std::mutex> lock(mutex);
        return json(std::vector<json>(list.begin(), list.end()));
    }
};

BackendServer::BackendServer(fs::path root, std::vector<FaultSpec> faults, std::string analyticsFile)
    : impl_(std::make_unique<Impl>()) {
    impl_->root = std::move(root);
    impl_->faults = std::move(faults);
    impl_->analyticsFile = std::move(analyticsFile);
    Impl* im = impl_.get();
    httplib::Server& s = im->server;
    s.set_payload_max_length(kMaxPostBytes);
    s.set_pre_routing_handler([im](const httplib::Request& req, httplib::Response& res) {
        if (!loopbackHost(req.get_header_value("Host"), im->port)) {
            res.status = 403;
            res.set_content("refused: the Host must be 127.0.0.1:" + std::to_string(im->port), "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.path.rfind("/_", 0) != 0)
            im->remember(im->requests, json{{"method", req.method}, {"path", req.path}, {"target", req.target}});
        if (const FaultSpec* f = im->faultFor(req.path)) return im->applyFault(*f, req, res);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get("/watch/cat.php", [im](const httplib::Request& req, httplib::Response& res) { im->watch(req, res); });
    s.Get(R"(/ads/(admob|fb|u3d)/(banner|interstitial|rewarded|video))",
          [im](const httplib::Request& req, httplib::Response& res) {
              im->adCreative(req, res, req.matches[1], req.matches[2]);
          });
    // The body is read here so that the cap holds for chunked bodies too (the library applies
    // its own only to a declared length).
    s.Post("/analytics/collect",
           [im](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
               std::string body;
               bool tooLarge = false;
               bool whole = read([&](const char* data, size_t n) {
                   if (n > kMaxPostBytes - body.size()) {
                       tooLarge = true;
                       return false;
                   }
                   body.append(data, n);
                   return true;
               });
               if (!whole || tooLarge) {
                   res.status = tooLarge || res.status == 413 ? 413 : 400;
                   res.set_header("Connection", "close");
                   res.set_content(res.status == 413 ? "refused: a body of more than 1 MiB" : "refused: a cut body",
                                   "text/plain");
                   return;
               }
               httplib::Request withBody = req;
               withBody.body = std::move(body);
               im->collect(withBody, res);
           });
    s.Get("/analytics/events", [im](const httplib::Request&, httplib::Response& res) {
        res.set_content(im->eventList(), "application/json");
    });
    s.Get("/_requests", [im](const httplib::Request&, httplib::Response& res) {
        res.set_content(im->listOf(im->requests).dump(), "application/json");
    });
    s.Post("/_requests/clear", [im](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(im->mutex);
        im->requests.clear();
        res.set_content("{}", "application/json");
    });
    s.Get("/_health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    // Everything else is a file of the site.
    s.Get(R"(/.*)", [im](const httplib::Request& req, httplib::Response& res) {
        auto p = siteFile(im->root, req.path);
        bool ok = false;
        std::string body = p ? readFile(*p, &ok) : std::string();
        if (!ok) {
            res.status = 404;
            res.set_content("not found: " + req.path, "text/plain");
            return;
        }
        std::string ext = p->extension().string();
        const char* type = ext == ".json" || ext == ".conf" ? "application/json"
                           : ext == ".csv"                  ? "text/csv"
                           : ext == ".png"                  ? "image/png"
                           : ext == ".jpg"                  ? "image/jpeg"
                                                            : "application/octet-stream";
        res.set_content(body, type);
    });
    s.set_keep_alive_max_count(100);
    s.set_read_timeout(kReadTimeoutSeconds, 0);
    s.set_keep_alive_timeout(kReadTimeoutSeconds);
    s.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
}

BackendServer::~BackendServer() { Stop(); }

// Both branches report failure as -1: bind_to_any_port returns it itself, and the false of
// bind_to_port is mapped to it.
int BackendServer::Bind(int port) {
    if (port == 0)
        impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    else
        impl_->port = impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
    return impl_->port;
}

// Blocks the calling thread until the server is stopped.
void BackendServer::Listen() { impl_->server.listen_after_bind(); }

void BackendServer::Stop() { impl_->server.stop(); }

}  // namespace backend
