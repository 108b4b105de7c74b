// GameObject.cpp: hierarchy, activity and the lifecycle calls it triggers.
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"

namespace engine {

// Owns a tree of objects and their components and turns changes of activity into component hooks.
// Switching an object or moving it under another parent first refreshes the cached activity flags
// of its subtree, then runs Awake, OnEnable or OnDisable where the result flipped; attaching a
// component runs its hooks straight away if the object is active. Flags on each component keep
// Awake to one call and pair OnEnable with OnDisable. World position and scale are not cached but
// computed up the parent chain on request.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then our components; hooks have already run (Scene::destroyNow).
    children_.clear();
    // Unregistered while the component still exists, since the clear below frees it.
    for (auto& c : components_) scene_->unregisterComponent(c.get());
    components_.clear();
}

void GameObject::refreshActiveInHierarchy() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // nothing below depends on anything else that changed
    activeInHierarchy_ = now;
    for (auto& ch : children_) ch->refreshActiveInHierarchy();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = on;
    // Drawing keeps inactive objects in its walk: a switch changes only how this subtree
    // looks, and the parent's, whose layout on a canvas now holds it or not.
    LookJournal& looks = LookJournal::here();
    looks.note(this);
    if (parent_) looks.note(parent_);
    refreshActiveInHierarchy();
    // Under an inactive parent the subtree was inactive before and stays so, hence no hook is due.
    if (parentActive && !pendingDestroy_) propagateActivation(on);
}

void GameObject::enable(Component* c) {
    // Set before the hook runs, so that an OnEnable which switches its own object off still gets
    // its OnDisable.
    c->enableCalled_ = true;
    scene_->queueStart(c);
    c->OnEnable();
}

void GameObject::propagateActivation(bool nowActive) {
    // Iterate over copies: hooks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // A hook of an earlier component may have destroyed this one after the copy was made.
        if (c->destroyed_) continue;
        if (nowActive) {
            if (!scene_->lifecycleSuspended()) {
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                // Awake may have switched the object off or already led to enabling, so the state
                // is read again here.
                if (c->enabled_ && !c->enableCalled_ && activeInHierarchy()) enable(c);
            }
        } else if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->StopAllCoroutines();
            c->OnDisable();
        }
    }
    std::vector<GameObject*> kids;
    for (auto& ch : children_) kids.push_back(ch.get());
    for (GameObject* ch : kids)
        if (ch->activeSelf_) ch->propagateActivation(nowActive);  // a hidden child's activity did not change
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->id_ = scene_->nextComponentId();
    components_.push_back(std::move(c));
    scene_->noteHierarchyChange();
    scene_->registerComponent(raw);
    // On an inactive object the component stays asleep until propagateActivation wakes it.
    if (activeInHierarchy() && !pendingDestroy_ && !scene_->lifecycleSuspended()) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy() && !raw->enableCalled_) enable(raw);
    }
    return raw;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) {
        if (newParent) SetAsLastSibling();
        return;
    }
    for (GameObject* p = newParent; p; p = p->parent_)
        assert(p != this && "SetParent: an object cannot become its own descendant");
    bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
        // Ownership is held here between the two lists; erasing the entry without taking it would
        // delete this object.
        self = std::move(*it);
        sib.erase(it);
    } else {
        self = scene_->detachRoot(this);
    }
    parent_ = newParent;
    scene_->noteHierarchyChange();
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->addRoot(std::move(self));
    // Needs the new parent_ in place, and must precede propagateActivation, which reads the
    // refreshed flag.
    refreshActiveInHierarchy();
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && !pendingDestroy_) {
        // Only the inherited part changed; run the hooks as if our own flag had flipped.
        propagateActivation(nowActive);
    }
}

int GameObject::siblingIndex() const {
    const auto& sib = parent_ ? parent_->children_ : scene_->roots();
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    auto self = std::move(*it);
    sib.erase(it);
    // The index counts positions after removal: of 4 children 3 remain, so a request for 4 becomes
    // 3, the end. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
    scene_->noteHierarchyChange();
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

GameObject* GameObject::FindChild(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name_ == head) {
            if (slash == std::string_view::npos) return ch.get();
            // On failure the loop goes on, so a later sibling of the same name can still match the
            // rest of the path.
            if (GameObject* g = ch->FindChild(path.substr(slash + 1))) return g;
        }
    }
    // A plain name is sought among direct children before going deeper. The last part of a path
    // gets the same search, so "A/B" also finds a B further down inside A.
    if (slash == std::string_view::npos) {
        for (auto& ch : children_)
            if (GameObject* g = ch->FindChild(path)) return g;
    }
    return nullptr;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition;
    // A parent at x 10 with scale 2 puts a local x of 3 at 16. Rotation plays no part.
    return parent_->position() + localPosition.get().scaled(parent_->lossyScale());
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Vec3 ps = parent_->lossyScale();
    Vec3 rel = world - parent_->position();
    // Inverse of position(): world x 16 gives (16 - 10) / 2 = 3. An axis with zero scale gets 0
    // instead of a division by zero.
    localPosition = {ps.x != 0 ? rel.x / ps.x : 0, ps.y != 0 ? rel.y / ps.y : 0, ps.z != 0 ? rel.z / ps.z : 0};
}

Vec3 GameObject::lossyScale() const { return parent_ ? parent_->lossyScale().scaled(localScale) : localScale; }

bool GameObject::isUi() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->GetComponent<Canvas>()) return true;
    return false;
}

bool GameObject::persistent() const {
    // Only the root's flag counts, so the answer can change when an object moves to another tree.
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

std::string GameObject::toString() const { return name_ + " (GameObject)"; }

}  // namespace engine
