// InstallCurl.cpp: the HTTP client and the remote settings over it.
#include "backends/curl/InstallCurl.h"

#include <memory>

#include "engine/AppContext.h"
#include "platform/HttpRemoteSettings.h"
#include "backends/curl/CurlHttp.h"

namespace platform {

// Builds the HTTP client first, then the remote settings that borrow its raw pointer; the context
// takes shared ownership of both, while the services hold plain pointers.
void installCurl(engine::AppContext& c) {
    auto http = std::make_shared<CurlHttp>(CurlHttp::LimitsFrom(c.settings));
    c.own(http);
    c.services.provide<Http>(http.get());

    engine::Services* services = &c.services;
    // The lambda looks the store up at each call, so install order does not matter.
    auto remote = std::make_shared<HttpRemoteSettings>(
        http.get(), [services] { return services->find<PreferenceStore>(); },
        c.settings.getString("remoteSettingsUrl", ""));
    c.own(remote);
    c.services.provide<RemoteSettings>(remote.get());
}

}  // namespace platform
