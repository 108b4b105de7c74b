// AppContext.h: what start-up hands to each platform back end's install function
// (installSqlitePreferences(ctx), installCurl(ctx), installSdl(ctx), ...): the service table to
// fill, the settings, the folders and the run's kind. The launcher calls them in order, so a
// back end may find the services installed before it.
//   void installCurl(engine::AppContext& c) {
//       auto http = std::make_shared<CurlHttp>(...);
//       c.own(http);
//       c.services.provide<platform::Http>(http.get());
//   }
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Settings.h"

namespace engine {

struct AppContext {
    Services& services;
    platform::Settings& settings;
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    std::filesystem::path cacheDir;  // downloads that may be fetched again
    platform::PlatformKind platform = platform::PlatformKind::Android;
    bool headless = false;

    // Keeps a service alive for the whole run; services die in reverse order of owning.
    void own(std::shared_ptr<void> p) { owned.push_back(std::move(p)); }
    std::vector<std::shared_ptr<void>> owned;
    ~AppContext() {
        while (!owned.empty()) owned.pop_back();
    }
};

}  // namespace engine
