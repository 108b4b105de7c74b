// SingletonBase.h: the one implementation behind both singleton component bases
// (::Singleton for the game, VelmorSDK::Singleton for the SDK; see Singleton.h).
//
// T::Instance() finds the active T in engine::Scene::current() or creates one on an object
// "(singleton) <full type name>" that survives scene loads. Once any T is destroyed the class
// is quitting for good: Instance() logs a warning and returns nullptr. State is per T.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "sdk/core/TypeName.h"

namespace VelmorSDK {

namespace singleton_detail {
void logQuitting(const std::string& typeName);
void logDuplicate();
void logCreated(const std::string& typeName, const engine::GameObject& object);
void logFound(const engine::GameObject& object);
// Remembers a class's reset so ResetAllForTests reaches every singleton class in use.
bool registerReset(void (*reset)());
}  // namespace singleton_detail

template <class T>
class SingletonBase : public engine::Component {
public:
    // The one T, or nullptr once T is quitting (or when no scene is current).
    static T* Instance() {
        static const bool registered [[maybe_unused]] = singleton_detail::registerReset(&ResetForTests);
        if (applicationIsQuitting.load()) {
            singleton_detail::logQuitting(fullTypeNameOf(typeid(T)));
            return nullptr;
        }
        // Re-entrant, like the lock it stands for: T's Awake may itself read Instance().
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (_instance) return _instance;
        engine::Scene* scene = engine::Scene::current();
        if (!scene) return nullptr;
        auto found = scene->FindObjectsOfType<T>();
        _instance = found.empty() ? nullptr : found.front();
        if (found.size() > 1) {
            singleton_detail::logDuplicate();
            return _instance;
        }
        if (!_instance) {
            std::string typeName = fullTypeNameOf(typeid(T));
            engine::GameObject* object = scene->CreateObject("(singleton) " + typeName);
            // Built inactive so that T's Awake already finds itself as the instance.
            object->SetActive(false);
            _instance = object->AddComponent<T>();
            scene->DontDestroyOnLoad(object);
            object->SetActive(true);
            singleton_detail::logCreated(typeName, *object);
        } else {
            singleton_detail::logFound(*_instance->gameObject());
        }
        return _instance;
    }

    // Forgets the instance and the quitting state of T (tests only: class-level state
    // otherwise outlives the scene of one test case).
    static void ResetForTests() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        _instance = nullptr;
        applicationIsQuitting.store(false);
    }

    // A singleton object is destroyed only when the application quits.
    void OnDestroy() override { applicationIsQuitting.store(true); }

protected:
    SingletonBase() { static const bool registered [[maybe_unused]] = singleton_detail::registerReset(&ResetForTests); }
    // Also covers instances freed without their hooks (never activated); a component that
    // was never attached to an object was never an instance.
    ~SingletonBase() override {
        if (this->gameObject()) applicationIsQuitting.store(true);
    }

private:
    static inline T* _instance = nullptr;
    static inline std::recursive_mutex _lock;
    static inline std::atomic<bool> applicationIsQuitting{false};
};

// Resets every singleton class that has been used in this process.
void ResetAllSingletonsForTests();

}  // namespace VelmorSDK
