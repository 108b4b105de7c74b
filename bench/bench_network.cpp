// bench_network.cpp: parsing a 5,000-row remote-configuration table, and one asset-downloader
// round trip over libcurl to a loopback server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/HttpPump.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "backends/curl/CurlHttp.h"
#include "platform/sim/SimClock.h"
#include "sdk/config/CsvUtil.h"
#include "sdk/config/RemoteConfigObject.h"
#include "sdk/core/SingletonBase.h"
#include "sdk/promo/AssetDownloader.h"

namespace {

// Times two client-side steps in handling remote data: turning CSV text into RemoteConfigObject
// rows, and downloading a body over HTTP. The CSV benchmark works on a text built in memory before
// timing starts. For the download, LoopbackServer answers on its own thread while the benchmark
// thread queues a request and steps the scene, to which HttpPump has been added. The download's
// callback sets a flag, and that flag or an empty queue ends the stepping.
std::string table(int rows) {
    std::string text = "key,type,value,segment,priority\n";
    // Row 8 reads param_8,text,"admob=1;fb=0,own=1",all,2. The quotes matter: the value holds a
    // comma, and without them the row would split into six fields under a five-column header.
    for (int i = 0; i < rows; ++i)
        text += "param_" + std::to_string(i) + ",text,\"admob=1;fb=0,own=" + std::to_string(i % 7) + "\",all," +
                std::to_string(i % 3) + "\n";
    return text;
}

void BM_CsvLoadObjects5000Rows(benchmark::State& state) {
    const std::string text = table(5000);
    for (auto _ : state) {
        // rows is destroyed at the end of each pass, so its destruction is timed along with the
        // parsing.
        auto rows = VelmorSDK::CsvUtil::LoadObjects<VelmorSDK::RemoteConfigObject>(text, true);
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvLoadObjects5000Rows)->Unit(benchmark::kMillisecond);

// A minimal loopback server answering every request with the same body, so the benchmark
// measures the client side without a server library.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string body) : body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        // The port stays zero, which asks the system to pick a free one; getsockname below reads
        // back the number it chose.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(fd_, 16);
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket, port and body are in place, because Serve uses members
        // without a lock. A client connecting before the first accept waits in the listen backlog.
        thread_ = std::thread([this] { Serve(); });
    }
    // stop_ is set first, so that when shutdown makes a blocked accept fail, the loop sees the
    // flag and ends. The join must come before the members go: destroying a std::thread that is
    // still joinable terminates the process.
    ~LoopbackServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    void Serve() {
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[1024];
            // Headers may arrive in several pieces, so the search runs over all the text gathered
            // so far and finds a blank line even when it is split between two reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(c, buf, sizeof(buf));
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string answer = head + body_;
            (void)!write(c, answer.data(), answer.size());
            // One request per connection, as the Connection: close header announces; the next
            // download is accepted as a new connection.
            close(c);
        }
    }
    std::string body_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Queue a content download, step frames until its callback runs.
void BM_DownloaderRoundTripLoopback(benchmark::State& state) {
    const std::string body(4096, 'a');
    LoopbackServer server(body);
    int port = server.port();

    platform::Log::setEnabled(false);
    platform::SimClock clock;
    platform::SimHost host;
    host.dataPath = std::filesystem::temp_directory_path();
    platform::CurlHttp http;
    engine::Services services;
    services.provide<platform::Clock>(&clock);
    services.provide<platform::Host>(&host);
    services.provide<platform::Http>(&http);
    {
        // The inner scope ends the scene before the singletons are reset, while the clock, host
        // and HTTP client it was given still exist.
        engine::Scene scene(services);
        scene.makeCurrent();
        engine::HttpPump::AddTo(scene);
        auto* downloader = VelmorSDK::AssetDownloader::Instance();
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/asset";
        for (auto _ : state) {
            bool done = false;
            // done becomes true only for a text of the full 4096 bytes. A shorter one leaves it
            // false, and the pass is reported as failed once the queue is empty.
            downloader->DownloadContent(url, 0, 0, [&](const std::string& text) { done = text.size() == body.size(); });
            // A failed attempt never calls back: stop when the queue has drained.
            while (!done && (downloader->isRunning() || !downloader->taskList().empty())) {
                clock.beginFrame();
                scene.Frame();
                // Skipped once the callback has run, so a finished download adds no further wait
                // to the measured time.
                if (!done) http.Wait(1);
            }
            if (!done) {
                state.SkipWithError("the loopback download failed");
                break;
            }
        }
    }
    VelmorSDK::ResetAllSingletonsForTests();
    platform::Log::setEnabled(true);
}
BENCHMARK(BM_DownloaderRoundTripLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace
