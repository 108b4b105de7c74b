// Scene.cpp: object registry, frame phases and deferred destruction.
#include "engine/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/Animator.h"
#include "engine/Layout.h"
#include "engine/Looks.h"
#include "engine/Tween.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace engine {
namespace {
// Owns the tree of game objects and drives it one frame at a time. Frame runs the phases in a
// fixed order: starts, updates, routines, tweens with animators, late updates, then the queued
// destroys. Components register into ordered lists; while iterating_ is set, additions wait in
// pendingLive_ and removals leave nulls, and mergePending tidies up both afterwards. Creating or
// destroying an object calls noteHierarchyChange, which makes drawing read everything again.
// Activity flags and wake times tell the caller whether and when another frame is needed.
Scene* gCurrent = nullptr;

// Tries the whole level before going deeper, so a shallow match wins over a deep one. For "A/B" it
// finds an A and then looks for B at any depth below it; if that fails, the search goes on with
// the next A. With activeOnly an inactive object hides its whole subtree.
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view path, bool activeOnly) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : list) {
        if (activeOnly && !o->activeSelf()) continue;
        if (o->name() == head) {
            if (slash == std::string_view::npos) return o.get();
            if (GameObject* g = findIn(o->children(), path.substr(slash + 1), activeOnly)) return g;
        }
    }
    // A bare name matches at any depth; a path starts at a root or any depth below.
    for (auto& o : list) {
        if (activeOnly && !o->activeSelf()) continue;
        if (GameObject* g = findIn(o->children(), path, activeOnly)) return g;
    }
    return nullptr;
}

std::atomic<uint64_t> gHierarchyVersions{0};  // shared by every scene: no value comes twice
}  // namespace

// The new version lets Frame see that the tree changed during its phases, and the journal tells
// the draw list that its set of objects may be out of date.
void Scene::noteHierarchyChange() {
    hierarchyVersion_ = ++gHierarchyVersions;
    LookJournal::here().noteEverything();
}

Scene::Scene(Services& services)
    : services_(services),
      clock_(services.get<platform::Clock>()),
      routines_(std::make_unique<RoutineScheduler>([this] { return time(); })),
      tweens_(std::make_unique<TweenManager>(*this)),
      templates_(std::make_unique<TemplateCache>()) {
    noteHierarchyChange();
}

Scene::~Scene() {
    // Cleared first, so the quit and destroy hooks below already see no current scene if this was
    // the one.
    if (gCurrent == this) gCurrent = nullptr;
    ApplicationQuit();
    // Destroy every object with its hooks, persistent ones too: the process is ending.
    while (!roots_.empty()) destroyNow(roots_.back().get());
}

Scene* Scene::current() { return gCurrent; }
void Scene::makeCurrent() { gCurrent = this; }

double Scene::time() const { return clock_.time(); }

double Scene::deltaTime() const { return clock_.deltaTime(); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    // Taken before the move, since obj is empty once the parent or the root list owns the object.
    GameObject* raw = obj.get();
    noteHierarchyChange();
    if (parent) {
        obj->parent_ = parent;
        // Copied from the parent so that an object made under an inactive parent is inactive in
        // the hierarchy from the beginning.
        obj->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return raw;
}

GameObject* Scene::Find(std::string_view path) const {
    GameObject* g = findIn(roots_, path, true);
    return g && g->activeInHierarchy() ? g : nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view path) const { return findIn(roots_, path, false); }

namespace {
// Creation ids break ties, so components of equal execution order run in the order they were
// created.
bool runsBefore(const Component* a, const Component* b) {
    int oa = a->executionOrder(), ob = b->executionOrder();
    return oa != ob ? oa < ob : a->creationId() < b->creationId();
}

// Keeps a list ordered by execution order; creation ids only grow, so append within a group.
void insertInOrder(std::vector<Component*>& list, Component* c) {
    // Searches from the back for the last component whose order is not greater and inserts right
    // after it. With orders -10, 0, 0, 5 a new 0 goes between the last 0 and the 5; when nothing
    // matches, base() is the front of the list.
    int order = c->executionOrder();
    auto pos =
        std::find_if(list.rbegin(), list.rend(), [order](Component* o) { return o && o->executionOrder() <= order; });
    list.insert(pos.base(), c);
}

// Removes c (or, while the list is being walked, leaves a null in its place); false when absent.
bool removeFrom(std::vector<Component*>& list, Component* c, bool walking) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it == list.end()) return false;
    if (walking)
        *it = nullptr;
    else
        list.erase(it);
    return true;
}
}  // namespace

