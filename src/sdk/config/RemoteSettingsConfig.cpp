// RemoteSettingsConfig.cpp: which source answers, and the empty-read counter.
#include "sdk/config/RemoteSettingsConfig.h"

#include "engine/Scene.h"
#include "platform/Clock.h"
#include "platform/RemoteSettings.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {
namespace {

template <class T>
T* sceneService() {
    engine::Scene* scene = engine::Scene::current();
    return scene ? scene->services().find<T>() : nullptr;
}

}  // namespace

void RemoteSettingsConfig::Init() {
    if (auto* service = sceneService<platform::RemoteSettings>())
        service->AddUpdatedListener([] { Utils::Log("RemoteSettingsConfig: remote settings updated"); });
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
    Utils::Log("RemoteSettingsConfig GetValue key: " + key + ", value: " + answer + ", ready: " + (ready_ ? "True" : "False"));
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
    float now = clock ? static_cast<float>(clock->realtimeSinceStartup()) : 0.0f;
    if (retryStartTime == 0) {
        ++retryTimes;
        retryStartTime = now;
    } else if (now - retryStartTime >= retryDelay) {
        retryStartTime = 0;
    }
}

}  // namespace VelmorSDK
