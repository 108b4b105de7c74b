// RemoteSettingsConfig.cpp: which source answers, and the empty-read counter.
#include "sdk/config/RemoteSettingsConfig.h"

#include "engine/Services.h"
#include "platform/Clock.h"
#include "platform/RemoteSettings.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {
namespace {

// Frame times are sums of 1/60 s steps; a pause that ends on a frame must count as ended
// there, not one read later because of rounding.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

template <class T>
T* RemoteSettingsConfig::service() const {
    return services_ ? services_->find<T>() : nullptr;
}

RemoteSettingsConfig::~RemoteSettingsConfig() { dropListener(); }

void RemoteSettingsConfig::dropListener() {
    // Only while the service it listened to is still the one provided (and so alive).
    if (listenedTo_ && service<platform::RemoteSettings>() == listenedTo_)
        listenedTo_->RemoveUpdatedListener(listenerId_);
    listenedTo_ = nullptr;
}

void RemoteSettingsConfig::Init() {
    dropListener();
    if (auto* remote = service<platform::RemoteSettings>()) {
        listenerId_ = remote->AddUpdatedListener([] { Utils::Log("RemoteSettingsConfig: remote settings updated"); });
        listenedTo_ = remote;
    }
    ready_ = true;
}

std::string RemoteSettingsConfig::GetValue(const std::string& key) {
    if (!ready_) return std::string();
    auto* remote = service<platform::RemoteSettings>();
    std::string answer = remote ? remote->GetString(key) : std::string();
    if (isFromCDN()) {
        answer = GetValueFromCache(key);
    } else if (!isAvailable && key == "ad_provider") {
        Check(answer);
    }
    Utils::Log("RemoteSettingsConfig GetValue key: " + key + ", value: " + Utils::LogSafe(answer) +
               ", ready: " + (ready_ ? "True" : "False"));
    return answer;
}

void RemoteSettingsConfig::Check(const std::string& value) {
    if (isAvailable) return;
    if (!value.empty()) {
        isAvailable = true;
        return;
    }
    if (retryTimes >= maxRetryTimes) {
        FetchFromCDN();
        return;
    }
    auto* clock = service<platform::Clock>();
    double now = clock ? clock->realtimeSinceStartup() : 0.0;
    if (retryStartTime == 0) {
        ++retryTimes;
        retryStartTime = now;
    } else if (now - retryStartTime + kTimeTolerance >= retryDelay) {
        retryStartTime = 0;
    }
}

}  // namespace VelmorSDK
