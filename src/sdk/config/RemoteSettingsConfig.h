// RemoteSettingsConfig.h: the remote-parameter source over the platform's remote-settings
// service, falling back to the CSV table: after five counted empty reads of "ad_provider"
// (at most one per 3-second pause, counted across instances) the table is fetched, and once
// it is parsed it answers every key for the rest of the run.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/config/RemoteConfigProvider.h"

namespace platform {
class RemoteSettings;
}

namespace VelmorSDK {

class RemoteSettingsConfig : public RemoteConfigProvider {
public:
    // Reads the remote-settings service and the clock among `services`, which must outlive it.
    explicit RemoteSettingsConfig(const engine::Services& services) : RemoteConfigProvider(&services) {}
    RemoteSettingsConfig(const RemoteSettingsConfig&) = delete;
    RemoteSettingsConfig& operator=(const RemoteSettingsConfig&) = delete;
    // The ad configuration makes a new source at every poll; each takes its listener with it,
    // so polling for a provider list that never comes does not pile listeners up.
    ~RemoteSettingsConfig() override;
    void Init() override;
    std::string GetValue(const std::string& key) override;
    void Check(const std::string& value);

    static inline int retryTimes = 0;
    static inline double retryStartTime = 0;
    double retryDelay = 3;
    int maxRetryTimes = 5;
    bool isAvailable = false;

    static void ResetForTests() {
        retryTimes = 0;
        retryStartTime = 0;
    }

private:
    template <class T>
    T* service() const;
    void dropListener();
    platform::RemoteSettings* listenedTo_ = nullptr;
    uint64_t listenerId_ = 0;
};

}  // namespace VelmorSDK
