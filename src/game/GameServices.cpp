// GameServices.cpp: the required list.
#include "game/GameServices.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/GameControl.h"
#include "game/UIManage.h"
#include "game/ads/AdInit.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

void requireGameServices(const engine::Services& services) {
    services.require<platform::Clock, platform::Resources, platform::Settings, platform::PreferenceStore,
                     platform::Host, platform::Audio, engine::ComponentRegistry, engine::Input, engine::Screen>();
}

namespace {

template <class T>
T* findInScene(const engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

}  // namespace

std::string missingFromGameScene(const engine::Scene& scene) {
    UIManage* registry = findInScene<UIManage>(scene);
    if (!registry) return "no UIManage (the screen registry)";
    const struct {
        const void* screen;
        const char* name;
    } screens[] = {{registry->uILoading, "uILoading"},
                   {registry->uIHome, "uIHome"},
                   {registry->uIGuide, "uIGuide"},
                   {registry->uIGame, "uIGame"}};
    for (const auto& s : screens)
        if (!s.screen) return std::string("UIManage names no ") + s.name;
    if (!findInScene<GameControl>(scene)) return "no GameControl (the board controller)";
    if (!findInScene<AdInit>(scene)) return "no AdInit (the start-up that opens the first screen)";
    return "";
}
