// WatchDog.cpp: building the watch request and reading its answer.
#include "sdk/ads/WatchDog.h"

#include <nlohmann/json.hpp>

#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Settings.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AssetDownloader.h"

namespace VelmorSDK {

namespace {
// Asks the watch endpoint about this installation and keeps the two flags it returns. CheckDog
// builds the URL and starts the download, OnAnswer receives the text and ReadAnswer validates it.
// Only a usable answer sets isInit_, after which CheckDog makes no further request.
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
    // For application id a.b the suffix is ?req=a.b&t= plus the timestamp, so the address must not
    // carry its own query.
    std::string url = (address.empty() ? DefaultEndpoint() : address) +
                      "?req=" + (host ? host->applicationIdentifier() : std::string()) +
                      "&t=" + std::to_string(Utils::GetTimeStamp(true));
    AssetDownloader* downloader = AssetDownloader::Instance();
    if (!downloader) return;
    // If the reference tests false when the text arrives, the answer and its completion are
    // dropped.
    downloader->DownloadContent(url, 0, 3, [self = engine::Ref<WatchDog>(this), completion](const std::string& text) {
        if (self) self->OnAnswer(text, completion);
    });
}

bool WatchDog::ReadAnswer(const std::string& text, bool& isDog, bool& isTeu, std::string* why) {
    nlohmann::json answer = platform::parseJson(text);
    if (!answer.is_object()) {
        if (why) *why = "WatchDog answer is not a JSON object: ";
        return false;
    }
    auto hit = answer.find("is_hit");
    auto teu = answer.find("is_teu");
    // 1.0, true and a quoted 1 all fail the integer test.
    if (hit == answer.end() || teu == answer.end() || !hit->is_number_integer() || !teu->is_number_integer()) {
        if (why) *why = "WatchDog answer lacks is_hit or is_teu: ";
        return false;
    }
    // Only 1 sets a flag: is_hit 0 with is_teu 1 gives false and true, and 2 gives false.
    isDog = *hit == 1;
    isTeu = *teu == 1;
    return true;
}

void WatchDog::OnAnswer(const std::string& text, const std::function<void()>& completion) {
    std::string why;
    bool dog = isDog_, teu = isTeu_;
    // Anything but an object with both integer members is no answer: the flags stay.
    if (!ReadAnswer(text, dog, teu, &why)) {
        Utils::Log(why + Utils::LogSafe(text));
        return;
    }
    isDog_ = dog;
    isTeu_ = teu;
    // Set before the completion runs, so a CheckDog call made inside it completes at once.
    isInit_ = true;
    if (completion) completion();
}

}  // namespace VelmorSDK
