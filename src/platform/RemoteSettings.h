// RemoteSettings.h: the platform's remote-settings service: remotely managed text
// parameters by key, and an announcement when they were updated. Reads never fail: an
// unknown key (or a service that has nothing) gives the empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

class RemoteSettings {
public:
    using Listener = std::function<void()>;
    using ListenerId = uint64_t;

    virtual ~RemoteSettings() = default;
    virtual std::string GetString(const std::string& key) = 0;
    // Called on the main loop after every update of the values.
    virtual ListenerId AddUpdatedListener(Listener listener) = 0;
    virtual void RemoveUpdatedListener(ListenerId id) = 0;
    virtual std::map<std::string, std::string> values() = 0;
};

}  // namespace platform
