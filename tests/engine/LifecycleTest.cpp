// LifecycleTest.cpp: the order of component hooks, activity, finding and destroying, and what
// happens to a component whose hook fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "platform/Log.h"

namespace {

using enginetest::EngineFixture;

// The hook calls of all probes in the order they happened, each as "tag.Hook". It is global and
// outlives a test, so the fixture empties it before each one.
std::vector<std::string> gLog;

class Probe : public engine::Component {
public:
    // On an active object Awake and OnEnable run inside AddComponent. A tag passed here shows in
    // those two lines; one assigned to the returned pointer shows only in later ones, and the
    // first two read "p".
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { gLog.push_back(tag + ".Awake"); }
    void OnEnable() override { gLog.push_back(tag + ".OnEnable"); }
    void Start() override { gLog.push_back(tag + ".Start"); }
    void Update() override { gLog.push_back(tag + ".Update"); }
    void LateUpdate() override { gLog.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { gLog.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(tag + ".OnDestroy"); }
};

class Early : public Probe {
public:
    using Probe::Probe;
    // Lower numbers run first, and this one comes ahead of a Probe that keeps the default.
    int executionOrder() const override { return -100; }
};

// Adds a component to its own object in the middle of an Update pass, so the set of components
// grows while the scene is going through it. The flag limits this to one child.
class Spawner : public engine::Component {
public:
    void Update() override {
        if (spawned) return;
        spawned = true;
        gameObject()->AddComponent<Probe>("child");
    }
    bool spawned = false;
};

struct Lifecycle : ::testing::Test, EngineFixture {
    void SetUp() override { gLog.clear(); }
};

// The first check comes before any frame has run, so Awake and OnEnable must have been called by
// AddComponent itself. Over the two frames Start appears once, while Update and LateUpdate appear
// twice.
TEST_F(Lifecycle, AwakeAndEnableOnCreationStartBeforeFirstUpdate) {
    auto* obj = scene->CreateObject("A");
    obj->AddComponent<Probe>();
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    frames(2);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                              "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationBeforeAwake) {
    auto* obj = scene->CreateObject("A");
    // Switched off before the component is added; otherwise Awake would run at once.
    obj->SetActive(false);
    obj->AddComponent<Probe>();
    frames(1);
    EXPECT_TRUE(gLog.empty());
    obj->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    obj->SetActive(false);
    obj->SetActive(true);
    // The second activation repeats OnEnable but not Awake. Start is missing because no frame has
    // run since the object was first switched on.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

// An object is active in the hierarchy only when its own flag and those of its ancestors are on.
// Hooks follow that combined state, not the flag: with both off, switching the parent back on
// changes nothing for the child, and the log stays at one line.
TEST_F(Lifecycle, ParentActivityGovernsChildren) {
    auto* parent = scene->CreateObject("P");
    auto* child = scene->CreateObject("C", parent);
    child->AddComponent<Probe>();
    gLog.clear();
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnDisable"}));
    child->SetActive(false);  // own flag off while the parent is off: no second disable
    parent->SetActive(true);
    EXPECT_EQ(gLog.size(), 1u);
    child->SetActive(true);
    EXPECT_EQ(gLog.back(), "p.OnEnable");
}

TEST_F(Lifecycle, ExecutionOrderRunsEarlyComponentsFirst) {
    auto* a = scene->CreateObject("A");
    // Added first, so plain insertion order would give the opposite of the expected result.
    a->AddComponent<Probe>()->tag = "late";
    a->AddComponent<Early>()->tag = "early";
    frames(1);
    std::vector<std::string> updates;
    for (auto& s : gLog)
        if (s.find(".Update") != std::string::npos) updates.push_back(s);
    EXPECT_EQ(updates, (std::vector<std::string>{"early.Update", "late.Update"}));
}

// Awake and OnEnable run at once, inside the spawner's Update. The child then sits out the rest of
// that frame, LateUpdate included, and begins with Start in the next.
TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    scene->CreateObject("S")->AddComponent<Spawner>();
    frames(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    frames(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.Start", "child.Update",
                                              "child.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* obj = scene->CreateObject("A");
    auto* kid = scene->CreateObject("B", obj);
    kid->AddComponent<Probe>()->tag = "kid";
    frames(1);
    gLog.clear();
    // Only the parent is named, but its child goes with it. The child still gets a full Update and
    // LateUpdate in the coming frame before OnDisable and OnDestroy.
    scene->Destroy(obj);
    EXPECT_NE(scene->Find("A"), nullptr);  // still there until the frame ends
    frames(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"kid.Update", "kid.LateUpdate", "kid.OnDisable", "kid.OnDestroy"}));
    EXPECT_EQ(scene->FindIncludingInactive("A"), nullptr);
}

TEST_F(Lifecycle, FindSeesOnlyActiveObjectsAndPaths) {
    auto* ui = scene->CreateObject("UI");
    auto* panel = scene->CreateObject("Panel", ui);
    scene->CreateObject("Button", panel);
    EXPECT_EQ(scene->Find("Button"), panel->child(0));
    EXPECT_EQ(scene->Find("UI/Panel/Button"), panel->child(0));
    // Button's own flag stays on; it drops out of Find because its parent is off.
    panel->SetActive(false);
    EXPECT_EQ(scene->Find("Button"), nullptr);
    EXPECT_EQ(scene->FindIncludingInactive("Button"), panel->child(0));
}

TEST_F(Lifecycle, FindObjectsOfTypeSkipsInactiveObjects) {
    auto* a = scene->CreateObject("A");
    a->AddComponent<Probe>();
    auto* b = scene->CreateObject("B");
    b->AddComponent<Probe>();
    b->SetActive(false);
    EXPECT_EQ(scene->FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(scene->FindObjectOfType<Probe>()->gameObject(), a);
}

// Start comes in execution order, as if every live component were asked in turn: one that an
// earlier Start switches on starts in the same phase when it comes later in that order, and
// waits for the next frame when it comes earlier; one destroyed by an earlier Start never starts.
class Starter : public Probe {
public:
    using Probe::Probe;
    // Set by the test after the component is added, which is early enough because Start waits for
    // the next frame.
    std::function<void()> onStart;
    // Logs its own line first, so whatever onStart sets off appears after it.
    void Start() override {
        Probe::Start();
        if (onStart) onStart();
    }
};
class VeryEarly : public Probe {
public:
    using Probe::Probe;
    int executionOrder() const override { return -200; }
};

// In the first frame the order is early (-100), then starter, whose Start switches on two objects
// and destroys a third. "later" still lies ahead and starts in the same phase. "earlier" (-200)
// has had its turn, so it gets neither Start nor Update until the next frame, where it comes
// first. "doomed" is gone before its turn.
TEST_F(Lifecycle, StartFollowsExecutionOrderAlsoForWhatAStartSwitchesOn) {
    auto* first = scene->CreateObject("First");
    auto* later = scene->CreateObject("Later");
    auto* earlier = scene->CreateObject("Earlier");
    auto* doomed = scene->CreateObject("Doomed");
    later->SetActive(false);
    earlier->SetActive(false);
    first->AddComponent<Early>("early");  // order -100: starts before the starter
    auto* starter = first->AddComponent<Starter>("starter");
    later->AddComponent<Probe>("later");
    earlier->AddComponent<VeryEarly>("earlier");
    doomed->AddComponent<Probe>("doomed");
    // Capturing by reference is fine because the callback runs inside frames(1), while these
    // locals are still alive.
    starter->onStart = [&] {
        later->SetActive(true);
        earlier->SetActive(true);
        scene->DestroyImmediate(doomed);
    };
    frames(1);
    std::vector<std::string> starts;
    for (auto& line : gLog)
        if (line.find(".Start") != std::string::npos || line.find(".Update") != std::string::npos)
            starts.push_back(line);
    EXPECT_EQ(starts, (std::vector<std::string>{"early.Start", "starter.Start", "later.Start", "early.Update",
                                                "starter.Update", "later.Update"}));
    gLog.clear();
    frames(1);
    EXPECT_EQ(gLog.front(), "earlier.Start");
}

// Moving an object changes the activity of everything below it, so the probe sits on a leaf one
// level under the object that is moved. It starts under an inactive parent and has therefore not
// been woken.
TEST_F(Lifecycle, ActivityFollowsMovesBetweenActiveAndInactiveParents) {
    auto* on = scene->CreateObject("On");
    auto* off = scene->CreateObject("Off");
    off->SetActive(false);
    auto* mover = scene->CreateObject("Mover", off);
    auto* leaf = scene->CreateObject("Leaf", mover);
    leaf->AddComponent<Probe>("leaf");
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(gLog.empty());
    using Hooks = std::vector<std::string>;
    struct Move {
        engine::GameObject* to;  // nullptr: the scene root
        bool active;
        Hooks hooks;
    };
    // The rows run in order, each starting from where the last one left the mover. Awake belongs
    // to the first activation only, and the final move, from the active root to an active parent,
    // must call no hook at all.
    const Move moves[] = {
        {on, true, {"leaf.Awake", "leaf.OnEnable"}},
        {off, false, {"leaf.OnDisable"}},
        {nullptr, true, {"leaf.OnEnable"}},
        {on, true, {}},
    };
    for (const Move& m : moves) {
        gLog.clear();
        mover->SetParent(m.to);
        EXPECT_EQ(mover->activeInHierarchy(), m.active);
        EXPECT_EQ(leaf->activeInHierarchy(), m.active);
        EXPECT_EQ(leaf->GetComponent<Probe>()->isActiveAndEnabled(), m.active);
        EXPECT_EQ(gLog, m.hooks);
    }
    gLog.clear();
    // After the last row the mover hangs under On, so this reaches the leaf two levels down.
    on->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(gLog, (Hooks{"leaf.OnDisable"}));
}

// Only classes that declare an Update or LateUpdate are called every frame; one that inherits
// them from its base is, whether it was added in code or made by name from a layout.
class Inherits : public Probe {};

TEST_F(Lifecycle, InheritedPerFrameHooksRunAlsoForComponentsMadeByName) {
    components.add<Inherits>("Inherits");
    // The registry makes the component from its name, as for a layout, without the static type
    // that AddComponent<T> has at the call. The per-frame hooks must be found on this route as
    // well.
    auto* byName = scene->CreateObject("ByName")->AddComponentPtr(components.create("Inherits"));
    static_cast<Inherits*>(byName)->tag = "byname";
    scene->CreateObject("InCode")->AddComponent<Inherits>()->tag = "incode";
    frames(1);
    // Checks presence only; the order between the two objects is left open.
    for (const char* line : {"byname.Update", "byname.LateUpdate", "incode.Update", "incode.LateUpdate"})
        EXPECT_NE(std::find(gLog.begin(), gLog.end(), line), gLog.end()) << line;
}

// Engine widgets are told apart by kind bits; a game's class derived from one is that widget
// too, and a plain widget is not the derived class.
class BadgeImage : public engine::Image {};

// The plain image is added first, so asking for BadgeImage must pass over it and not settle for
// the first Image. Asking for Image gives both in the order they were added, and Graphic also
// takes in the text, making three.
TEST_F(Lifecycle, TypeLookupsSeeDerivedWidgetsAsTheirBasesOnly) {
    auto* obj = scene->CreateObject("O");
    auto* plain = obj->AddComponent<engine::Image>();
    auto* badge = obj->AddComponent<BadgeImage>();
    auto* text = obj->AddComponent<engine::Text>();
    EXPECT_EQ(obj->GetComponent<BadgeImage>(), badge);
    EXPECT_EQ(obj->GetComponents<engine::Image>(), (std::vector<engine::Image*>{plain, badge}));
    EXPECT_EQ(obj->GetComponents<engine::Graphic>().size(), 3u);
    EXPECT_EQ(obj->GetComponent<engine::RawImage>(), nullptr);
    EXPECT_EQ(obj->GetComponent<engine::Text>(), text);
    EXPECT_EQ(scene->FindObjectsOfType<BadgeImage>(), (std::vector<BadgeImage*>{badge}));
}

TEST_F(Lifecycle, PersistentObjectsSurviveSceneLoads) {
    auto dir = std::filesystem::temp_directory_path() / ("nonogram-engine-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "next.json") << R"({"objects": [{"name": "Fresh"}]})";
    platform::FileResources local(dir);
    services.provide<platform::Resources>(&local);

    auto* keep = scene->CreateObject("Keep");
    keep->AddComponent<Probe>()->tag = "keep";
    scene->DontDestroyOnLoad(keep);
    scene->CreateObject("Gone")->AddComponent<Probe>()->tag = "gone";
    // Drops the Awake and OnEnable lines, so what remains comes from the scene load alone.
    gLog.clear();
    scene->LoadScene("scenes/next");
    EXPECT_NE(scene->Find("Keep"), nullptr);
    EXPECT_NE(scene->Find("Fresh"), nullptr);
    EXPECT_EQ(scene->Find("Gone"), nullptr);
    // The exact match also shows that the kept object is neither disabled nor woken again by the
    // load.
    EXPECT_EQ(gLog, (std::vector<std::string>{"gone.OnDisable", "gone.OnDestroy"}));
    // local ends with this function, but the services still point at it until this call.
    services.provide<platform::Resources>(&resources);
}

}  // namespace

namespace {

// Throws from one hook; the frame must go on without it.
class Faulty : public engine::Component {
public:
    // Which place is to fail: a hook's name, or "routine" or "tween". While empty nothing fails,
    // so it can be set once the component has been added.
    std::string where;
    // For a failing hook this counts the throws. For "routine" and "tween" it counts updates, and
    // its first value makes sure that only one is started.
    int calls = 0;
    void Start() override { fail("Start"); }
    void Update() override {
        fail("Update");
        if (where == "routine" && calls++ == 0) (void)StartCoroutine(failLater());
        if (where == "tween" && calls++ == 0)
            engine::tween::ScaleTo(gameObject(), {2, 2, 2}, 0.05f).OnComplete([] {
                throw std::runtime_error("broken template");
            });
    }
    void LateUpdate() override { fail("LateUpdate"); }
    // The wait moves the throw out of the Update that started the routine and into the point where
    // a later frame resumes it.
    engine::Routine failLater() {
        co_await engine::NextFrame{};
        throw std::runtime_error("broken template");
    }
    void fail(const char* hook) {
        if (where != hook) return;
        // Counted before the throw, since nothing after it would run.
        ++calls;
        throw std::runtime_error("broken template");
    }
};

// A healthy neighbour: its count falls short if a fault elsewhere cuts a frame off.
class Counter : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class FrameFailure : public ::testing::TestWithParam<std::string>, public EngineFixture {};

// Runs once for each place of failure. Ten frames must pass without an exception escaping, with
// the healthy component updated in all ten and the fault logged under the broken object's name.
TEST_P(FrameFailure, IsLoggedWithObjectAndComponentAndTheFrameGoesOn) {
    // The recent log lines are shared by the whole process, so those of an earlier case could
    // match the search below.
    platform::Log::clearRecent();
    auto* faulty = scene->CreateObject("Broken")->AddComponent<Faulty>();
    faulty->where = GetParam();
    auto* counter = scene->CreateObject("Healthy")->AddComponent<Counter>();
    ASSERT_NO_THROW(frames(10));
    EXPECT_EQ(counter->updates, 10);
    bool named = false;
    // A single line has to hold both the object's name and the message; finding them in separate
    // lines does not count.
    for (auto& line : platform::Log::recent())
        named =
            named || (line.find("Broken") != std::string::npos && line.find("broken template") != std::string::npos);
    EXPECT_TRUE(named);
    // A hook that throws costs the component its place in later frames, so ten frames give just
    // one call. The other two cases are left out because there calls goes up with each Update.
    if (GetParam() == "Start" || GetParam() == "Update" || GetParam() == "LateUpdate") {
        EXPECT_EQ(faulty->calls, 1) << "the failing component is disabled";
        EXPECT_FALSE(faulty->enabled());
        EXPECT_NE(platform::Log::recent().back().find("Faulty"), std::string::npos) << platform::Log::recent().back();
    }
}

// The parameter doubles as the test's name, which works because each value is made up of letters
// only.
INSTANTIATE_TEST_SUITE_P(Engine, FrameFailure, ::testing::Values("Start", "Update", "LateUpdate", "routine", "tween"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

struct Refs : ::testing::Test, EngineFixture {};

// Three ways for a target to go: its component alone, its object, or an ancestor. The raw pointers
// would dangle afterwards, whereas a Ref must read as null.
TEST_F(Refs, ReadAsNullOnceTheirTargetIsDestroyed) {
    struct Case {
        const char* how;
        std::function<void(engine::Scene&, engine::GameObject*, Probe*)> destroy;
        // Destroy takes effect at the end of a frame, so those cases need one; DestroyImmediate
        // needs none, and frames(0) does nothing.
        int frames;
    };
    const Case cases[] = {
        {"component", [](engine::Scene& s, engine::GameObject*, Probe* p) { s.Destroy(p); }, 1},
        {"object", [](engine::Scene& s, engine::GameObject* o, Probe*) { s.Destroy(o); }, 1},
        {"parent", [](engine::Scene& s, engine::GameObject* o, Probe*) { s.DestroyImmediate(o->parent()); }, 0},
    };
    for (const Case& c : cases) {
        auto* parent = scene->CreateObject("Parent");
        auto* obj = scene->CreateObject("Child", parent);
        auto* probe = obj->AddComponent<Probe>();
        engine::Ref<Probe> probeRef = probe;
        engine::Ref<engine::GameObject> objRef = obj;
        EXPECT_EQ(probeRef.get(), probe);
        c.destroy(*scene, obj, probe);
        frames(c.frames);
        EXPECT_EQ(probeRef.get(), nullptr) << c.how;
        // Destroying just the component leaves its object alive, so the object's reference must
        // still lead to it.
        if (std::string(c.how) != "component")
            EXPECT_EQ(objRef.get(), nullptr) << c.how;
        else
            EXPECT_EQ(objRef.get(), obj);
        // Clears the parent that the first two cases leave behind, so the next round does not find
        // two of that name. After the third it is already gone and the lookup gives null.
        scene->DestroyImmediate(scene->FindIncludingInactive("Parent"));
    }
}

}  // namespace
