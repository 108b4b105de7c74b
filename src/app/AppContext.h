// AppContext.h: what start-up hands to each platform back end, and the list of back ends.
// A back end registers itself once, in its own .cpp:
//   static const bool kInstalled = app::addInstaller(20, "http", [](app::AppContext& c) {
//       auto http = std::make_shared<CurlHttp>(...);
//       c.own(http);
//       c.services.provide<platform::Http>(http.get());
//   });
// and start-up runs every installer in order (lower first) before the scene loads, so no
// one edits main() to add a service.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "engine/Services.h"
#include "platform/Host.h"

namespace app {

struct AppContext {
    engine::Services& services;
    Settings& settings;
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    platform::PlatformKind platform = platform::PlatformKind::Android;
    bool headless = false;

    // Keeps a service alive for the whole run; services die in reverse order of owning.
    void own(std::shared_ptr<void> p) { owned.push_back(std::move(p)); }
    std::vector<std::shared_ptr<void>> owned;
    ~AppContext() {
        while (!owned.empty()) owned.pop_back();
    }
};

using Installer = std::function<void(AppContext&)>;
bool addInstaller(int order, const std::string& name, Installer fn);
// Runs every registered installer, lowest order first (equal orders by name).
void runInstallers(AppContext& ctx);
std::vector<std::string> installerNames();

}  // namespace app
