// ComponentRegistry.cpp: the name table.
#include "engine/ComponentRegistry.h"

#include "engine/Component.h"

namespace engine {

std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::table() {
    static std::map<std::string, Factory> t;
    return t;
}

bool ComponentRegistry::add(const std::string& name, Factory factory) {
    table()[name] = std::move(factory);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second();
}

bool ComponentRegistry::known(const std::string& name) { return table().count(name) > 0; }

}  // namespace engine
