// Scene.h: the single scene: root objects, the registry of live components, the per-frame
// phases, the routine scheduler, the tweens and the deferred destroys.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Services.h"

namespace platform {
class Clock;
}

namespace engine {

class TweenManager;
class Animator;
class TemplateCache;

class Scene {
public:
    // Services must hold the platform::Clock (MissingService otherwise): a scene's time,
    // routines and tweens all read it.
    explicit Scene(Services& services);
    ~Scene();

    // Layout files this scene has parsed (engine/Layout.h).
    TemplateCache& templates() { return *templates_; }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene of the running app. Class-level singletons and the message bus find their
    // scene here; the app (or a test) makes its scene current.
    static Scene* current();
    void makeCurrent();

    Services& services() { return services_; }

    // A new active object at the root, or as the last child of parent.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // The first active object with this name (or "A/B" path), searched depth-first over the
    // roots in order; nullptr when none.
    GameObject* Find(std::string_view nameOrPath) const;
    // The same, also among inactive objects.
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;

    // Live components of a class on active objects, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto* list : {&live_, &pendingLive_})
            for (Component* c : *list)
                if (c && !c->destroyed_)
                    if (auto* t = componentCast<T>(c); t && c->gameObject()->activeInHierarchy()) out.push_back(t);
        return out;
    }
    // The first of FindObjectsOfType, found without collecting the rest (drawing asks every frame).
    template <class T>
    T* FindObjectOfType() const {
        for (const auto* list : {&live_, &pendingLive_})
            for (Component* c : *list)
                if (c && !c->destroyed_)
                    if (auto* t = componentCast<T>(c); t && c->gameObject()->activeInHierarchy()) return t;
        return nullptr;
    }

    // Destroys at the end of the frame (OnDisable, then OnDestroy, children too).
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* obj);
    void DontDestroyOnLoad(GameObject* obj);

    // Instantiates the layout template at a resource path ("Prefabs/UIDailyItem") under
    // parent (nullptr: scene root). Throws LayoutError when the file is missing or bad.
    GameObject* Instantiate(const std::string& resourcePath, GameObject* parent = nullptr);
    // Replaces every object that does not survive scene loads by the layout at the path.
    void LoadScene(const std::string& resourcePath);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // The frame's phases, called by the app in this order.
    void StartPhase();    // Start for components that have not started
    void UpdatePhase();   // Update, by execution order
    void RoutinePhase();  // resumes routines
    void TweenPhase();    // tweens, then animation players
    void LatePhase();     // LateUpdate, by execution order
    void DestroyPhase();  // carries out deferred destroys
    void Frame();         // all of the above in order

    void ApplicationPause(bool paused);
    void ApplicationQuit();

    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    double time() const;
    double deltaTime() const;

    // Whether anything animates or waits.
    bool busy() const;
    // Whether the next frame must come at the frame rate: something animates, a routine
    // waits for a frame or a condition, or a frame was asked for. Routines that wait on time
    // alone do not count: secondsUntilWake includes the soonest of them.
    bool needsFrames() const;
    // Asks for the next frame: for what works frame by frame outside routines and tweens (a
    // loading bar, a dialog's state machine: asked every frame) and for changes whose effects
    // the next frame's updates carry on. Drawing still draws only what changed.
    void markDirty() { frameRequested_ = true; }
    // Something ran in this frame that a later Update may read (a tween stepped or completed,
    // a routine resumed, a message went out, a dialog or the UI-action queue moved, the
    // hierarchy changed): the loop runs at least one more frame before it may sleep. The
    // engine notes its own phases; the message bus and the dialog machines call this, so a
    // component that polls in Update never has to ask for frames.
    void noteActivity() { active_ = true; }
    // Something that must run at a time while nothing else happens (a due reminder) asks for
    // a frame then; the idle loop sleeps until input or the soonest such time (scene seconds).
    void WakeAt(double sceneTime);
    // Seconds from now to the soonest wake-up asked for or routine's wait on time; negative
    // when none is pending. Sleeps for a routine are cut to a fifth of a second: the clock
    // counts a longer frame as a quarter second, and the wait would come out longer.
    double secondsUntilWake();

    // Bookkeeping used by GameObject and Component.
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    // c was enabled: it starts in the next start phase if it has not yet (and is still on).
    void queueStart(Component* c);
    void registerAnimator(Animator* a);
    void unregisterAnimator(Animator* a);
    // The strips on screen that take their room out of the safe area (ui/Widgets.h).
    void addSafeAreaStrip(const Component* strip);
    void removeSafeAreaStrip(const Component* strip);
    const std::vector<const Component*>& safeAreaStrips() const { return safeAreaStrips_; }
    void addRoot(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> detachRoot(GameObject* obj);
    uint64_t nextComponentId() { return ++componentIds_; }
    // Changes with every change to which objects and components there are, their order and
    // the components' enabled flags (not with transforms, colours or an object switched on or
    // off, which the journal of looks hears of); never repeats a value, not even across
    // scenes, so a walk of the hierarchy kept with it is known to be current.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void noteHierarchyChange();
    // While suspended (a layout being built), new components wait for their Awake.
    bool lifecycleSuspended() const { return suspendLifecycle_ > 0; }
    void suspendLifecycle(bool on) { suspendLifecycle_ += on ? 1 : -1; }
    // Runs the Awake/OnEnable that were held back for a freshly built subtree.
    void activateBuilt(GameObject* obj);
    static constexpr double kFixedStep = 0.02;

    // Runs one lifecycle call of c. What escapes it is logged with the object and the
    // component, and the component is disabled so that the rest of the game goes on; false
    // then. `disable` is off for calls made while the component goes away anyway.
    template <class Fn>
    bool guarded(Component* c, const char* phase, Fn&& fn, bool disable = true) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            contain(c, phase, e.what(), disable);
        } catch (...) {
            contain(c, phase, "unknown exception", disable);
        }
        return false;
    }
    // "Parent/Child" path of an object and "path Namespace.Type" of a component, for logs.
    static std::string describe(const GameObject* obj);
    static std::string describe(const Component* c);

private:
    void contain(Component* c, const char* phase, const char* what, bool disable);
    void destroyNow(GameObject* obj);
    void runDestroyHooks(GameObject* obj);
    template <class Fn>
    void forLiveStarted(bool Component::*runs, Fn fn);

    Services& services_;
    platform::Clock& clock_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> live_;         // sorted by (execution order, creation id); nulls are removed lazily
    std::vector<Component*> ticking_;      // the part of live_ with an Update or LateUpdate
    std::vector<Component*> pendingLive_;  // created while live_ was being walked
    std::vector<Component*> startQueue_;   // enabled and not yet started
    std::vector<Component*> startDue_;     // those the running start phase goes through
    bool haveNulls_ = false;               // live_ or ticking_ holds a removed entry
    void mergePending();
    std::vector<Animator*> animators_;
    std::vector<const Component*> safeAreaStrips_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<TemplateCache> templates_;
    uint64_t componentIds_ = 0;
    uint64_t hierarchyVersion_ = 0;
    double fixedAccumulator_ = 0;
    int fixedTicksThisFrame_ = 0;
    bool iterating_ = false;
    int suspendLifecycle_ = 0;
    double wakeAt_ = -1;
    bool frameRequested_ = false;
    bool active_ = false;          // noted since the last frame ended
    bool frameWasActive_ = false;  // noted during the last frame
};

}  // namespace engine
