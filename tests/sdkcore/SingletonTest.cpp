// SingletonTest.cpp: find-or-create, duplicates, quitting and per-class state of both bases.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "SdkCoreFixture.h"
#include "engine/GameObject.h"
#include "sdk/core/Singleton.h"

// It stands outside any namespace, so its object is called "(singleton) GameService", while the
// class below carries the prefix "VelmorSDK.".
class GameService : public Singleton<GameService> {
public:
    // Runs while Instance() is still creating this object. The nested call on the same thread must
    // return the object in progress, neither blocking nor creating a second one.
    void Awake() override { instanceSeenInAwake = Instance(); }
    GameService* instanceSeenInAwake = nullptr;
};

namespace VelmorSDK {
class SdkService : public Singleton<SdkService> {};
}  // namespace VelmorSDK

using VelmorSDK::SdkService;

namespace {

using SingletonTest = SdkCoreFixture;
using platform::LogLevel;

TEST_F(SingletonTest, CreatesANamedSurvivingInstanceWhenNoneIsPlaced) {
    SdkService* s = SdkService::Instance();
    ASSERT_NE(s, nullptr);
    engine::GameObject* obj = s->gameObject();
    EXPECT_EQ(obj->name(), "(singleton) VelmorSDK.SdkService");
    EXPECT_TRUE(obj->persistent());
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_EQ(linesAt(LogLevel::Info),
              std::vector<std::string>{"[Singleton] An instance of VelmorSDK.SdkService is needed in the scene, so "
                                       "'(singleton) VelmorSDK.SdkService (GameObject)' was created with "
                                       "DontDestroyOnLoad."});

    // From here on the log must stay empty: later calls reuse the instance silently, even after a
    // scene load.
    logged.clear();
    EXPECT_EQ(SdkService::Instance(), s);
    scene->LoadScene("scenes/empty");
    frame();
    EXPECT_EQ(SdkService::Instance(), s);
    EXPECT_EQ(scene->Find("(singleton) VelmorSDK.SdkService"), obj);
    EXPECT_TRUE(logged.empty());
}

TEST_F(SingletonTest, GameBaseNamesWithoutNamespaceAndAwakeSeesTheInstance) {
    GameService* g = GameService::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->gameObject()->name(), "(singleton) GameService");
    EXPECT_EQ(g->instanceSeenInAwake, g);
    EXPECT_EQ(scene->FindObjectsOfType<GameService>().size(), 1u);
}

TEST_F(SingletonTest, UsesAnActivePlacedInstance) {
    // The hidden component is added first. A search that counted inactive objects would find two
    // instances here and not simply settle on the placed one.
    engine::GameObject* hidden = scene->CreateObject("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<SdkService>();
    engine::GameObject* placed = scene->CreateObject("Placed");
    auto* s = placed->AddComponent<SdkService>();
    logged.clear();
    EXPECT_EQ(SdkService::Instance(), s);
    EXPECT_EQ(linesAt(LogLevel::Info), std::vector<std::string>{"[Singleton] Using instance already created: Placed"});
    EXPECT_EQ(scene->FindIncludingInactive("(singleton) VelmorSDK.SdkService"), nullptr);
    // Only an instance made by Instance() itself is expected to be persistent; a placed one keeps
    // the lifetime it was given.
    EXPECT_FALSE(placed->persistent());
}

TEST_F(SingletonTest, InactivePlacedInstanceIsNotFound) {
    engine::GameObject* hidden = scene->CreateObject("Hidden");
    hidden->SetActive(false);
    auto* inactive = hidden->AddComponent<SdkService>();
    // The inactive component is passed over, so a new object is created beside it.
    SdkService* s = SdkService::Instance();
    EXPECT_NE(s, inactive);
    EXPECT_EQ(s->gameObject()->name(), "(singleton) VelmorSDK.SdkService");
}

TEST_F(SingletonTest, TwoActiveInstancesLogAnErrorAndGiveTheFirst) {
    auto* first = scene->CreateObject("One")->AddComponent<SdkService>();
    scene->CreateObject("Two")->AddComponent<SdkService>();
    logged.clear();
    EXPECT_EQ(SdkService::Instance(), first);
    EXPECT_EQ(linesAt(LogLevel::Error),
              std::vector<std::string>{"[Singleton] Something went really wrong  - there should never be more than 1 "
                                       "singleton! Reopenning the scene might fix it."});
    // In the duplicate case the error stands alone: the line about using an existing instance is
    // not logged as well.
    EXPECT_TRUE(linesAt(LogLevel::Info).empty());
    EXPECT_EQ(scene->FindIncludingInactive("(singleton) VelmorSDK.SdkService"), nullptr);
}

TEST_F(SingletonTest, AfterDestructionReturnsNullWithAWarningAndCreatesNothing) {
    SdkService* s = SdkService::Instance();
    GameService* g = GameService::Instance();
    // Destroy is followed by a frame so that the removal has been carried out before the checks;
    // DestroyImmediate in the next test needs none.
    scene->Destroy(s->gameObject());
    frame();
    logged.clear();
    EXPECT_EQ(SdkService::Instance(), nullptr);
    // The second call shows that the warning is repeated on each call, hence two equal lines
    // below.
    EXPECT_EQ(SdkService::Instance(), nullptr);
    const std::string warning =
        "[Singleton] Instance 'VelmorSDK.SdkService' already destroyed on application quit. Won't create again - "
        "returning null.";
    EXPECT_EQ(linesAt(LogLevel::Warning), (std::vector<std::string>{warning, warning}));
    EXPECT_EQ(scene->FindIncludingInactive("(singleton) VelmorSDK.SdkService"), nullptr);
    EXPECT_TRUE(scene->FindObjectsOfType<SdkService>().empty());
    // The other class keeps its own instance and state.
    EXPECT_EQ(GameService::Instance(), g);
    EXPECT_TRUE(linesAt(LogLevel::Info).empty());
}

TEST_F(SingletonTest, DestroyingAPlacedDuplicateAlsoMakesTheClassQuit) {
    auto* placed = scene->CreateObject("Placed")->AddComponent<SdkService>();
    // Makes the class adopt the placed component before it is destroyed.
    ASSERT_EQ(SdkService::Instance(), placed);
    scene->CreateObject("Extra")->AddComponent<GameService>();
    scene->DestroyImmediate(placed->gameObject());
    // The class must not create a replacement after losing its instance. GameService keeps
    // separate state and still finds "Extra".
    EXPECT_EQ(SdkService::Instance(), nullptr);
    ASSERT_NE(GameService::Instance(), nullptr);
    EXPECT_EQ(GameService::Instance()->gameObject()->name(), "Extra");
}

TEST_F(SingletonTest, AComponentNeverAttachedIsNoInstanceToLose) {
    // This component is destroyed without ever having had a game object. That must not mark the
    // class as quit, or the next call would return null.
    std::make_unique<SdkService>().reset();
    EXPECT_NE(SdkService::Instance(), nullptr);
}

TEST_F(SingletonTest, SimultaneousFirstUsesCreateOneInstance) {
    std::vector<SdkService*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the vector is not resized meanwhile, so the
    // writes need no lock. The index is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = SdkService::Instance(); });
    // All threads must be joined before the results are read.
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (SdkService* s : seen) EXPECT_EQ(s, seen[0]);
    // Equal pointers alone would not reveal a surplus object left in the scene, so the instances
    // are counted too.
    EXPECT_EQ(scene->FindObjectsOfType<SdkService>().size(), 1u);
}

}  // namespace
