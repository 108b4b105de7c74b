// InstalledSdkTest.cpp: the maker's SDK as another host receives it: the install component
// "sdk" staged into a scratch prefix, a project that knows nothing of this tree finding it
// with find_package, and the example host (examples/sdk-host) built against the stage and
// run against a local nonogram-backend. The tree's built libraries are installed as they
// are; nothing of the tree is rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "network/NetworkFixture.h"
#include "support/GameRun.h"
#include "support/Shell.h"

namespace {

namespace fs = std::filesystem;

using shellrun::Shell;
using shellrun::sh;

std::string quoted(const fs::path& p) {
    std::string s = "'";
    s.append(p.string()).append("'");
    return s;
}

// Every file under `root`, relative to it, sorted.
std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

class InstalledSdk : public gamerun::GameFolder {
protected:
    InstalledSdk() : GameFolder("nonogram-sdk-") {}

    // The component "sdk" of this build, installed into <dir>/stage.
    void stage() {
        auto install =
            sh(NONOGRAM_CMAKE " --install '" NONOGRAM_BINARY_DIR "' --component sdk --prefix " + quoted(prefix()));
        ASSERT_EQ(install.status, 0) << install.out;
    }
    fs::path prefix() const { return dir / "stage"; }
    fs::path includeDir() const { return prefix() / "include/nonogram"; }

    // Configures and builds a project against the stage alone, with this build's compiler and
    // build type (an instrumented build's archives need its run time, which the package names),
    // warnings as errors; the output of both steps.
    Shell buildAgainstStage(const fs::path& source, const fs::path& build) {
        auto configure = sh(NONOGRAM_CMAKE " -S " + quoted(source) + " -B " + quoted(build) +
                            " -DCMAKE_PREFIX_PATH=" + quoted(prefix()) +
                            " -DCMAKE_CXX_COMPILER='" NONOGRAM_CXX_COMPILER "' -DCMAKE_BUILD_TYPE='" NONOGRAM_BUILD_TYPE
                            "' -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON");
        if (configure.status != 0) return configure;
        auto built = sh(NONOGRAM_CMAKE " --build " + quoted(build) + " -j 2");
        built.out = configure.out + built.out;
        return built;
    }
};

TEST_F(InstalledSdk, HoldsTheSdkWithTheHeadersItsHeadersReachAndNothingOfTheGame) {
    ASSERT_NO_FATAL_FAILURE(stage());
    const std::vector<std::string> files = filesUnder(prefix());
    const std::set<std::string> all(files.begin(), files.end());
    for (const char* lib :
         {"libnonogram_platform.a", "libnonogram_engine.a", "libnonogram_sdk.a", "libnonogram_backend_curl.a",
          "libnonogram_backend_sqlite.a", "libnonogram_backend_sandbox.a", "libnonogram_backend_crypto.a"}) {
        bool found = std::any_of(files.begin(), files.end(),
                                 [&](const std::string& f) { return fs::path(f).filename() == lib; });
        EXPECT_TRUE(found) << lib << " not installed";
    }
    bool config = std::any_of(files.begin(), files.end(), [](const std::string& f) {
        return f.find("cmake/NonogramSdk/NonogramSdkConfig.cmake") != std::string::npos;
    });
    EXPECT_TRUE(config) << "no package file";
    for (const char* header : {"sdk/ads/AdSdk.h", "sdk/core/Messenger.h", "engine/Scene.h", "platform/Http.h",
                               "backends/curl/InstallCurl.h", "backends/sandbox/InstallSandbox.h"})
        EXPECT_TRUE(all.count(std::string("include/nonogram/") + header)) << header << " not installed";

    // Only what a host of the SDK builds against: no programs, no game data, no header of the
    // game, the launcher or the window's back end.
    static const std::regex outside(
        "^(bin/|share/nonogram/|include/nonogram/(game|screens|audio|services|app|backends/sdl)/)");
    for (const std::string& f : files) EXPECT_FALSE(std::regex_search(f, outside)) << f << " is not the SDK's";

    // Every quoted include of an installed header is installed too, at the path it names.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> headers;
    for (const std::string& rel : filesUnder(includeDir())) {
        headers.push_back(rel);
        std::ifstream in(includeDir() / rel);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            EXPECT_TRUE(fs::exists(includeDir() / m[1].str())) << rel << " includes " << m[1] << ", not installed";
        }
    }

    // And all of them compile together in a project that sees only the stage.
    const fs::path project = dir / "headers";
    fs::create_directories(project);
    std::ofstream(project / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\n"
           "project(sdk_headers LANGUAGES CXX)\n"
           "set(CMAKE_CXX_STANDARD 20)\n"
           "find_package(NonogramSdk REQUIRED COMPONENTS curl sqlite sandbox crypto)\n"
           "add_library(headers OBJECT all.cpp)\n"
           "target_link_libraries(headers PRIVATE Nonogram::sdk Nonogram::backend_curl "
           "Nonogram::backend_sqlite Nonogram::backend_sandbox Nonogram::backend_crypto)\n";
    std::ofstream all_cpp(project / "all.cpp");
    for (const std::string& h : headers) all_cpp << "#include \"" << h << "\"\n";
    all_cpp.close();
    auto built = buildAgainstStage(project, dir / "headers-build");
    EXPECT_EQ(built.status, 0) << built.out;
}

TEST_F(InstalledSdk, TheExampleHostBuiltAgainstItGetsTheRemoteConfigurationAndShowsAnAdOverTheBackend) {
    ASSERT_NO_FATAL_FAILURE(stage());
    const fs::path build = dir / "sdk-host";
    auto built = buildAgainstStage(fs::path(NONOGRAM_SOURCE_DIR) / "examples/sdk-host", build);
    ASSERT_EQ(built.status, 0) << built.out;
    EXPECT_NE(built.out.find("NonogramSdk 1.0.0 from " + (prefix() / "lib/cmake/NonogramSdk").string() + "\n"),
              std::string::npos)
        << "not the staged package:\n"
        << built.out;

    nettest::Backend backend;
    ASSERT_TRUE(backend.ok()) << "nonogram-backend did not start";
    auto run = sh(quoted(build / "sdk-host") + " --host " + backend.url() + " --data-dir " + quoted(dir / "data") +
                  " --timeout 40");
    ASSERT_EQ(run.status, 0) << run.out;

    // The values of the site's remote settings (backend/site/remote_settings.json), the
    // adapters of its provider list, and an interstitial of one of them shown and closed.
    for (const char* line :
         {"watch check: answered, isDog=0 isTeu=0\n", "remote configuration: ad_provider = admob=1;fb=1;u3d=1;own=1\n",
          "remote configuration: ad_opts = banner_on=1;full_on=1;rewardedvideo_on=1\n",
          "remote configuration: providers = admob fb u3d own, interstitial every 3 attempts\n",
          "mediation: adapter admob\n", "mediation: adapter fb\n", "mediation: adapter u3d\n",
          "mediation: asking for an interstitial\n", "sdk-host: done\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(run.out, shown, std::regex("ad shown: (admob|fb|u3d) interstitial (\\S+)\n")))
        << run.out;
    EXPECT_EQ(shown[2].str(), "sandbox-" + shown[1].str() + "-interstitial");
    EXPECT_NE(run.out.find("ad event: " + shown[1].str() + " interstitial_closed\n", shown.position(0)),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("banner shown: (admob|fb) sandbox-(admob|fb)-banner at the (top|bottom)\n")))
        << run.out;
}

}  // namespace
