// NginxConfigTest.cpp: the maker's site as nginx serves it from backend/nginx: cache lifetimes
// per kind of file, the watch answer per application, the analytics collector's log, and
// what it refuses (traversal, links out of the folder, foreign methods, bodies over the cap).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/NginxSite.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sends hand-built HTTP/1.1 requests to an nginx on the loopback address and checks the statuses,
// headers, bodies and log lines that result. request and chunkedPost only compose bytes; sendRaw
// opens a new connection for each exchange and splits what comes back into a Reply. Header lookups
// need a lower-case name, because the whole head is lowered on arrival. The fixture owns a scratch
// folder and the server, and a test must call start before port, since the site pointer is empty
// until then.
struct Reply {
    int status = 0;
    std::string head;  // status line and headers, lower-cased names
    std::string body;
    std::string header(const std::string& name) const {
        // The leading line break ties the name to the start of a line, so asking for "etag" cannot
        // match inside "x-etag". An absent header gives an empty string.
        std::string key = "\r\n" + name + ":";
        auto at = head.find(key);
        if (at == std::string::npos) return {};
        auto start = head.find_first_not_of(' ', at + key.size());
        // The last header has no line break after it in head; find then gives npos, and substr
        // clamps the huge count to the end of the text.
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

// Sends the bytes as they are (no client tidies the path) and reads until the server closes.
Reply sendRaw(int port, const std::string& bytes) {
    Reply r;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Without a connection the caller gets status 0 with an empty head and body.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return r;
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error return; otherwise SIGPIPE would end the test process.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // a refused body may be cut off early: read the answer anyway
        sent += static_cast<size_t>(n);
    }
    std::string all;
    char buf[8192];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The five seconds bound each wait, not the whole exchange. On a timeout, whatever has
        // arrived so far is still parsed.
        if (::poll(&p, 1, 5000) <= 0) break;
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) break;
        all.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    auto end = all.find("\r\n\r\n");
    // With no blank line in the answer, end is npos: everything becomes the head and the body
    // stays empty.
    r.head = all.substr(0, end);
    // Values are lowered along with the names, so expectations must be written in lower case too,
    // such as "get, head" for Allow.
    for (auto& c : r.head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.body = end == std::string::npos ? "" : all.substr(end + 4);
    // Read from all, because head no longer holds the capital "HTTP". The prefix is 9 characters
    // long, so "HTTP/1.1 204 No Content" gives 204, atoi stopping at the space.
    if (all.rfind("HTTP/1.1 ", 0) == 0) r.status = std::atoi(all.c_str() + 9);
    return r;
}

Reply request(int port, const std::string& method, const std::string& target, const std::string& body = "",
              const std::string& extraHeaders = "") {
    // "Connection: close" is what ends sendRaw's read loop promptly. Each extra header must bring
    // its own line break, and the target goes out without any escaping.
    std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders;
    // A POST with an empty body still states a length of 0.
    if (!body.empty() || method == "POST") bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return sendRaw(port, bytes + "\r\n" + body);
}

Reply chunkedPost(int port, const std::string& target, const std::string& body) {
    std::string bytes = "POST " + target +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n"
                        "Content-Type: application/json\r\n\r\n";
    // Each chunk is its size in hexadecimal, a line break, the data and another line break: a full
    // one starts with "1000". A body of 65537 bytes makes sixteen full chunks and one of a single
    // byte.
    for (size_t at = 0; at < body.size(); at += 4096) {
        std::string chunk = body.substr(at, 4096);
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
        bytes += size + chunk + "\r\n";
    }
    // The zero-sized chunk marks the end of the body; without it the server would go on waiting
    // for more.
    return sendRaw(port, bytes + "0\r\n\r\n");
}

class NginxConfig : public ::testing::Test {
protected:
    NginxConfig()
        : dir(fs::temp_directory_path() /
              ("nonogram-nginx-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()))) {
        // The test name and process id keep concurrent runs apart; a folder left under the same
        // name is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~NginxConfig() override {
        // The server goes first because its root may lie inside dir. Left to member destruction,
        // it would outlive the folder.
        site.reset();
        fs::remove_all(dir);
    }
    // Serves `root` (default: the repository's site); skips where nginx is missing.
    void start(const fs::path& root = fs::path(NONOGRAM_SOURCE_DIR) / "backend" / "site") {
        if (sitetest::nginxBinary().empty()) GTEST_SKIP() << sitetest::kNoNginx;
        site = std::make_unique<sitetest::NginxSite>(root);
        ASSERT_TRUE(site->ok()) << site->error();
    }
    int port() const { return site->port(); }

    fs::path dir;
    std::unique_ptr<sitetest::NginxSite> site;
};

TEST_F(NginxConfig, EachKindOfFileHasItsCacheLifetime) {
    start();
    struct Case {
        const char* path;
        const char* cacheControl;
        const char* type;
    };
    const Case cases[] = {
        {"/remote_settings.json", "public, max-age=300", "application/json"},
        {"/velmor/remote_config/com.velmor.nonogram.csv", "public, max-age=300", "text/csv"},
        {"/watch/cat.php?req=com.velmor.nonogram&t=1", "public, max-age=300", "application/json"},
        {"/remote_config/conf/normal.conf", "public, max-age=86400", "application/json"},
        {"/remote_config/pic/blocks_1.png", "public, max-age=2592000", "image/png"},
        {"/remote_config/icon/icon_more.png", "public, max-age=2592000", "image/png"},
    };
    for (const Case& c : cases) {
        Reply r = request(port(), "GET", c.path);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.header("cache-control"), c.cacheControl) << c.path;
        EXPECT_EQ(r.header("content-type"), c.type) << c.path;
        EXPECT_FALSE(r.header("etag").empty()) << c.path << ": a cache revalidates by it";
        EXPECT_EQ(request(port(), "HEAD", c.path).status, 200) << c.path;
    }
    // Binary comparison of the whole picture shows that it is served byte for byte, beyond the
    // headers checked above.
    std::ifstream png(fs::path(NONOGRAM_SOURCE_DIR) / "backend/site/remote_config/pic/blocks_1.png", std::ios::binary);
    EXPECT_EQ(request(port(), "GET", "/remote_config/pic/blocks_1.png").body,
              std::string(std::istreambuf_iterator<char>(png), {}));
}

// The same answers the test stand-in gives from watch/config.json, chosen by "req" alone.
TEST_F(NginxConfig, TheWatchAnswerIsChosenByTheApplicationAndNotByTheTime) {
    start();
    json config = json::parse(std::ifstream(fs::path(NONOGRAM_SOURCE_DIR) / "backend/site/watch/config.json"));
    // A listed name, an unknown one, one shaped like a path and an empty one must all fall back to
    // the default answer.
    std::vector<std::pair<std::string, json>> expected = {{"com.velmor.nonogram", config["default"]},
                                                          {"com.velmor.unknown", config["default"]},
                                                          {"../../etc/passwd", config["default"]},
                                                          {"", config["default"]}};
    // Taking the applications from the configuration itself covers an entry added there later
    // without a change here.
    for (auto& [id, answer] : config["apps"].items()) expected.push_back({id, answer});
    for (auto& [id, answer] : expected) {
        for (const char* t : {"1700000000", "1800000123"}) {
            Reply r = request(port(), "GET", "/watch/cat.php?req=" + id + "&t=" + t);
            ASSERT_EQ(r.status, 200) << id;
            // Parsing without exceptions turns a malformed body into a discarded value, which
            // fails the comparison instead of throwing. Values are compared, so spacing and key
            // order do not matter.
            EXPECT_EQ(json::parse(r.body, nullptr, false), answer) << id << " at t=" << t;
        }
    }
}

// Nothing outside the published paths: not the stand-in's own files, not hidden files, not a
// link out of the folder, not a path that climbs out; and only the methods each path takes.
TEST_F(NginxConfig, RefusesTraversalLinksOutHiddenFilesAndForeignMethods) {
    fs::path root = dir / "site";
    // The links and the hidden file are planted in a copy, which keeps the repository's site
    // untouched.
    fs::copy(fs::path(NONOGRAM_SOURCE_DIR) / "backend" / "site", root, fs::copy_options::recursive);
    fs::create_symlink("/etc/passwd", root / "remote_config" / "pic" / "passwd.png");
    fs::create_directory_symlink("/etc", root / "remote_config" / "icon" / "etc");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // server starts.
    std::ofstream(root / "remote_config" / "pic" / ".secret") << "hidden";
    start(root);
    // Climbs appear both plain and percent-encoded (%2e is a dot, %2f a slash), since a check on
    // the undecoded path alone would miss the latter.
    const char* refused[] = {
        "/../../../../etc/passwd",
        "/remote_config/pic/../../../../../etc/passwd",
        "/remote_config/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
        "/remote_config/pic/..%2f..%2f..%2f..%2f..%2fetc%2fpasswd",
        "//etc/passwd",
        "/remote_config/pic/passwd.png",
        "/remote_config/icon/etc/passwd",
        "/remote_config/pic/.secret",
        "/ads/config.json",
        "/watch/config.json",
        "/watch/answer/default.json",
        "/",
        "/remote_config/pic/",
        "/analytics/events",
        "/_requests",
    };
    for (const char* path : refused) {
        Reply r = request(port(), "GET", path);
        EXPECT_TRUE(r.status == 400 || r.status == 403 || r.status == 404) << path << " answered " << r.status;
        // "root:" would come from /etc/passwd and "hidden" from .secret, so a leak is caught even
        // under a refusing status.
        EXPECT_EQ(r.body.find("root:"), std::string::npos) << path;
        EXPECT_EQ(r.body.find("hidden"), std::string::npos) << path;
    }
    struct Method {
        const char* method;
        const char* path;
        const char* allow;
    };
    const Method foreign[] = {
        {"POST", "/remote_settings.json", "get, head"},  {"PUT", "/remote_config/pic/blocks_1.png", "get, head"},
        {"DELETE", "/remote_config/conf/normal.conf", "get, head"}, {"POST", "/watch/cat.php?req=x&t=1", "get, head"},
        {"GET", "/analytics/collect", "post"},           {"PUT", "/analytics/collect", "post"},
        {"OPTIONS", "/velmor/remote_config/com.velmor.nonogram.csv", "get, head"},
    };
    for (const Method& m : foreign) {
        Reply r = request(port(), m.method, m.path);
        EXPECT_EQ(r.status, 405) << m.method << " " << m.path;
        EXPECT_EQ(r.header("allow"), m.allow) << m.method << " " << m.path;
    }
    // TRACE is held only to not getting 200; neither its exact status nor an Allow header is
    // checked.
    EXPECT_NE(request(port(), "TRACE", "/remote_settings.json").status, 200);
}

// One accepted batch is one line of the analytics log, its body kept exactly (a line break or
// a quote in it cannot start a line of its own); over the cap, with or without a length, it
// is refused and leaves no line.
TEST_F(NginxConfig, TheCollectorLogsEachAcceptedBatchAsOneLineAndRefusesBodiesOverTheCap) {
    start();
    // In this raw string \" and \n are two characters each, so the body holds escapes but no real
    // line break.
    const std::string batch = R"({"batch":"b1","events":[{"id":"a\"b\nc","kind":"design"}]})";
    // Here the line break is real. Logged unescaped, the second half would pass as a separate
    // entry and raise the line count.
    const std::string forged = "[1]\n{\"batch\":\"forged\"}";
    Reply ok = request(port(), "POST", "/analytics/collect", batch, "Content-Type: application/json\r\n");
    EXPECT_EQ(ok.status, 204);
    EXPECT_EQ(ok.header("cache-control"), "no-store");
    EXPECT_EQ(request(port(), "POST", "/analytics/collect", forged).status, 204);
    // 61440 bytes, below the cap of 65536; overCap is 65537, one byte past it.
    const std::string nearCap(60 * 1024, 'n');
    EXPECT_EQ(chunkedPost(port(), "/analytics/collect", nearCap).status, 204);
    const std::string overCap(64 * 1024 + 1, 'o');
    EXPECT_EQ(request(port(), "POST", "/analytics/collect", overCap).status, 413);
    EXPECT_EQ(chunkedPost(port(), "/analytics/collect", overCap).status, 413);
    // Two mebibytes, far past the cap, so the server may answer before the sending is done;
    // sendRaw then stops sending and reads the reply.
    EXPECT_EQ(chunkedPost(port(), "/analytics/collect", std::string(2 << 20, 'p')).status, 413);

    std::ifstream in(site->analyticsLog());
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(json::parse(line, nullptr, false));
        ASSERT_TRUE(lines.back().is_object()) << line;
    }
    // Three of the six posts were accepted. This must hold before the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    // The field is a JSON string, so this compares the body after unescaping.
    EXPECT_EQ(lines[0]["batch"], batch);
    EXPECT_EQ(lines[1]["batch"], forged);
    EXPECT_EQ(lines[2]["batch"], nearCap) << "a chunked body under the cap is logged whole";
    for (auto& l : lines) {
        EXPECT_FALSE(l["received"].get<std::string>().empty());
        // nginx writes its request identifier as 32 hexadecimal digits; only the length is
        // checked.
        EXPECT_EQ(l["request_id"].get<std::string>().size(), 32u);
    }
}

// Nobody mistakes the stand-in for the maker's site.
TEST(BackendStandIn, ItsHelpSaysItIsATestStandIn) {
    std::string text;
    // The inner quotes keep a path with spaces as one shell word. If popen fails, text stays empty
    // and both expectations fail.
    if (FILE* p = popen((std::string("'") + NONOGRAM_BACKEND_EXE + "' --help").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;) text.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(text.find("test stand-in"), std::string::npos) << text;
    EXPECT_NE(text.find("nginx"), std::string::npos) << text;
}

}  // namespace
