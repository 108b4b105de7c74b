// AdInit.cpp: adapter creation, the start-up calls and the analytics names of ad events.
#include "screens/ads/AdInit.h"

#include <memory>

#include "engine/Layout.h"
#include "screens/UIManage.h"
#include "screens/ads/InterstitalController.h"
#include "platform/AdNetworks.h"
#include "platform/Log.h"
#include "sdk/ads/AdAdmob.h"
#include "sdk/ads/AdFacebook.h"
#include "sdk/ads/AdLogicManager.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/AdU3d.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/Utils.h"
#include "services/GAEvent.h"
#include "services/NotificationSender.h"

using VelmorSDK::AdBase;
using VelmorSDK::AdSdk;
using VelmorSDK::Messenger;

// Ties the ad SDK to the game through Messenger: an init message makes OnAdInit build the named
// adapter and hand it to AdSdk, and an event message makes OnAdEvent send an analytics name. Awake
// registers both listeners and then starts the ads; Start follows with the interstitial
// controller, the GDPR dialog and LoadFinish. The listeners capture this, so OnDestroy has to
// remove them before the component goes.
void AdInit::Deserialize(engine::LayoutReader& reader) { reader.object("uiRoot", uiRoot); }

void AdInit::Awake() {
    // Both callbacks are kept in members because OnDestroy must pass RemoveListener the same ones
    // that were added here.
    onEvent_ = [this](AdBase* adapter, AdBase::AdEvent event) { OnAdEvent(adapter, event); };
    onInit_ = [this](VelmorSDK::AdInitObject init) { OnAdInit(std::move(init)); };
    // Listening starts before InitAds, since an adapter announced during that call would otherwise
    // find nobody to build it.
    Messenger::AddListener(AdSdk::MESSAGE_ADSDK_EVENT, onEvent_);
    Messenger::AddListener(AdSdk::MESSAGE_ADSDK_INIT, onInit_);
    if (auto* admob = services().find<platform::admob::MobileAds>()) admob->Initialize(nullptr);
    if (auto* manager = VelmorSDK::AdLogicManager::Instance()) manager->InitAds(uiRoot);
    if (auto* sender = NotificationSender::Instance()) sender->Init();
}

void AdInit::Start() {
    // Init registers the listeners that end an interstitial's wait, so it has to come before the
    // first attempt to show one.
    if (auto* controller = InterstitalController::Instance()) controller->Init();
    if (auto* manager = VelmorSDK::AdLogicManager::Instance()) manager->ShowGDPRDialog(nullptr);
    if (UIManage::selfInstance) UIManage::selfInstance->LoadFinish();
}

void AdInit::OnDestroy() {
    Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_EVENT, onEvent_);
    Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_INIT, onInit_);
}

void AdInit::OnApplicationPause(bool paused) {
    auto* sdk = AdSdk::Instance();
    if (paused) {
        if (sdk) sdk->OnPause();
        return;
    }
    if (sdk) sdk->OnResume();
    // Reached on a resume only, because the pause branch returns above.
    if (auto* sender = NotificationSender::Instance()) sender->Send(NotificationSender::LONG_TIME_NO_SEE);
}

void AdInit::OnAdInit(VelmorSDK::AdInitObject init) {
    platform::Log::info("OnAdInit" + VelmorSDK::Utils::LogSafe(init.adName));
    if (init.adName.empty()) return;
    std::unique_ptr<AdBase> adapter;
    if (init.adName == "admob")
        adapter = std::make_unique<VelmorSDK::AdAdmob>();
    else if (init.adName == "fb")
        adapter = std::make_unique<VelmorSDK::AdFacebook>();
    else if (init.adName == "u3d")
        adapter = std::make_unique<VelmorSDK::AdU3d>();
    else
        return;  // "own" is the controller's to build
    // Init already sends the adapter's first requests and their events, so init.OnAdEvent can be
    // called before AdSdk holds the adapter. Ownership then moves to AdSdk; if there is none, the
    // adapter is destroyed on return.
    adapter->Init(init.canvasGo, init.adConfig, init.gdprConsent, init.OnAdEvent);
    if (auto* sdk = AdSdk::Instance()) sdk->SetAdList(std::move(adapter));
}

// Picks a format string by event and puts the provider into it. The switch keeps a pointer to the
// shared format, and the text is copied before it is changed, so the GAEvent constant stays
// intact.
std::string AdInit::AnalyticsName(AdBase::AdEvent event, const std::string& provider) {
    const std::string* format = nullptr;
    switch (event) {
        case AdBase::AdEvent::banner_loaded: format = &GAEvent::AD_BANNER_LOADED; break;
        case AdBase::AdEvent::banner_failed: format = &GAEvent::AD_BANNER_FAIL; break;
        case AdBase::AdEvent::interstitial_loaded: format = &GAEvent::AD_INTERSTITIAL_LOADED; break;
        case AdBase::AdEvent::interstitial_failed: format = &GAEvent::AD_INTERSTITIAL_FAIL; break;
        case AdBase::AdEvent::interstitial_opened: format = &GAEvent::AD_INTERSTITIAL_OPEN; break;
        case AdBase::AdEvent::rewardvideo_loaded: format = &GAEvent::AD_REWARDVIDEO_LOADED; break;
        case AdBase::AdEvent::rewardvideo_failed: format = &GAEvent::AD_REWARDVIDEO_FAIL; break;
        case AdBase::AdEvent::rewardvideo_opened: format = &GAEvent::AD_REWARDVIDEO_OPEN; break;
        case AdBase::AdEvent::rewardvideo_finished: format = &GAEvent::AD_REWARDVIDEO_FINISH; break;
        case AdBase::AdEvent::interstitial_request: format = &GAEvent::AD_INTERSTITIAL_REQUEST; break;
        case AdBase::AdEvent::rewardvideo_request: format = &GAEvent::AD_REWARDVIDEO_REQUEST; break;
        case AdBase::AdEvent::banner_request: format = &GAEvent::AD_BANNER_REQUEST; break;
        // The two closed events of interstitials and videos, ad_will_open and ad_closed end here,
        // and the empty name makes OnAdEvent send nothing.
        default: return {};
    }
    std::string name = *format;
    // Replaces the first three-character placeholder only: "x_{0}" with provider "admob" gives
    // "x_admob". A format without one is returned unchanged.
    if (auto at = name.find("{0}"); at != std::string::npos) name.replace(at, 3, provider);
    return name;
}

void AdInit::OnAdEvent(AdBase* adapter, AdBase::AdEvent event) {
    // A null adapter yields an empty provider, which simply removes the placeholder from the name.
    std::string name = AnalyticsName(event, adapter ? adapter->ToString() : std::string());
    if (!name.empty()) GAEvent::SendSimple(name);
}
