// InstallCurl.h: start-up's HTTP: the libcurl client (limits from the settings) and the
// remote settings fetched through it ("remoteSettingsUrl"; empty: none).
#pragma once

namespace engine {
struct AppContext;
}

namespace platform {

// Provides platform::Http and platform::RemoteSettings. Reads the preference store lazily, so
// it may come before or after the store's install.
void installCurl(engine::AppContext& ctx);

}  // namespace platform
