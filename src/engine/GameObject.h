// GameObject.h: a scene object: name, own active flag, parent and ordered children, a
// transform (local position, scale and z rotation) and, for UI objects, a rectangle
// (anchors, pivot, size delta), holding components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Looks.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Scene;

// The rectangle of a UI object relative to its parent's rectangle, as in common engines:
// the anchors pick a box inside the parent, the size delta grows it, the pivot is the point
// that the local position places relative to the anchors' reference point.
struct RectData {
    explicit RectData(GameObject* const* owner) : anchorMin(owner, {0.5f, 0.5f}), anchorMax(owner, {0.5f, 0.5f}),
        pivot(owner, {0.5f, 0.5f}), sizeDelta(owner, {100, 100}) {}
    Watched<Vec2> anchorMin;
    Watched<Vec2> anchorMax;
    Watched<Vec2> pivot;
    Watched<Vec2> sizeDelta;
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Scene& scene() const { return *scene_; }

    // Own flag, regardless of the parents.
    bool activeSelf() const { return activeSelf_; }
    // Own flag and every parent's (kept up to date by SetActive and SetParent: asked for every
    // component on every frame).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    GameObject* parent() const { return parent_; }
    // Moves this object under another (or to the scene root with nullptr), at the end of its
    // children. The local transform is kept.
    void SetParent(GameObject* newParent);
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // A descendant by name or "A/B" path, active or not; nullptr when none.
    GameObject* FindChild(std::string_view nameOrPath) const;

    // Transform.
private:
    GameObject* const self_ = this;  // where the watched fields find their object

public:
    Watched<Vec3> localPosition{&self_, {0, 0, 0}};
    Watched<Vec3> localScale{&self_, {1, 1, 1}};
    Watched<float> localRotationZ{&self_, 0};  // degrees, counter-clockwise; applies to this object's drawing
    Vec3 position() const;     // world position
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;

    // UI rectangle; meaningful for objects under a canvas.
    RectData rect{&self_};
    bool isUi() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->template takeHooksOf<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* AddComponentPtr(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks this root object (or the root above it) to survive scene loads.
    bool persistent() const;
    bool pendingDestroy() const { return pendingDestroy_; }

    // "name (GameObject)", the object's text form in log lines.
    std::string toString() const;

    // Ends when the object is destroyed (its destroy hooks ran); Ref<GameObject> watches it.
    const Lifetime& lifetime() const { return lifetime_; }

private:
    friend class Scene;
    friend class LookJournal;
    Component* attach(std::unique_ptr<Component> c);
    // Runs Awake/OnEnable or OnDisable for this subtree after its activity changed.
    void propagateActivation(bool nowActive);
    // Recomputes activeInHierarchy_ for this subtree after an own flag or a parent changed.
    void refreshActiveInHierarchy();
    // OnEnable for c, after which it may start.
    void enable(Component* c);

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
    uint64_t lookNotedIn_ = 0;  // the journal's take this object was last noted in
};

}  // namespace engine
