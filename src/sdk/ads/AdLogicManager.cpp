// AdLogicManager.cpp: the SDK start-up order and the consent-dialog rule.
#include "sdk/ads/AdLogicManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Resources.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/DataGDPRConfirm.h"
#include "sdk/ads/UIGDPRConfirmDialog.h"
#include "sdk/ads/WatchDog.h"
#include "sdk/config/Config.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

void AdLogicManager::InitAds(engine::GameObject* canvas) {
    Utils::Log("AdLogicManager InitAds");
    canvasGo = canvas;
    if (auto* sdk = AdSdk::Instance()) sdk->InitWidgets(canvasGo);
    if (canvasGo) {
        // Only a root object can survive scene loads; keep the one the canvas sits under.
        engine::GameObject* top = canvasGo;
        while (top->parent()) top = top->parent();
        top->scene().DontDestroyOnLoad(top);
    }
    Config::Init(services().find<platform::Resources>());
    if (auto* dog = WatchDog::Instance())
        dog->CheckDog("", [] {
            if (auto* self = AdLogicManager::Instance()) self->OnCheckDogCompleted();
        });
}

void AdLogicManager::OnCheckDogCompleted() {
    auto* dog = WatchDog::Instance();
    if (!dog || dog->isDog()) return;
    if (auto* sdk = AdSdk::Instance()) sdk->InitAds(canvasGo);
}

void AdLogicManager::ShowGDPRDialog(engine::GameObject* parent) {
    auto* dog = WatchDog::Instance();
    auto* consent = DataGDPRConfirm::Instance();
    if (!dog || !consent) return;
    if (!dog->isInit() || !(dog->isDog() || dog->isTeu()) || !consent->GetGDPRFirstShow()) return;
    if (auto* dialog = UIDialog::TryCreate<UIGDPRConfirmDialog>(parent, "UIGDPRConfirmDialog")) dialog->Show();
}

}  // namespace VelmorSDK
