// HttpRemoteSettings.h: remote settings read from a JSON object of texts at an address
// ({"ad_provider": "admob=1;own=1", ...}). The last good copy is kept in the preference store
// for the next run and answers until a fresh copy arrives; with no address the service is
// simply empty. The fetch starts on first use, so the frame loop is running to poll it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/PreferenceStore.h"
#include "platform/RemoteSettings.h"

namespace platform {

class HttpRemoteSettings : public RemoteSettings {
public:
    static constexpr const char* kStoreKey = "RemoteSettingsCache";

    // `prefs` is asked at first use (the store may be installed after this service).
    HttpRemoteSettings(Http* http, std::function<PreferenceStore*()> prefs, std::string url);
    ~HttpRemoteSettings() override;

    std::string GetString(const std::string& key) override;
    ListenerId AddUpdatedListener(Listener listener) override;
    void RemoveUpdatedListener(ListenerId id) override;
    std::map<std::string, std::string> values() override;

    // Starts the fetch now (normally the first read does).
    void Start();
    bool fetching() const { return request_ != 0; }

    // Reads a JSON object of texts; false (and `out` untouched) for anything else.
    static bool ParseValues(const std::string& text, std::map<std::string, std::string>& out);

private:
    void OnResponse(const HttpResponse& response);
    void Announce();

    Http* http_;
    std::function<PreferenceStore*()> prefs_;
    std::string url_;
    bool started_ = false;
    Http::RequestId request_ = 0;
    std::map<std::string, std::string> values_;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextListener_ = 1;
    // Lets a completion that arrives after this object is gone do nothing.
    std::shared_ptr<HttpRemoteSettings*> self_;
};

}  // namespace platform
