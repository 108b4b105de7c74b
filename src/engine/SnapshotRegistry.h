// SnapshotRegistry.h: the members of the JSON state snapshot (--dump, the script's `dump`).
// Each subsystem adds the members it owns; names stay stable because outside checks read them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SnapshotRegistry {
public:
    using Member = std::function<nlohmann::json()>;
    // Adds or replaces a member.
    void add(const std::string& name, Member fn);
    void remove(const std::string& name);
    // Every member, in the order first added.
    nlohmann::json Build() const;

private:
    std::vector<std::pair<std::string, Member>> members_;
};

}  // namespace engine
