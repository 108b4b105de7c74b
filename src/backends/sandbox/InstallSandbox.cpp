// InstallSandbox.cpp: the simulated ad networks at start-up.
#include "backends/sandbox/InstallSandbox.h"

#include <memory>

#include "engine/AppContext.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "backends/sandbox/SandboxAdNetworks.h"

namespace platform {

void installSandboxAdNetworks(engine::AppContext& c) {
    using namespace sandbox;
    // Empty: the ad networks live with the maker's site (the local test stand-in serves both).
    std::string base = c.settings.getString("adNetworkHost", "");
    if (base.empty()) base = c.settings.getString("assetHost", "");
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto stage = std::make_shared<AdStage>();
    auto client = std::make_shared<AdCreativeClient>(c.services.find<Http>(), base);
    SandboxOptions options;
    options.unitySupported = c.platform == PlatformKind::Android;
    auto networks = std::make_shared<SandboxAdNetworks>(*client, *stage, c.services.find<Clock>(), options);
    c.own(stage);
    c.own(client);
    c.own(networks);
    c.services.provide<admob::MobileAds>(&networks->admob());
    c.services.provide<audience::AudienceNetwork>(&networks->audience());
    c.services.provide<unityads::Advertisement>(&networks->unity());
    c.services.provide<AdDisplay>(stage.get());
}

}  // namespace platform
