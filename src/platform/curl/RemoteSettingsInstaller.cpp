// RemoteSettingsInstaller.cpp: provides the remote-settings service over the HTTP client at
// start-up, reading from the "remoteSettingsUrl" setting (empty: no remote settings).
#include <memory>

#include "app/AppContext.h"
#include "platform/HttpRemoteSettings.h"

namespace platform {
namespace {

[[maybe_unused]] const bool kInstalled = app::addInstaller(21, "remote-settings", [](app::AppContext& c) {
    engine::Services* services = &c.services;
    auto settings = std::make_shared<HttpRemoteSettings>(
        services->find<Http>(), [services] { return services->find<PreferenceStore>(); }, c.settings.getString("remoteSettingsUrl", ""));
    c.own(settings);
    c.services.provide<RemoteSettings>(settings.get());
});

}  // namespace
}  // namespace platform
