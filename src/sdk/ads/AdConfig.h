// AdConfig.h: the remote ad parameters turned into switches, pacing numbers and the provider
// list, and the one parser of the option-list syntax ("key=value;key=value") everybody uses.
// Init re-reads everything through a fresh remote-settings source; the named accessors read
// their parameter live on every call (nothing is cached).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Services;
}

namespace VelmorSDK {

class RemoteConfigProvider;

// An option list: (key, value) pairs in written order, duplicates kept.
using OptionList = std::vector<std::pair<std::string, std::string>>;

class AdConfig {
public:
    static inline const std::string AD_CONFIG_INITED = "ad_config_inited";

    // Each Init's remote-settings source reads `services` (its creator's), which outlive it.
    explicit AdConfig(const engine::Services& services);
    ~AdConfig();
    AdConfig(const AdConfig&) = delete;
    AdConfig& operator=(const AdConfig&) = delete;

    std::vector<std::string> providers;
    bool showBanner = false;
    bool showInterstitial = false;
    bool showRewardedVideo = false;
    int showInterval = 0;
    int showVideoTimes = 0;
    int menuVideoInterval = 0;
    int delay = 0;
    bool isInit = false;
    std::unique_ptr<RemoteConfigProvider> remoteConfig;

    void SetDefaultValue();
    // Resets, reads "ad_provider", "ad_opts" and "full_opts_extra" through a new source,
    // then broadcasts AD_CONFIG_INITED with this object.
    void Init();

    static OptionList ParserParams(const std::string& text);
    // The integer reading rule of option values: whole decimal text, surrounding white space
    // and one sign allowed, 32-bit range; nothing otherwise.
    static std::optional<int> ReadInt(std::string_view text);

    std::string GetValue(const std::string& key);
    OptionList GetOpts(const std::string& key);

    OptionList GetBannerOpts();
    OptionList GetInterstitialOpts();
    OptionList GetVideoOpts();
    OptionList GetAdConfiguration(const std::string& key);
    OptionList GetAppOpts();
    OptionList GetIpFilterOpts();
    OptionList GetNotification();
    OptionList GetFBShareOpts();
    OptionList GetOwnOpts();
    OptionList GetAdBuildOpts();
    OptionList GetGameOpts();
    OptionList GetPlacementOpts();

    // The services its creator handed it; the ad adapters initialised with this configuration
    // reach their network through them.
    const engine::Services& services() const { return services_; }

private:
    const engine::Services& services_;
};

}  // namespace VelmorSDK
