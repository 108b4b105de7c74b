// BackendTest.cpp: the local backend refuses fault options it cannot read instead of serving
// without the fault a test asked for, serves nothing outside its site folder, answers only
// requests addressed to the loopback host and refuses oversized posts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "NetworkFixture.h"

namespace {

// Backend::ok() turns true only once the child has printed its listening line with a port, so a
// child that rejects its options and exits before that reads as not ok. A fresh process is started
// for each fault and killed by the destructor at the end of the loop pass.
TEST(BackendOptions, UnreadableFaultsAreRefused) {
    const char* refused[] = {"status:99", "status:600", "status:", "delay:-1", "delay:60001", "drop:1", "sometimes"};
    for (const char* fault : refused) {
        nettest::Backend backend({"--fault", fault});
        EXPECT_FALSE(backend.ok()) << fault;
    }
    // The pair delay:-1 refused and delay:0 accepted pins the lower bound, and two of these
    // entries carry the form with an "@/path" suffix.
    const char* accepted[] = {"status:404@/watch", "delay:0", "truncate@/remote_config"};
    for (const char* fault : accepted) {
        nettest::Backend backend({"--fault", fault});
        EXPECT_TRUE(backend.ok()) << fault;
    }
}

}  // namespace

namespace {

// A socket connected to the backend, or -1.
int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends one request exactly as written and returns the whole answer ("" when none, or none
// within `waitSeconds`).
std::string rawAnswer(int port, const std::string& request, int waitSeconds = 30) {
    int fd = connectTo(port);
    if (fd < 0) return "";
    timeval limit{waitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    size_t sent = 0;
    while (sent < request.size()) {
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer and close before reading it all
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
    close(fd);
    return answer;
}

// The status code of the answer (0: no answer).
int rawStatus(int port, const std::string& request, int waitSeconds = 30) {
    std::string answer = rawAnswer(port, request, waitSeconds);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// The target goes out unchanged, so "/../" and "%2e" reach the server as written; libcurl would by
// default squash the dot segments first. The host is a separate argument so that it can disagree
// with the address really connected to.
std::string get(const std::string& target, const std::string& host) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

TEST(BackendSafety, ServesOnlyTheSiteFolderToLoopbackHosts) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart, and remove_all clears what an earlier process with
    // the same id may have left.
    fs::path site = fs::temp_directory_path() / ("backend-site-" + std::to_string(getpid()));
    fs::remove_all(site);
    fs::create_directories(site / "pics");
    std::ofstream(site / "pics" / "a.json") << "{}";
    // This file lies beside the site folder, yet its full path begins with the site's own path. A
    // check that merely compared leading text would take it for a file inside the site.
    std::ofstream(site.string() + "-secret.txt") << "secret";
    // Both links have names inside the site and targets outside it, so the URL alone looks
    // harmless; only resolving the link shows where it leads.
    fs::create_symlink("/etc/passwd", site / "pics" / "passwd");
    fs::create_symlink(site.string() + "-secret.txt", site / "secret.txt");
    nettest::Backend backend({}, site.string());
    ASSERT_TRUE(backend.ok());
    const std::string self = "127.0.0.1:" + std::to_string(backend.port());
    struct Case {
        std::string target;
        std::string host;
        int status;
    };
    // Paths that lead out of the site are expected to look like missing files (404), while 403 is
    // the answer to a wrong Host, even for a file that exists.
    const Case cases[] = {
        {"/pics/a.json", self, 200},
        {"/pics/a.json", "localhost:" + std::to_string(backend.port()), 200},
        {"/pics/./a.json", self, 200},
        {"//etc/passwd", self, 404},
        {"/%2Fetc/passwd", self, 404},
        {"/%2fproc/self/environ", self, 404},
        {"//proc/self/environ", self, 404},
        {"/../" + site.filename().string() + "-secret.txt", self, 404},
        {"/pics/%2e%2e/%2e%2e/etc/passwd", self, 404},
        {"/pics/passwd", self, 404},
        {"/secret.txt", self, 404},
        {"/pics/a.json", "evil.example:" + std::to_string(backend.port()), 403},
        {"/pics/a.json", "127.0.0.1:1", 403},
        {"/_requests", "evil.example", 403},
        {"/pics/a.json", "", 403},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rawStatus(backend.port(), get(c.target, c.host)), c.status) << c.target << " Host " << c.host;
    // remove_all deletes the links themselves and doesn't follow them. The secret file is outside
    // the site and needs its own removal.
    fs::remove_all(site);
    fs::remove(site.string() + "-secret.txt");
}

TEST(BackendSafety, OversizedPostsAreRefusedAndNotKept) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    const std::string host = "127.0.0.1:" + std::to_string(backend.port());
    auto post = [&](const std::string& body) {
        return "POST /analytics/collect HTTP/1.1\r\nHost: " + host +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    EXPECT_EQ(rawStatus(backend.port(), post(R"([{"name":"small"}])")), 200);
    // 8u << 20 is 8388608, and the brackets and quotes add 4, so the body has 8388612 bytes.
    EXPECT_EQ(rawStatus(backend.port(), post("[\"" + std::string(8u << 20, 'x') + "\"]")), 413);
    std::string kept = rawAnswer(backend.port(), get("/analytics/events", host));
    // The body starts 4 characters after the start of the blank line's "\r\n\r\n". Equality with
    // the small post alone shows that nothing of the refused one was stored.
    EXPECT_EQ(kept.substr(kept.find("\r\n\r\n") + 4), R"([{"name":"small"}])");
}

// A body under the size cap nested 170,000 deep: writing it back out recursed until the
// server died. It is kept as text, and the server goes on answering.
TEST(BackendSafety, ADeeplyNestedPostIsKeptAsTextAndTheServerStaysUp) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    const std::string host = "127.0.0.1:" + std::to_string(backend.port());
    const std::string body = std::string(170000, '[') + std::string(170000, ']');
    const std::string post = "POST /analytics/collect HTTP/1.1\r\nHost: " + host +
                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
    EXPECT_EQ(rawStatus(backend.port(), post), 200);
    EXPECT_EQ(rawStatus(backend.port(), get("/_health", host)), 200);
}

// The 1 MiB cap holds however the body comes: a chunked body past it is refused and kept
// nowhere, one within it is stored like any other.
TEST(BackendSafety, ChunkedPostsMeetTheSameCap) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    const std::string host = "127.0.0.1:" + std::to_string(backend.port());
    auto chunked = [&](const std::string& body) {
        std::string r = "POST /analytics/collect HTTP/1.1\r\nHost: " + host +
                        "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        for (size_t at = 0; at < body.size(); at += 65536) {
            std::string piece = body.substr(at, 65536);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            r += size + piece + "\r\n";
        }
        return r + "0\r\n\r\n";
    };
    EXPECT_EQ(rawStatus(backend.port(), chunked("[\"" + std::string(3u << 20, 'x') + "\"]")), 413);
    EXPECT_EQ(rawStatus(backend.port(), chunked(R"([{"name":"chunked"}])")), 200);
    std::string kept = rawAnswer(backend.port(), get("/analytics/events", host));
    kept = kept.substr(kept.find("\r\n\r\n") + 4);
    EXPECT_EQ(kept.size() < 1000 ? kept : "(" + std::to_string(kept.size()) + " bytes)", R"([{"name":"chunked"}])");
}

// (Unread under the address sanitizer: see its one use.)
[[maybe_unused]] long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Posts just under the cap whose events parse to trees many times their text (a million
// empty objects a post): the store counts what it holds, so the process stays small.
TEST(BackendSafety, TheEventStoreHoldsWhatItCounts) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    const std::string host = "127.0.0.1:" + std::to_string(backend.port());
    std::string body = "[[";
    while (body.size() < (1u << 20) - 8) body += "{},";
    body += "{}]]";
    const std::string post = "POST /analytics/collect HTTP/1.1\r\nHost: " + host +
                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(rawStatus(backend.port(), post), 200) << i;
    std::string kept = rawAnswer(backend.port(), get("/analytics/events", host));
    size_t listed = kept.size() - kept.find("\r\n\r\n") - 4;
    EXPECT_LE(listed, size_t{16} << 20);
    EXPECT_GE(listed, size_t{14} << 20) << "the newest events up to the cap are kept";
#if !defined(__SANITIZE_ADDRESS__)
    // (Under the address sanitizer freed memory is held back in its quarantine: a size there
    // says nothing of the store.)
    EXPECT_LT(residentKiB(backend.pid()), 96 * 1024);
#endif
}

// Connections that open and then send nothing more hold a worker each until their read
// time-out; there are workers enough that forty of them leave a health check answered at once.
TEST(BackendSafety, SlowConnectionsDoNotHoldUpTheOthers) {
    nettest::Backend backend;
    ASSERT_TRUE(backend.ok());
    const std::string host = "127.0.0.1:" + std::to_string(backend.port());
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        int fd = connectTo(backend.port());
        ASSERT_GE(fd, 0);
        const std::string start = "GET /_health HTTP/1.1\r\nHost: " + host + "\r\n";
        send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    EXPECT_EQ(rawStatus(backend.port(), get("/_health", host), 3), 200) << "answered while forty connections stall";
    // Each stalled connection is closed by the server after its read time-out (a bounded wait).
    for (int fd : slow) {
        timeval limit{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char buf[512];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0) {
        }
        EXPECT_EQ(n, 0) << "closed by the server";
        close(fd);
    }
}

}  // namespace
