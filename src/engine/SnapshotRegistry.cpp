// SnapshotRegistry.cpp: building the snapshot.
#include "engine/SnapshotRegistry.h"

#include <algorithm>

namespace engine {

// Holds named functions and calls them when a JSON snapshot is built, so the values are those of
// that moment. Adding a known name swaps its function without moving the entry.
void SnapshotRegistry::add(const std::string& name, Member fn) {
    for (auto& m : members_)
        if (m.first == name) {
            m.second = std::move(fn);
            return;
        }
    members_.emplace_back(name, std::move(fn));
}

void SnapshotRegistry::remove(const std::string& name) {
    members_.erase(std::remove_if(members_.begin(), members_.end(), [&](auto& m) { return m.first == name; }),
                   members_.end());
}

nlohmann::json SnapshotRegistry::Build() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, fn] : members_) {
        try {
            out[name] = fn ? fn() : nlohmann::json();
        } catch (const std::exception& e) {
            // The error text stands in as the member's value, so one std::exception does not cost
            // the other members.
            out[name] = std::string("snapshot member failed: ") + e.what();
        }
    }
    return out;
}

}  // namespace engine
