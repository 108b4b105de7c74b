// RemoteSettingsConfig.cpp: which source answers, and the empty-read counter.
#include "sdk/config/RemoteSettingsConfig.h"

#include "engine/Scene.h"
#include "platform/Clock.h"
#include "platform/RemoteSettings.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {
namespace {

// Frame times are sums of 1/60 s steps; a pause that ends on a frame must count as ended
// there, not one read later because of rounding.
constexpr double kTimeTolerance = 1e-6;

template <class T>
T* sceneService() {
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->services().find<T>() : nullptr;
}

}  // namespace

RemoteSettingsConfig::~RemoteSettingsConfig() { dropListener(); }

void RemoteSettingsConfig::dropListener() {
    // Only while the service it listened to is still the running scene's (and so alive).
    if (listenedTo_ && sceneService<platform::RemoteSettings>() == listenedTo_)
        listenedTo_->RemoveUpdatedListener(listenerId_);
    listenedTo_ = nullptr;
}

void RemoteSettingsConfig::Init() {
    dropListener();
    if (auto* service = sceneService<platform::RemoteSettings>()) {
        listenerId_ = service->AddUpdatedListener([] { Utils::Log("RemoteSettingsConfig: remote settings updated"); });
        listenedTo_ = service;
    }
    ready_ = true;
}

std::string RemoteSettingsConfig::GetValue(const std::string& key) {
    if (!ready_) return std::string();
    auto* service = sceneService<platform::RemoteSettings>();
    std::string answer = service ? service->GetString(key) : std::string();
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
    auto* clock = sceneService<platform::Clock>();
    double now = clock ? clock->realtimeSinceStartup() : 0.0;
    if (retryStartTime == 0) {
        ++retryTimes;
        retryStartTime = now;
    } else if (now - retryStartTime + kTimeTolerance >= retryDelay) {
        retryStartTime = 0;
    }
}

}  // namespace VelmorSDK
