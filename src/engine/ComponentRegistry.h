// ComponentRegistry.h: component classes by the type name layout files use. Start-up fills one
// registry (each module has its register...Components function) and provides it as a service;
// the layout loader creates components through it.
//   reg.add<UIManage>("UIManage");
//   reg.add<VelmorSDK::AdSdk>("VelmorSDK.AdSdk");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    // Adds or replaces the class behind a name.
    void add(const std::string& name, Factory factory);
    template <class T>
    void add(const std::string& name) {
        add(name, [] {
            auto c = std::make_unique<T>();
            c->template takeHooksOf<T>();
            return std::unique_ptr<Component>(std::move(c));
        });
    }
    // nullptr for an unknown name.
    std::unique_ptr<Component> create(const std::string& name) const;
    bool known(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory> table_;
};

}  // namespace engine
