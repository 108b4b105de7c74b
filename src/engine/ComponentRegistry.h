// ComponentRegistry.h: component classes by the type name layout files use.
// Register a class in its .cpp with NONOGRAM_REGISTER_COMPONENT(UIManage); namespaced
// classes give their name: NONOGRAM_REGISTER_COMPONENT_AS(VelmorSDK::AdSdk, "VelmorSDK.AdSdk").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static bool add(const std::string& name, Factory factory);
    // nullptr for an unknown name.
    static std::unique_ptr<Component> create(const std::string& name);
    static bool known(const std::string& name);

private:
    static std::map<std::string, Factory>& table();
};

}  // namespace engine

#define NONOGRAM_REGISTRY_CAT2(a, b) a##b
#define NONOGRAM_REGISTRY_CAT(a, b) NONOGRAM_REGISTRY_CAT2(a, b)
#define NONOGRAM_REGISTER_COMPONENT_AS(Type, Name)                                                    \
    namespace {                                                                                        \
    [[maybe_unused]] const bool NONOGRAM_REGISTRY_CAT(registered_, __LINE__) =                        \
        ::engine::ComponentRegistry::add(Name, [] { return std::unique_ptr<::engine::Component>(new Type()); }); \
    }
#define NONOGRAM_REGISTER_COMPONENT(Type) NONOGRAM_REGISTER_COMPONENT_AS(Type, #Type)