void Scene::registerComponent(Component* c) {
    // Inserting during a walk would shift the entries under its index, so the component waits
    // until mergePending registers it.
    if (iterating_) {
        pendingLive_.push_back(c);
        return;
    }
    insertInOrder(live_, c);
    if (c->ticks()) insertInOrder(ticking_, c);
}

// Must run with iterating_ off: registerComponent would otherwise put each component straight back
// into pendingLive_.
void Scene::mergePending() {
    if (haveNulls_) {
        live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
        ticking_.erase(std::remove(ticking_.begin(), ticking_.end(), nullptr), ticking_.end());
        haveNulls_ = false;
    }
    if (pendingLive_.empty()) return;
    // Moved out first, so the loop does not walk the member list that registerComponent can append
    // to. Nulls in it are components removed while they were waiting.
    auto pending = std::move(pendingLive_);
    pendingLive_.clear();
    for (Component* c : pending)
        if (c) registerComponent(c);
}

void Scene::unregisterComponent(Component* c) {
    // StartPhase may be walking startDue_ by index right now, so the entries are nulled and not
    // erased.
    for (auto* queue : {&startQueue_, &startDue_})
        std::replace(queue->begin(), queue->end(), c, static_cast<Component*>(nullptr));
    auto pit = std::find(pendingLive_.begin(), pendingLive_.end(), c);
    if (pit != pendingLive_.end()) {
        *pit = nullptr;
        // A component still pending has not entered live_ or ticking_, so there is nothing more to
        // remove.
        return;
    }
    if (!removeFrom(live_, c, iterating_)) return;
    // Relies on ticks() answering as it did at registration; a different answer would leave the
    // pointer in ticking_.
    if (c->ticks()) removeFrom(ticking_, c, iterating_);
    haveNulls_ = haveNulls_ || iterating_;
}

void Scene::queueStart(Component* c) {
    // Only a component with a Start or a per-frame hook needs the phase. The same one may be
    // queued twice; StartPhase drops repeats.
    if (!c->started_ && (c->runsStart_ || c->ticks())) startQueue_.push_back(c);
}

void Scene::registerAnimator(Animator* a) { animators_.push_back(a); }
void Scene::unregisterAnimator(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    // The slot is nulled because TweenPhase walks the list by index; DestroyPhase erases the
    // nulls.
    if (it != animators_.end()) *it = nullptr;
}

// A strip coming or going moves every screen: the next frame lays them out again.
void Scene::addSafeAreaStrip(const Component* strip) {
    if (std::find(safeAreaStrips_.begin(), safeAreaStrips_.end(), strip) == safeAreaStrips_.end())
        safeAreaStrips_.push_back(strip);
    markDirty();
}
void Scene::removeSafeAreaStrip(const Component* strip) {
    std::erase(safeAreaStrips_, strip);
    markDirty();
}

void Scene::addRoot(std::unique_ptr<GameObject> obj) { roots_.push_back(std::move(obj)); }

// Hands ownership to the caller, or returns null when obj is not a root. Dropping the result
// destroys the object.
std::unique_ptr<GameObject> Scene::detachRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [obj](auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    auto self = std::move(*it);
    roots_.erase(it);
    return self;
}

void Scene::Destroy(GameObject* obj) {
    // The flag makes a second request for the same object do nothing. The object itself lives on
    // until DestroyPhase.
    if (!obj || obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    destroyQueue_.push_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    componentDestroyQueue_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), obj), destroyQueue_.end());
    destroyNow(obj);
}

void Scene::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // LoadScene looks only at the flag of each root, so a child has to become a root before the
    // flag can protect it.
    if (obj->parent_) obj->SetParent(nullptr);  // only roots survive loads
    obj->persistent_ = true;
}

