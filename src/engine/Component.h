// Component.h: the base of all behaviour attached to scene objects, with the lifecycle hooks
// called in the usual engine order: Awake then OnEnable when the object first becomes active,
// Start once before the component's first Update, then Update / LateUpdate every frame it is
// active and enabled, OnDisable when it stops being so, OnDestroy when it goes away.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Scene;
class Services;
class LayoutReader;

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
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Namespace-qualified class name with "." separators ("VelmorSDK.AdSdk").
    std::string fullTypeName() const;
    // Class name without namespace ("AdSdk").
    std::string typeName() const;

    // Ends when the component is destroyed (its OnDestroy ran); Ref<T> watches it.
    const Lifetime& lifetime() const { return lifetime_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    uint64_t id_ = 0;
    Lifetime lifetime_;
};

}  // namespace engine
