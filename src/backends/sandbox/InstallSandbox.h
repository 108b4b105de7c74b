// InstallSandbox.h: start-up's ad networks: the three networks simulated over the maker's
// backend (ads from the setting "adNetworkHost", default "assetHost"; the third network only
// on the phone platform kind), drawn on a top-most canvas.
#pragma once

namespace engine {
struct AppContext;
}

namespace platform {

// Provides admob::MobileAds, audience::AudienceNetwork, unityads::Advertisement and
// AdDisplay. Needs platform::Http and platform::Clock installed before it.
void installSandboxAdNetworks(engine::AppContext& ctx);

}  // namespace platform