// Children go before their parent, and the hooks run while the whole subtree still exists. Nothing
// is freed here; destroyNow does that afterwards.
void Scene::runDestroyHooks(GameObject* obj) {
    for (auto& ch : obj->children_) runDestroyHooks(ch.get());
    for (auto& c : obj->components_) {
        if (c->destroyed_) continue;
        Component* raw = c.get();
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            routines_->stopAll(raw);
            guarded(
                raw, "OnDisable", [raw] { raw->OnDisable(); }, false);
        }
        // Stopped a second time because OnDisable may have started new routines.
        routines_->stopAll(raw);
        c->destroyed_ = true;
        // Ended before OnDestroy runs, so a Ref to this component already reads as null inside
        // that hook.
        c->lifetime_.end();
        if (c->awoken_)
            guarded(
                raw, "OnDestroy", [raw] { raw->OnDestroy(); }, false);
    }
    // Comes after the hooks, so tweens they started on this object are ended as well.
    tweens_->killAll(obj);
    obj->lifetime_.end();
}

void Scene::destroyNow(GameObject* obj) {
    obj->pendingDestroy_ = true;
    runDestroyHooks(obj);
    // Remove any queued destroy of this subtree: it is gone now.
    auto inSubtree = [obj](GameObject* g) {
        for (GameObject* o = g; o; o = o->parent_)
            if (o == obj) return true;
        return false;
    };
    // Has to happen before the object is freed: inSubtree climbs the parent links, and a queued
    // pointer left behind would reach DestroyPhase after its target is gone.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), inSubtree), destroyQueue_.end());
    componentDestroyQueue_.erase(std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                                                [&](Component* c) { return inSubtree(c->gameObject()); }),
                                 componentDestroyQueue_.end());
    noteHierarchyChange();
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [obj](auto& p) { return p.get() == obj; });
        if (it != sib.end()) {
            // Ownership is moved out before the erase, so the object's destructor runs when hold
            // leaves scope, with the sibling list already in order.
            auto hold = std::move(*it);
            sib.erase(it);
        }
    } else {
        auto hold = detachRoot(obj);
    }
}

void Scene::DestroyPhase() {
    // Components go before objects. Each loop runs until its queue is empty, so destroys queued by
    // a hook are handled in the same phase, except a component queued during the object loop,
    // which waits for the next phase.
    while (!componentDestroyQueue_.empty()) {
        Component* c = componentDestroyQueue_.front();
        componentDestroyQueue_.erase(componentDestroyQueue_.begin());
        if (c->destroyed_) continue;
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            routines_->stopAll(c);
            guarded(
                c, "OnDisable", [c] { c->OnDisable(); }, false);
        }
        routines_->stopAll(c);
        c->destroyed_ = true;
        c->lifetime_.end();
        if (c->awoken_)
            guarded(
                c, "OnDestroy", [c] { c->OnDestroy(); }, false);
        GameObject* owner = c->gameObject();
        // Taken out of the scene's lists before the erase below frees it.
        unregisterComponent(c);
        auto& comps = owner->components_;
        auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
        if (it != comps.end()) comps.erase(it);
        noteHierarchyChange();
    }
    while (!destroyQueue_.empty()) {
        GameObject* obj = destroyQueue_.front();
        destroyQueue_.erase(destroyQueue_.begin());
        destroyNow(obj);
    }
    // A walk in progress still depends on its indices, so tidying is then left to the end of that
    // walk.
    if (!iterating_) mergePending();
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

GameObject* Scene::Instantiate(const std::string& resourcePath, GameObject* parent) {
    return LayoutLoader::InstantiateTemplate(*this, resourcePath, parent);
}

void Scene::LoadScene(const std::string& resourcePath) {
    // The roots to remove are gathered first, because destroyNow erases from roots_ and would
    // upset a loop over it.
    std::vector<GameObject*> doomed;
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (GameObject* g : doomed) destroyNow(g);
    LayoutLoader::LoadSceneFile(*this, resourcePath);
}

