// Services.h: the platform services a scene hands to its components, looked up by type.
// The app provides them at start-up; a missing one is a wiring mistake, not a runtime state.
#pragma once

#include <cassert>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Services {
public:
    template <class T>
    void provide(T* service) {
        map_[std::type_index(typeid(T))] = service;
    }
    // The service of type T, or nullptr when none was provided.
    template <class T>
    T* find() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The service of type T; asserts that the app provided one.
    template <class T>
    T& get() const {
        T* s = find<T>();
        assert(s && "service not provided: add it in the app's start-up (Services::provide)");
        return *s;
    }

private:
    std::unordered_map<std::type_index, void*> map_;
};

}  // namespace engine
