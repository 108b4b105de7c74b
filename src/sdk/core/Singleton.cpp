// Singleton.cpp: the singleton accessor's log lines and the test reset list.
#include "sdk/core/SingletonBase.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"

namespace VelmorSDK {
namespace singleton_detail {
namespace {
// Backs the singleton accessor with its log lines and a process-wide list of reset functions.
// Singleton classes hand in their reset through registerReset, and ResetAllSingletonsForTests runs
// the collected ones. The list and its mutex are function-local statics, built on first use, so a
// registration made during static initialization still finds them ready.
std::mutex& resetsLock() {
    static std::mutex m;
    return m;
}
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void logQuitting(const std::string& typeName) {
    platform::Log::warning("[Singleton] Instance '" + typeName +
                           "' already destroyed on application quit. Won't create again - returning null.");
}

void logDuplicate() {
    platform::Log::error(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
        "might fix it.");
}

void logCreated(const std::string& typeName, const engine::GameObject& object) {
    platform::Log::info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" + object.toString() +
                        "' was created with DontDestroyOnLoad.");
}

void logFound(const engine::GameObject& object) {
    platform::Log::info("[Singleton] Using instance already created: " + object.name());
}

// Keeps one entry per function, since a class registers from both Instance() and its constructor;
// the constant true lets callers run this as a static's initializer.
bool registerReset(void (*reset)()) {
    std::lock_guard<std::mutex> guard(resetsLock());
    auto& list = resets();
    if (std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
    return true;
}

}  // namespace singleton_detail

void ResetAllSingletonsForTests() {
    std::vector<void (*)()> list;
    {
        // Only the copy is made under this lock. A singleton constructed inside Instance()
        // registers while holding its class lock, so running the resets here would take the two
        // locks in the opposite order and could deadlock.
        std::lock_guard<std::mutex> guard(singleton_detail::resetsLock());
        list = singleton_detail::resets();
    }
    for (auto* reset : list) reset();
}

}  // namespace VelmorSDK