std::string Scene::describe(const GameObject* obj) {
    if (!obj) return "(no object)";
    std::string path = obj->name();
    // Climbs from the object to its root, putting each name in front: Title, then Panel/Title,
    // then Root/Panel/Title.
    for (const GameObject* p = obj->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::string Scene::describe(const Component* c) {
    return c ? describe(c->gameObject()) + " " + c->fullTypeName() : "(no component)";
}

void Scene::contain(Component* c, const char* phase, const char* what, bool disable) {
    platform::Log::error(describe(c) + ": " + phase + " failed: " + what +
                         (disable ? "; the component is disabled" : ""));
    // Reporting works for a null component too, but only one that is still enabled can be switched
    // off.
    if (!disable || !c || !c->enabled_) return;
    // Its OnDisable may fail the same way; the component is off either way.
    try {
        c->setEnabled(false);
    } catch (...) {
        // Clears the field directly when switching off fails, and announces the change here
        // because setEnabled may not have got that far.
        c->enabled_ = false;
        noteHierarchyChange();
    }
}

void Scene::activateBuilt(GameObject* obj) {
    // Nothing happens under an inactive parent, where the built object is not active in the
    // hierarchy.
    if (obj->activeInHierarchy()) obj->propagateActivation(true);
}

template <class Fn>
void Scene::forLiveStarted(bool Component::*runs, Fn fn) {
    // While this is set, additions wait and removals leave nulls, so index i keeps its meaning
    // whatever a hook does to the lists. The `runs` member picks which hook's flag a component
    // must have.
    iterating_ = true;
    size_t n = ticking_.size();  // components created during the phase wait for the next frame
    for (size_t i = 0; i < n && i < ticking_.size(); ++i) {
        Component* c = ticking_[i];
        if (!c || !(c->*runs) || !c->started_ || !c->isActiveAndEnabled()) continue;
        fn(c);
    }
    iterating_ = false;
    // A component created in Update can be in ticking_ by LatePhase, but it is still skipped there
    // because started_ is not set until a StartPhase.
    mergePending();
}

void Scene::StartPhase() {
    if (startQueue_.empty()) return;
    noteActivity();  // a Start sets up what the updates after it read
    // In execution order, as if every live component were asked. One enabled by another's
    // Start still starts in this phase when it existed before the phase and comes later in
    // that order; the others wait in the queue for the next phase.
    startDue_ = std::move(startQueue_);
    startQueue_.clear();
    std::sort(startDue_.begin(), startDue_.end(), [](Component* a, Component* b) {
        return b && (!a || runsBefore(a, b));  // nulls (removed meanwhile) first
    });
    // Sorting puts repeats side by side, so unique leaves one of each.
    startDue_.erase(std::unique(startDue_.begin(), startDue_.end()), startDue_.end());
    // The highest creation id so far; a component with a greater id was made during this phase and
    // has to wait for the next one.
    uint64_t newest = componentIds_;
    iterating_ = true;
    for (size_t i = 0; i < startDue_.size(); ++i) {
        Component* c = startDue_[i];
        // A component skipped here has left the queue without being started, so it needs another
        // queueStart to get its turn.
        if (!c || c->started_ || !c->isActiveAndEnabled() || !c->awoken_) continue;
        // Set before the call, so a Start that fails or queues its own component again does not
        // run twice. Components without a Start get it too, since forLiveStarted requires it.
        c->started_ = true;
        if (c->runsStart_) guarded(c, "Start", [c] { c->Start(); });
        for (Component*& q : startQueue_) {
            if (!q || q->creationId() > newest || !runsBefore(c, q)) continue;
            // Searches only behind the current index, so the order holds and the new entry is
            // still reached. If a component of order 0 enables an older one of order 10, that one
            // goes in after the remaining entries that run before it.
            auto at = std::upper_bound(startDue_.begin() + static_cast<std::ptrdiff_t>(i) + 1, startDue_.end(), q,
                                       [](Component* x, Component* y) { return y && runsBefore(x, y); });
            startDue_.insert(at, q);
            q = nullptr;
        }
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr), startQueue_.end());
    }
    startDue_.clear();
    iterating_ = false;
    mergePending();
}

void Scene::UpdatePhase() {
    forLiveStarted(&Component::runsUpdate_, [this](Component* c) { guarded(c, "Update", [c] { c->Update(); }); });
}

void Scene::RoutinePhase() {
    double dt = deltaTime();
    fixedAccumulator_ += dt;
    fixedTicksThisFrame_ = 0;
    // Turns frame time into whole fixed steps and carries the rest over. If kFixedStep were 0.02,
    // a frame of 0.05 would give two ticks and leave 0.01 for the next; the small tolerance lets a
    // step that rounding left just short still count.
    while (fixedAccumulator_ + 1e-9 >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        ++fixedTicksThisFrame_;
    }
    routines_->step(fixedTicksThisFrame_);
}

