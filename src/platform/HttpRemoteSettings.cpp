// HttpRemoteSettings.cpp: fetching, keeping and announcing the remote settings.
#include "platform/HttpRemoteSettings.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Log.h"

namespace platform {

// Answers setting lookups from an in-memory map, filled first from the kept copy and then by a
// single fetch. Reads and subscriptions go through Start, which does its work once; the answer
// arrives during a later Poll in OnResponse, which replaces the map, stores the raw text and calls
// the listeners. A failed or malformed answer changes neither map nor store and calls no listener.
HttpRemoteSettings::HttpRemoteSettings(Http* http, std::function<PreferenceStore*()> prefs, std::string url)
    : http_(http), prefs_(std::move(prefs)), url_(std::move(url)), self_(std::make_shared<HttpRemoteSettings*>(this)) {}

HttpRemoteSettings::~HttpRemoteSettings() {
    *self_ = nullptr;
    if (http_ && request_ != 0) {
        Http::RequestId id = request_;
        request_ = 0;
        http_->Cancel(id);
    }
}

bool HttpRemoteSettings::ParseValues(const std::string& text, std::map<std::string, std::string>& out) {
    nlohmann::json j = parseJson(text);
    if (!j.is_object()) return false;
    std::map<std::string, std::string> values;
    // A JSON string is kept without its quotes, anything else in its JSON form: "a" becomes a,
    // while 5 becomes 5 and true becomes true.
    for (auto& [key, value] : j.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    // Replaces the whole map, so a key absent from the new text is gone afterwards rather than
    // keeping its old value.
    out = std::move(values);
    return true;
}

void HttpRemoteSettings::Start() {
    if (started_) return;
    // Set before the work and not reset, so a failed fetch is not tried again by this object.
    started_ = true;
    if (PreferenceStore* prefs = prefs_ ? prefs_() : nullptr) {
        std::string kept = prefs->GetString(kStoreKey, "");
        if (!kept.empty() && !ParseValues(kept, values_))
            Log::warning("remote settings: the kept copy is not a JSON object");
    }
    if (url_.empty() || !http_) return;
    std::weak_ptr<HttpRemoteSettings*> weak = self_;
    request_ = http_->Get(url_, [weak](const HttpResponse& r) {
        auto self = weak.lock();
        if (self && *self) (*self)->OnResponse(r);
    });
}

void HttpRemoteSettings::OnResponse(const HttpResponse& response) {
    if (request_ == 0) return;
    request_ = 0;
    if (!response.finished() || response.statusCode < 200 || response.statusCode > 299) {
        Log::info("remote settings: no fresh copy from " + url_ + " (" + httpStateName(response.state) + " " +
                  std::to_string(response.statusCode) + "), keeping " + std::to_string(values_.size()) + " values");
        return;
    }
    std::string text = response.bodyText();
    if (!ParseValues(text, values_)) {
        Log::error("remote settings: the answer of " + url_ + " is not a JSON object of texts");
        return;
    }
    if (PreferenceStore* prefs = prefs_ ? prefs_() : nullptr) {
        // The text is stored as received, so the next run's Start reads it with the same
        // ParseValues.
        prefs->SetString(kStoreKey, text);
        prefs->Save();
    }
    Announce();
}

void HttpRemoteSettings::Announce() {
    // Copied: a listener may subscribe another one.
    auto listeners = listeners_;
    // Because the round runs over the copy, a listener removed during it is still called this
    // once.
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

std::string HttpRemoteSettings::GetString(const std::string& key) {
    Start();
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

RemoteSettings::ListenerId HttpRemoteSettings::AddUpdatedListener(Listener listener) {
    // Completions run only inside Poll, so a listener added just after this call still hears the
    // answer to the fetch it starts.
    Start();
    ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void HttpRemoteSettings::RemoveUpdatedListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

std::map<std::string, std::string> HttpRemoteSettings::values() {
    Start();
    return values_;
}

}  // namespace platform
