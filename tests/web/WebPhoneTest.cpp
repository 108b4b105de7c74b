// WebPhoneTest.cpp: the browser build as a phone plays it. make web's script builds it, the
// maker's nginx serves it under /play/, and tests/web/phone.js drives the system's Chromium at
// a phone's size by touch: the tutorial played through by taps, an Easy board solved by taps
// through to the level-complete screen and the next board, a reload that keeps the progress,
// and, with the server stopped, a start from the offline copy.
// The screenshots stay in <build>/web-shots. Skipped, saying why, where Emscripten, Chromium,
// Node.js or nginx is missing (scripts/install-deps web test).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "support/NginxSite.h"

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& tool) { return std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) == 0; }

int run(const std::string& command) {
    int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string quoted(const fs::path& p) {
    std::string s(1, '\'');
    s += p.string();
    s += '\'';
    return s;
}

// The words joined by spaces (built up in place: GCC 12 misreads chains of + here).
std::string words(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) {
        if (!s.empty()) s += ' ';
        s += p;
    }
    return s;
}

TEST(WebPhone, TheTutorialPlaysByTouchAndTheGameStartsOfflineWithItsProgress) {
    for (const char* tool : {"emcc", "node", "npm"})
        if (!onPath(tool))
            GTEST_SKIP() << tool
                         << " is not installed (Debian: scripts/install-deps web); the browser build is not tested";
    if (!onPath("chromium") && !std::getenv("CHROMIUM"))
        GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium, or set CHROMIUM); the browser "
                        "build is not tested";
    if (sitetest::nginxBinary().empty()) GTEST_SKIP() << sitetest::kNoNginx;

    const fs::path src = NONOGRAM_SOURCE_DIR, bin = NONOGRAM_BINARY_DIR;
    const fs::path driver = src / "tests" / "web";
    // The driver's one package, as package-lock.json names it; never a browser download.
    if (!fs::exists(driver / "node_modules" / "puppeteer-core")) {
        ASSERT_EQ(run(words({"cd", quoted(driver), "&& PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >",
                             quoted(bin / "web-npm.log"), "2>&1"})),
                  0)
            << "npm could not install puppeteer-core: see " << (bin / "web-npm.log");
    }

    const fs::path web = bin / "web-build";
    ASSERT_EQ(run(words({"bash", quoted(src / "scripts" / "build-web"), quoted(web), ">", quoted(bin / "web-build.log"),
                         "2>&1"})),
              0)
        << "the browser build failed: see " << (bin / "web-build.log");

    sitetest::NginxSite site(src / "backend" / "site", web);
    ASSERT_TRUE(site.ok()) << site.error();
    const fs::path profile = bin / "web-profile", shots = bin / "web-shots";
    fs::remove_all(profile);
    fs::remove_all(shots);
    auto phone = [&](const std::string& phase) {
        return run(words({"cd", quoted(driver), "&& node phone.js", phase, site.url("/play/"), quoted(profile),
                          quoted(shots), ">", quoted(bin / ("web-" + phase + ".log")), "2>&1"}));
    };
    EXPECT_EQ(phone("online"), 0) << sitetest::NginxSite::readAll(bin / "web-online.log");
    // The driver's measured figures (first picture, a tap's main-thread work, the first
    // visit's download), shown with the test's output for whoever weighs them: no assertion.
    {
        std::istringstream log(sitetest::NginxSite::readAll(bin / "web-online.log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind("web figures:", 0) == 0) std::cout << line << '\n';
    }
    site.Stop();
    EXPECT_EQ(phone("offline"), 0) << sitetest::NginxSite::readAll(bin / "web-offline.log");
    fs::remove_all(profile);
}

}  // namespace
