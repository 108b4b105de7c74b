// AdCreativeClient.h: how the simulated networks fetch an ad: one GET to the maker's
// backend, "<base>/ads/<network>/<kind>?placement=<id>", answered with a creative (JSON:
// "title", optional "picture" address and "seconds" of playing time) or 204 for no fill.
// The picture, when named, is fetched and decoded; one that fails leaves the ad without it.
// A network that loads on its own reads its game's placements first:
// "<base>/ads/<network>/games/<game id>.json", a JSON object {"placements": [ids]}.
// Any other answer (a wrong status, not JSON, a cut or slow connection ending in the HTTP
// time-outs) is a failed load with the network's message.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace platform {
class Http;
}

namespace platform::sandbox {

struct Creative {
    std::string title;
    std::string kind;  // what the placement serves, when the answer says ("rewarded", "interstitial")
    double seconds = 0;
    std::shared_ptr<Image> picture;
};

class AdCreativeClient {
public:
    using Done = std::function<void(std::optional<Creative> creative, const std::string& error)>;

    // base: the backend's address ("http://127.0.0.1:18080"); empty: every load fails.
    AdCreativeClient(Http* http, std::string base) : http_(http), base_(std::move(base)) {}

    // Starts a load; `done` runs once on the main loop unless the load is cancelled first.
    // Returns a ticket for Cancel.
    uint64_t Load(const std::string& network, const std::string& kind, const std::string& placement,
                  const std::map<std::string, std::string>& extras, Done done);
    void Cancel(uint64_t ticket);

    // Fetches a game's placements; `done` runs once on the main loop with the ids (at most
    // kMaxPlacements, each a non-empty text of at most 200 bytes), or with none and the reason.
    using PlacementsDone =
        std::function<void(std::optional<std::vector<std::string>> placements, const std::string& error)>;
    void LoadPlacements(const std::string& network, const std::string& game, PlacementsDone done);
    static std::optional<std::vector<std::string>> ReadPlacements(const std::string& body, std::string& error);
    static constexpr size_t kMaxPlacements = 16;

    // Reads a creative answer; nullopt with the reason for anything but a JSON object.
    static std::optional<Creative> ReadCreative(const std::string& body, std::string& error);
    static std::string Escape(const std::string& text);

    uint64_t loadsStarted() const { return started_; }

private:
    void finish(uint64_t ticket, std::optional<Creative> creative, const std::string& error);

    Http* http_;
    std::string base_;
    uint64_t next_ = 1;
    uint64_t started_ = 0;
    std::map<uint64_t, Done> pending_;
    // Answers that arrive after this client is gone find it expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::sandbox
