// Services.h: the platform services a scene hands to its components, looked up by type.
// Start-up provides them; a missing one is a wiring mistake, not a runtime state, so get()
// throws naming the type (in every build), and find() is for the truly optional ones.
#pragma once

#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/TypeName.h"

namespace engine {

class MissingService : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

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
        return it == map_.end() || !it->second ? nullptr : static_cast<T*>(it->second);
    }
    // The service of type T; throws MissingService naming T when start-up provided none.
    template <class T>
    T& get() const {
        T* s = find<T>();
        if (!s) throw MissingService("service not provided: " + dottedTypeName(typeid(T)));
        return *s;
    }
    template <class T>
    bool has() const {
        return find<T>() != nullptr;
    }

private:
    std::unordered_map<std::type_index, void*> map_;
};

}  // namespace engine