void Scene::TweenPhase() {
    // A tween that steps may be at its end and run its completion, which sets what the next
    // frame's updates poll; the frame after its last step must come even if nothing is left.
    if (tweens_->any()) noteActivity();
    tweens_->step(deltaTime(), clock_.frameCount());
    // The count is fixed here, so an animator registered during the loop first advances in the
    // next frame.
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->isActiveAndEnabled()) continue;
        // Asked before Advance, so the frame in which an animation reaches its end still counts as
        // active.
        if (a->normalizedTime() < 1.0f) noteActivity();
        guarded(a, "animation", [&] { a->Advance(deltaTime()); });
    }
}

void Scene::LatePhase() {
    forLiveStarted(&Component::runsLateUpdate_,
                   [this](Component* c) { guarded(c, "LateUpdate", [c] { c->LateUpdate(); }); });
}

void Scene::Frame() {
    // Cleared before the phases and not after them, or requests made while they run would be lost.
    frameRequested_ = false;  // asked for again by whatever still needs frames
    const uint64_t hierarchy = hierarchyVersion_;
    const uint64_t resumes = routines_->resumes();
    StartPhase();
    UpdatePhase();
    RoutinePhase();
    TweenPhase();
    LatePhase();
    // Runs last, so an object given to Destroy in an earlier phase can still be used until the
    // frame ends.
    DestroyPhase();
    // What the engine itself saw run; the bus, the dialogs and the stores add theirs through
    // noteActivity.
    if (hierarchyVersion_ != hierarchy || routines_->resumes() != resumes) noteActivity();
    // Notes made since the last frame ended (a click's handlers run before this frame's
    // phases) count for this frame; those made from here on count for the next.
    frameWasActive_ = active_;
    active_ = false;
}

void Scene::ApplicationPause(bool paused) {
    std::vector<Component*> snapshot(live_.begin(), live_.end());
    for (Component* c : snapshot)
        if (c && c->isActiveAndEnabled()) guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Scene::ApplicationQuit() {
    std::vector<Component*> snapshot(live_.begin(), live_.end());
    for (Component* c : snapshot)
        if (c && c->isActiveAndEnabled())
            guarded(
                c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }, false);
}

void Scene::WakeAt(double sceneTime) {
    // Keeps only the earliest time; a negative wakeAt_ means none. After WakeAt(12) and WakeAt(10)
    // only 10 is kept, so whoever wanted 12 has to ask again.
    if (wakeAt_ < 0 || sceneTime < wakeAt_) wakeAt_ = sceneTime;
}

// Returns -1 when no timed wake is pending. It is not a plain query: a wake time that has been
// reached is forgotten here, so the next call no longer reports it.
double Scene::secondsUntilWake() {
    constexpr double kLongestRoutineSleep = 0.2;
    double left = -1;
    if (wakeAt_ >= 0) {
        left = wakeAt_ - time();
        if (left <= 0) {
            wakeAt_ = -1;  // reached: the frame that just ran was the one asked for
            left = -1;
        }
    }
    double due = routines_->soonestTimedWait();
    if (due >= 0) {
        // An overdue routine gives 0, and a long wait is cut to 0.2 s. At time 9.5 with wakeAt_
        // 10.0 and a routine due at 9.8, the 0.5 and the 0.3 cut to 0.2 make the result 0.2.
        double routineLeft = std::clamp(due - time(), 0.0, kLongestRoutineSleep);
        if (left < 0 || routineLeft < left) left = routineLeft;
    }
    return left;
}

// Also true while a routine only waits on time, which needsFrames leaves out because
// secondsUntilWake covers it.
bool Scene::busy() const { return needsFrames() || routines_->anyWaiting(); }

bool Scene::needsFrames() const {
    // frameWasActive_ grants one more frame after an active one, so that what it changed can be
    // picked up; active_ covers notes made since that frame ended.
    if (frameRequested_ || frameWasActive_ || active_) return true;
    if (tweens_->any() || routines_->wantsEveryFrame()) return true;
    for (Animator* a : animators_)
        if (a && a->isActiveAndEnabled() && (a->normalizedTime() < 1.0f)) return true;
    return false;
}

}  // namespace engine
