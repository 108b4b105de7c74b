// ComponentRegistry.cpp: the name table.
#include "engine/ComponentRegistry.h"

#include "engine/Component.h"

namespace engine {

// Keeps factories in a map sorted by name: adding a name again replaces its factory, create calls
// the stored factory on each request, and names come out in sorted order.
void ComponentRegistry::add(const std::string& name, Factory factory) { table_[name] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    auto it = table_.find(name);
    return it == table_.end() ? nullptr : it->second();
}

bool ComponentRegistry::known(const std::string& name) const { return table_.count(name) > 0; }

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, factory] : table_) out.push_back(name);
    return out;
}

}  // namespace engine
