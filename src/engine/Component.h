// Component.h: the base of all behaviour attached to scene objects, with the lifecycle hooks
// called in the usual engine order: Awake then OnEnable when the object first becomes active,
// Start once before the component's first Update, then Update / LateUpdate every frame it is
// active and enabled, OnDisable when it stops being so, OnDestroy when it goes away.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Scene;
class Services;
class LayoutReader;

// The engine classes that drawing, layout and the frame loop test for on every frame carry a
// bit each: a type test is then one AND instead of a dynamic_cast over the class hierarchy.
enum ComponentKind : uint32_t {
    kKindGraphic = 1u << 0,
    kKindImage = 1u << 1,
    kKindSpriteRenderer = 1u << 2,
    kKindRawImage = 1u << 3,
    kKindText = 1u << 4,
    kKindTextMesh = 1u << 5,
    kKindCanvas = 1u << 6,
    kKindCanvasGroup = 1u << 7,
    kKindCamera = 1u << 8,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Lifecycle hooks; all empty in the base.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Lower runs first within each per-frame phase; equal orders run in creation order.
    virtual int executionOrder() const { return 0; }

    // Reads this component's settings from a layout file (see Layout.h).
    virtual void Deserialize(LayoutReader& reader);

    GameObject* gameObject() const { return gameObject_; }
    Scene& scene() const;
    Services& services() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs at once up to its first wait and is
    // then resumed by the scheduler; it stops when this component is disabled or destroyed.
    // The handle is what stops it earlier; a caller that lets it run to its end or to its
    // owner's says so by discarding it with (void).
    [[nodiscard]] RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Namespace-qualified class name with "." separators ("VelmorSDK.AdSdk").
    std::string fullTypeName() const;
    // Class name without namespace ("AdSdk").
    std::string typeName() const;

    // Ends when the component is destroyed (its OnDestroy ran); Ref<T> watches it.
    const Lifetime& lifetime() const { return lifetime_; }

    // The ComponentKind bits of this object's class and its bases.
    uint32_t kinds() const { return kinds_; }

    // Which per-frame hooks class T declares, so the scene's phases skip the components that
    // have none (most of them: pictures, labels, cells). Set where the class is known
    // (AddComponent<T>, ComponentRegistry::add<T>); a component made elsewhere gets every phase.
    template <class T>
    void takeHooksOf() {
        runsStart_ = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
        runsUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        runsLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    }
    bool ticks() const { return runsUpdate_ || runsLateUpdate_; }
    // Grows with every component made: equal execution orders run in this order.
    uint64_t creationId() const { return id_; }

protected:
    void addKind(uint32_t kind) { kinds_ |= kind; }
    // For the watched fields of a component: its object, once attached.
    GameObject* const* objectSlot() const { return &gameObject_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool runsStart_ = true;
    bool runsUpdate_ = true;
    bool runsLateUpdate_ = true;
    uint32_t kinds_ = 0;
    uint64_t id_ = 0;
    Lifetime lifetime_;
};

// Whether T itself carries a kind bit (T::kKind with T::KindOf naming T): a class derived
// from a tagged one inherits both, and KindOf then names its base.
template <class T>
constexpr bool kHasOwnKind = requires {
    typename T::KindOf;
    requires std::is_same_v<typename T::KindOf, T>;
};

// c as a T, or nullptr: by the kind bits for the engine classes that have one, by
// dynamic_cast for every other class.
template <class T>
T* componentCast(Component* c) {
    if constexpr (kHasOwnKind<T>)
        return c && (c->kinds() & T::kKind) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
