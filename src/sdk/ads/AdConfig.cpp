// AdConfig.cpp: the option-list parser, the integer reading rule and the ad switches.
#include "sdk/ads/AdConfig.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "sdk/config/RemoteSettingsConfig.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

AdConfig::AdConfig(const engine::Services& services) : services_(services) {}
AdConfig::~AdConfig() = default;

void AdConfig::SetDefaultValue() {
    showBanner = showInterstitial = showRewardedVideo = false;
    showInterval = showVideoTimes = menuVideoInterval = delay = 0;
    isInit = false;
}

OptionList AdConfig::ParserParams(const std::string& text) {
    OptionList out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(';', start);
        std::string_view piece(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        size_t eq = piece.find('=');
        // Exactly two parts: one "=" and no second one.
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
            std::string key(piece.substr(0, eq));
            std::string value(piece.substr(eq + 1));
            Utils::Log("ParserParams key " + Utils::LogSafe(key) + ", val = " + Utils::LogSafe(value));
            out.emplace_back(std::move(key), std::move(value));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// " -12 " reads as -12, while "1.5", "+ 5" and a lone sign give nothing. Callers choose their own
// fallback with value_or.
std::optional<int> AdConfig::ReadInt(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping here keeps long digit strings from overflowing the 64-bit value. One past
        // INT32_MAX is let through because "-2147483648" is valid; the same digits without the
        // minus fail the range test below.
        if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

void AdConfig::Init() {
    SetDefaultValue();
    remoteConfig = std::make_unique<RemoteSettingsConfig>(services_);
    remoteConfig->Init();

    std::string providerText = GetValue("ad_provider");
    if (!providerText.empty()) {
        for (auto& [key, value] : ParserParams(providerText))
            if (value == "1") providers.push_back(key);
        isInit = true;
    }

    std::string opts = GetValue("ad_opts");
    if (!opts.empty()) {
        for (auto& [key, value] : ParserParams(opts)) {
            if (key == "banner_on")
                showBanner = value == "1";
            else if (key == "full_on")
                showInterstitial = value == "1";
            else if (key == "rewardedvideo_on")
                showRewardedVideo = value == "1";
        }
    }
    std::string extra = GetValue("full_opts_extra");
    if (!extra.empty()) {
        for (auto& [key, value] : ParserParams(extra)) {
            if (key == "times")
                showInterval = ReadInt(value).value_or(3);
            else if (key == "video_cap")
                showVideoTimes = ReadInt(value).value_or(100);
            else if (key == "video_menu")
                menuVideoInterval = ReadInt(value).value_or(10);
            else if (key == "delay")
                delay = ReadInt(value).value_or(0);
        }
    }
    Messenger::Broadcast<AdConfig*>(AD_CONFIG_INITED, this);
}

std::string AdConfig::GetValue(const std::string& key) {
    // Before Init there is no source; the empty text then parses to an empty option list.
    return remoteConfig ? remoteConfig->GetValue(key) : std::string();
}

OptionList AdConfig::GetOpts(const std::string& key) { return ParserParams(GetValue(key)); }

OptionList AdConfig::GetBannerOpts() { return GetOpts("banner_opts"); }
OptionList AdConfig::GetInterstitialOpts() { return GetOpts("full_opts"); }
OptionList AdConfig::GetVideoOpts() { return GetOpts("video_opts"); }
OptionList AdConfig::GetAdConfiguration(const std::string& key) { return GetOpts(key); }
OptionList AdConfig::GetAppOpts() { return GetOpts("app_opts"); }
OptionList AdConfig::GetIpFilterOpts() { return GetOpts("ip_filter"); }
OptionList AdConfig::GetNotification() { return GetOpts("notification"); }
OptionList AdConfig::GetFBShareOpts() { return GetOpts("fb_share"); }
OptionList AdConfig::GetOwnOpts() { return GetOpts("own_opts"); }
OptionList AdConfig::GetAdBuildOpts() { return GetOpts("ad_build"); }
OptionList AdConfig::GetGameOpts() { return GetOpts("in_game_opts"); }
OptionList AdConfig::GetPlacementOpts() { return GetOpts("own_n_opts"); }

}  // namespace VelmorSDK
