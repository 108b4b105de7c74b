// RemoteConfigProvider.h: the base of the remote-parameter sources, with the process-wide
// CSV fallback table fetched from the maker's asset host. Once the table has been parsed
// (isFromCDN) it stays for the run; a later download replaces it as a whole.
#pragma once

#include <string>
#include <vector>

#include "sdk/config/RemoteConfigObject.h"

namespace engine {
class Services;
}

namespace VelmorSDK {

class RemoteConfigProvider {
public:
    // The services it reads (the settings and the host for the CSV address) come from whoever
    // makes the provider; without them the address falls back to the built-in defaults.
    explicit RemoteConfigProvider(const engine::Services* services = nullptr) : services_(services) {}
    virtual ~RemoteConfigProvider() = default;

    virtual void Init() {}
    virtual std::string GetValue(const std::string& /*key*/) { return std::string(); }

    // The value of the first CSV row with exactly this key; empty when none.
    std::string GetValueFromCache(const std::string& key) const;
    // Asks the asset downloader for the CSV table (content, no delay, 3 retries).
    void FetchFromCDN();

    bool ready() const { return ready_; }
    static bool isFromCDN() { return isFromCDN_; }
    static const std::vector<RemoteConfigObject>& configs() { return configs_; }

    // Asset host + "/velmor/" + CSV folder + "/" + application identifier + ".csv", from the
    // settings ("assetHost", "csvFolder") and the host among `services`.
    static std::string CsvAddress(const engine::Services* services);

    // Forgets the table (tests: class-level state outlives one case).
    static void ResetForTests();

protected:
    bool ready_ = false;
    const engine::Services* services_ = nullptr;

private:
    static inline bool isFromCDN_ = false;
    static inline std::vector<RemoteConfigObject> configs_;
};

}  // namespace VelmorSDK
