// AdCreativeClient.cpp: the ad request, the creative answer and its picture.
#include "backends/sandbox/AdCreativeClient.h"

#include <nlohmann/json.hpp>

#include "platform/Http.h"
#include "platform/Json.h"

namespace platform::sandbox {

// Turns ad and placement requests into HTTP GETs and their answers into one callback. A load lives
// as a ticket in a pending map from its start until it finishes or is cancelled; a creative that
// names a picture needs a second GET before it finishes. Placement requests have no ticket, so
// only the client's end silences them. Callbacks hold a weak reference to the client's life token
// and test it before touching any member.
std::string AdCreativeClient::Escape(const std::string& text) { return percentEncode(text); }

std::optional<Creative> AdCreativeClient::ReadCreative(const std::string& body, std::string& error) {
    nlohmann::json j = parseJson(body);
    if (!j.is_object()) {
        error = "Invalid response";
        return std::nullopt;
    }
    Creative c;
    if (auto t = j.find("title"); t != j.end() && t->is_string()) c.title = t->get<std::string>().substr(0, 80);
    if (auto k = j.find("kind"); k != j.end() && k->is_string()) c.kind = k->get<std::string>().substr(0, 20);
    if (auto s = j.find("seconds"); s != j.end() && s->is_number()) {
        double v = s->get<double>();
        // Playing time outside (0, 60] becomes 0: 60 stays 60, but 61 or -5 gives 0, which is not
        // clamped to the nearest bound.
        c.seconds = v > 0 && v <= 60 ? v : 0;
    }
    return c;
}

uint64_t AdCreativeClient::Load(const std::string& network, const std::string& kind, const std::string& placement,
                                const std::map<std::string, std::string>& extras, Done done) {
    uint64_t ticket = next_++;
    ++started_;
    // Registered before the early failure below, since finish only calls back for a pending
    // ticket. In that case done runs before the caller has received the ticket.
    pending_[ticket] = std::move(done);
    if (!http_ || base_.empty()) {
        // No server to ask: the load fails at once, as without a connection.
        finish(ticket, std::nullopt, "Network Error");
        return ticket;
    }
    std::string url = base_ + "/ads/" + network + "/" + kind + "?placement=" + Escape(placement);
    for (auto& [k, v] : extras) url.append("&").append(Escape(k)).append("=").append(Escape(v));
    std::weak_ptr<int> alive = alive_;
    http_->Get(url, [this, ticket, alive](const HttpResponse& r) {
        // The life test must come first: pending_ belongs to the client. A ticket cancelled
        // meanwhile stops here, so its picture is not requested.
        if (alive.expired() || !pending_.count(ticket)) return;
        if (!r.finished()) {
            finish(ticket, std::nullopt, "Network Error: " + r.error);
            return;
        }
        if (r.statusCode == 204) {
            finish(ticket, std::nullopt, "No fill");
            return;
        }
        if (r.statusCode != 200) {
            finish(ticket, std::nullopt, "Internal error: status " + std::to_string(r.statusCode));
            return;
        }
        std::string error;
        auto creative = ReadCreative(r.bodyText(), error);
        if (!creative) {
            finish(ticket, std::nullopt, error);
            return;
        }
        // Parsed again because ReadCreative drops the picture's path; its success guarantees an
        // object here.
        nlohmann::json j = parseJson(r.bodyText());
        std::string picture = j.contains("picture") && j["picture"].is_string() ? j["picture"].get<std::string>() : "";
        // Only a path starting with "/" is joined to the base; with anything else the ad is
        // delivered without a picture.
        if (picture.empty() || picture.front() != '/') {
            finish(ticket, creative, "");
            return;
        }
        // The creative is copied into the callback, as the local one ends with this answer;
        // mutable lets the picture be added.
        http_->Get(base_ + picture, [this, ticket, alive, c = *creative](const HttpResponse& p) mutable {
            if (alive.expired()) return;
            if (p.finished() && p.statusCode == 200)
                if (auto img = Image::decode(p.body)) c.picture = std::make_shared<Image>(std::move(*img));
            finish(ticket, c, "");
        });
    });
    return ticket;
}

// Drops only the callback. The HTTP request runs on, and its answer finds no ticket.
void AdCreativeClient::Cancel(uint64_t ticket) { pending_.erase(ticket); }

std::optional<std::vector<std::string>> AdCreativeClient::ReadPlacements(const std::string& body,
                                                                         std::string& error) {
    nlohmann::json j = parseJson(body);
    auto list = j.is_object() ? j.find("placements") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        error = "Invalid game configuration";
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& id : *list) {
        // The cap counts accepted ids, not entries: 20 entries with 5 unusable ones yield 15 ids.
        if (ids.size() == kMaxPlacements) break;
        if (id.is_string() && !id.get<std::string>().empty() && id.get<std::string>().size() <= 200)
            ids.push_back(id.get<std::string>());
    }
    return ids;
}

void AdCreativeClient::LoadPlacements(const std::string& network, const std::string& game, PlacementsDone done) {
    if (!http_ || base_.empty()) {
        done(std::nullopt, "Network Error");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    http_->Get(base_ + "/ads/" + network + "/games/" + Escape(game) + ".json",
               [alive, done = std::move(done)](const HttpResponse& r) {
                   if (alive.expired()) return;
                   if (!r.finished()) {
                       done(std::nullopt, "Network Error: " + r.error);
                   } else if (r.statusCode != 200) {
                       done(std::nullopt, "Internal error: status " + std::to_string(r.statusCode));
                   } else {
                       std::string error;
                       auto ids = ReadPlacements(r.bodyText(), error);
                       done(std::move(ids), error);
                   }
               });
}

void AdCreativeClient::finish(uint64_t ticket, std::optional<Creative> creative, const std::string& error) {
    auto it = pending_.find(ticket);
    if (it == pending_.end()) return;
    // Moved out and erased before the call, so done can start or cancel loads without disturbing
    // its own entry, and a ticket cannot finish twice.
    Done done = std::move(it->second);
    pending_.erase(it);
    done(std::move(creative), error);
}

}  // namespace platform::sandbox
