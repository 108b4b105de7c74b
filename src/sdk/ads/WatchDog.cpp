// WatchDog.cpp: building the watch request and reading its answer.
#include "sdk/ads/WatchDog.h"

#include <nlohmann/json.hpp>

#include "platform/Settings.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AssetDownloader.h"

namespace VelmorSDK {

namespace {
constexpr const char* kFallbackEndpoint = "http://127.0.0.1:18080/watch/cat.php";
}

std::string WatchDog::DefaultEndpoint() const {
    const auto* settings = services().find<platform::Settings>();
    return settings ? settings->getString("watchEndpoint", kFallbackEndpoint) : kFallbackEndpoint;
}

void WatchDog::CheckDog(const std::string& address, std::function<void()> completion) {
    if (isInit_) {
        if (completion) completion();
        return;
    }
    const auto* host = services().find<platform::Host>();
    std::string url = (address.empty() ? DefaultEndpoint() : address) + "?req=" +
                      (host ? host->applicationIdentifier() : std::string()) + "&t=" + std::to_string(Utils::GetTimeStamp(true));
    AssetDownloader* downloader = AssetDownloader::Instance();
    if (!downloader) return;
    downloader->DownloadContent(url, 0, 3, [this, completion](const std::string& text) { OnAnswer(text, completion); });
}

void WatchDog::OnAnswer(const std::string& text, const std::function<void()>& completion) {
    nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    // Anything but an object with both integer members is no answer: the flags stay.
    if (!answer.is_object()) {
        Utils::Log("WatchDog answer is not a JSON object: " + text.substr(0, 200));
        return;
    }
    auto hit = answer.find("is_hit");
    auto teu = answer.find("is_teu");
    if (hit == answer.end() || teu == answer.end() || !hit->is_number_integer() || !teu->is_number_integer()) {
        Utils::Log("WatchDog answer lacks is_hit or is_teu: " + text.substr(0, 200));
        return;
    }
    isDog_ = hit->get<long long>() == 1;
    isTeu_ = teu->get<long long>() == 1;
    isInit_ = true;
    if (completion) completion();
}

}  // namespace VelmorSDK
