// NginxSite.h: the maker's site served by the system's nginx from the repository's
// configuration (backend/nginx), for a test: rendered into a folder of the test's own, on a
// free loopback port, ended (by its pid) when this goes away. Tests skip where nginx is not
// installed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace sitetest {

namespace fs = std::filesystem;

// The nginx binary, or empty when none is installed.
inline std::string nginxBinary() {
    for (const char* p : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

inline constexpr const char* kNoNginx =
    "nginx is not installed (Debian: apt-get install nginx-light, or scripts/install-deps); the maker's site on "
    "nginx is not tested";

// Starts a program and waits for it; its exit code (or -1).
inline int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of a short path for nginx's own files (its socket's path must stay short).
inline fs::path shortRunDir() {
    static int count = 0;
    return fs::temp_directory_path() / ("nonogram-ngx-" + std::to_string(getpid()) + "-" + std::to_string(++count));
}

// A port nobody listens on right now (the kernel's choice).
inline int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

inline bool accepting(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    return ok;
}

class NginxSite {
public:
    // `site`: the folder to serve (default: the repository's backend/site); `web`: the
    // browser build served under /play/ (default: the repository's build-web).
    explicit NginxSite(fs::path site = fs::path(NONOGRAM_SOURCE_DIR) / "backend" / "site", fs::path web = {})
        : run_(shortRunDir()) {
        std::string nginx = nginxBinary();
        if (nginx.empty()) {
            error_ = kNoNginx;
            return;
        }
        fs::remove_all(run_);
        fs::create_directories(run_);
        // A port taken between the look-up and nginx's bind is tried again with another.
        for (int attempt = 0; attempt < 5 && port_ < 0; ++attempt) {
            int port = freePort();
            std::string listen = "127.0.0.1:" + std::to_string(port);
            std::vector<std::string> render = {"/bin/bash", std::string(NONOGRAM_SOURCE_DIR) + "/backend/nginx/render-config",
                                               run_.string(), listen, site.string()};
            if (!web.empty()) render.push_back(web.string());
            if (runProgram(render) != 0) {
                error_ = "backend/nginx/render-config failed";
                return;
            }
            std::string conf = (run_ / "nginx.conf").string();
            std::vector<std::string> args = {nginx, "-p", run_.string(), "-c", conf, "-e", (run_ / "logs" / "start.log").string()};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
                pid_ = -1;
                error_ = "nginx could not be started";
                return;
            }
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                if (accepting(port)) {
                    port_ = port;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (port_ < 0) error_ = "nginx did not start: " + readAll(run_ / "logs" / "error.log") + readAll(run_ / "logs" / "start.log");
    }
    ~NginxSite() {
        Stop();
        std::error_code ec;
        fs::remove_all(run_, ec);
    }
    NginxSite(const NginxSite&) = delete;
    NginxSite& operator=(const NginxSite&) = delete;

    // Ends the server now (a test of what works without it).
    void Stop() {
        if (pid_ > 0) {
            // TERM: the master ends its workers before it goes.
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    bool ok() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    fs::path analyticsLog() const { return run_ / "logs" / "analytics.log"; }

    // The accepted batches in the analytics log, each line's "batch" decoded.
    std::vector<nlohmann::json> batches() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(analyticsLog());
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || !j["batch"].is_string()) continue;
            out.push_back(nlohmann::json::parse(j["batch"].get<std::string>(), nullptr, false));
        }
        return out;
    }

    static std::string readAll(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    fs::path run_;
    pid_t pid_ = -1;
    int port_ = -1;
    std::string error_;
};

}  // namespace sitetest
