// UIActionRefs.h: binding object names inside nested layout settings (lists of records),
// which LayoutReader's reference helpers reach only at the top level of a component.
//
// A name (or "A/B" path) is looked up first in the tree the component's object belongs to,
// then in the whole scene, inactive objects included, once the layout is built; a name that
// finds nothing, or an object without the wanted component, fails the layout.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"

namespace uiactionrefs {

inline engine::GameObject* findNamed(engine::GameObject& self, const std::string& name) {
    engine::GameObject* root = &self;
    while (root->parent()) root = root->parent();
    if (root->name() == name) return root;
    if (engine::GameObject* o = root->FindChild(name)) return o;
    return self.scene().FindIncludingInactive(name);
}

// Text of an optional name entry; "" when absent or null.
inline std::string nameAt(engine::LayoutReader& reader, const nlohmann::json& record, const char* key) {
    if (!record.contains(key) || record[key].is_null()) return "";
    if (!record[key].is_string()) reader.fail(std::string("'") + key + "' must be an object name");
    return record[key].get<std::string>();
}

inline std::vector<std::string> namesAt(engine::LayoutReader& reader, const nlohmann::json& record, const char* key) {
    std::vector<std::string> out;
    if (!record.contains(key)) return out;
    if (!record[key].is_array()) reader.fail(std::string("'") + key + "' must be a list of object names");
    for (auto& v : record[key]) {
        if (!v.is_string()) reader.fail(std::string("'") + key + "' must be a list of object names");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// Binds `out` (a pointer or a Ref) to the named object after the build; `out` must keep its
// address until then.
template <class Out>
void bindObject(engine::LayoutReader& reader, engine::GameObject& self, const std::string& name, Out& out) {
    if (name.empty()) return;
    reader.later([&self, &out, name, where = reader.where()] {
        out = findNamed(self, name);
        if (!static_cast<engine::GameObject*>(out))
            throw engine::LayoutError(where + ": no object named '" + name + "'");
    });
}

template <class T>
void bindComponent(engine::LayoutReader& reader, engine::GameObject& self, const std::string& name,
                   engine::Ref<T>& out) {
    if (name.empty()) return;
    reader.later([&self, &out, name, where = reader.where()] {
        engine::GameObject* o = findNamed(self, name);
        if (!o) throw engine::LayoutError(where + ": no object named '" + name + "'");
        T* found = o->GetComponent<T>();
        if (!found) throw engine::LayoutError(where + ": object '" + name + "' has no component of the wanted type");
        out = found;
    });
}

}  // namespace uiactionrefs
