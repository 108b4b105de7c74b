// GameSite.h: the maker's servers for a whole-game test. By default nonogram-backend serves
// everything; with NONOGRAM_TEST_SITE=nginx the site is served by nginx from backend/nginx
// and the stand-in answers only for the ad networks (the game is pointed at it through
// NONOGRAM_ADNETWORKHOST for as long as this lives). Either way url() is the site's address
// for --host.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "network/NetworkFixture.h"
#include "support/NginxSite.h"

namespace sitetest {

inline bool nginxChosen() {
    const char* site = std::getenv("NONOGRAM_TEST_SITE");
    return site && std::string(site) == "nginx";
}

class GameSite {
public:
    explicit GameSite(std::vector<std::string> backendArgs = {},
                      std::filesystem::path root = std::filesystem::path(NONOGRAM_SOURCE_DIR) / "backend" / "site")
        : backend_(backendArgs, root.string()) {
        if (!nginxChosen()) return;
        nginx_ = std::make_unique<NginxSite>(root);
        if (backend_.ok()) setenv("NONOGRAM_ADNETWORKHOST", backend_.url().c_str(), 1);
    }
    ~GameSite() {
        if (nginx_) unsetenv("NONOGRAM_ADNETWORKHOST");
    }
    GameSite(const GameSite&) = delete;
    GameSite& operator=(const GameSite&) = delete;

    bool ok() const { return backend_.ok() && (!nginx_ || nginx_->ok()); }
    // Why ok() is false, for the failure message.
    std::string error() const {
        if (!backend_.ok()) return "nonogram-backend did not start";
        return nginx_ ? nginx_->error() : std::string();
    }
    std::string url(const std::string& path = "") const { return nginx_ ? nginx_->url(path) : backend_.url(path); }
    const nettest::Backend& adNetworks() const { return backend_; }

private:
    nettest::Backend backend_;
    std::unique_ptr<NginxSite> nginx_;
};

// Skips the test when nginx was chosen and is not installed.
#define SKIP_UNLESS_SITE_SERVABLE()                                                            \
    do {                                                                                       \
        if (::sitetest::nginxChosen() && ::sitetest::nginxBinary().empty()) GTEST_SKIP() << ::sitetest::kNoNginx; \
    } while (0)

}  // namespace sitetest
