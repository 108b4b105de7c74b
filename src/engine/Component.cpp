// Component.cpp: enabling, routines and type names.
#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/TypeName.h"

namespace engine {

// A layout without an "enabled" key leaves the flag as it was. The flag is set directly, so no
// OnEnable or OnDisable runs from here.
void Component::Deserialize(LayoutReader& reader) {
    if (!reader.has("enabled")) return;
    enabled_ = reader.getBool("enabled", true);
    if (gameObject_) scene().noteHierarchyChange();
}

Scene& Component::scene() const { return gameObject_->scene(); }
Services& Component::services() const { return gameObject_->scene().services(); }

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The draw list's walk leaves out disabled graphics, so a flip must be noted even when the
    // hooks below are skipped.
    if (gameObject_) scene().noteHierarchyChange();
    if (!gameObject_ || destroyed_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    // enableCalled_ pairs the hooks: it changes before the hook runs, so a nested setEnabled call
    // inside OnEnable sees the current state and can still reach OnDisable.
    if (on && !enableCalled_) {
        enableCalled_ = true;
        scene().queueStart(this);
        OnEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        StopAllCoroutines();
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) return 0;  // an inactive owner could never stop it
    return scene().routines().start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (gameObject_) scene().routines().stop(handle);
}

void Component::StopAllCoroutines() {
    if (gameObject_) scene().routines().stopAll(this);
}

// typeid on a polymorphic object gives its dynamic class, so a call through a Component pointer
// names the derived type.
std::string Component::fullTypeName() const { return dottedTypeName(typeid(*this)); }

std::string Component::typeName() const {
    std::string full = fullTypeName();
    auto dot = full.find_last_of('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace engine

namespace engine {

std::string dottedTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; if it fails, the
    // raw type.name() is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && name ? name.get() : type.name();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "::") == 0) {
            out += '.';
            // Skips the second colon: "a::B" becomes "a.B".
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace engine
