// SdkComponents.cpp: the SDK's layout names.
#include "sdk/SdkComponents.h"

#include "engine/ComponentRegistry.h"
#include "sdk/ads/UIGDPRConfirmDialog.h"
#include "sdk/core/MessengerHelper.h"
#include "sdk/core/UIDialog.h"
#include "sdk/promo/AdRewardBoard.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/promo/SelfAdInterstitial.h"
#include "sdk/promo/SelfAdQuitDialog.h"
#include "sdk/promo/UIQuitWindow.h"
#include "sdk/rate/RateController.h"
#include "sdk/rate/UITipRate.h"

namespace VelmorSDK {

// Registers the SDK's component classes, each under its class name with the prefix "VelmorSDK.".
// Layout files refer to these strings, so when a class is renamed its string has to stay, or the
// layouts have to change with it.
void registerSdkComponents(engine::ComponentRegistry& reg) {
    reg.add<MessengerHelper>("VelmorSDK.MessengerHelper");
    // In layouts the prefix keeps this class apart from the UIDialog that the game's own screens
    // derive from.
    reg.add<UIDialog>("VelmorSDK.UIDialog");
    reg.add<UIGDPRConfirmDialog>("VelmorSDK.UIGDPRConfirmDialog");
    reg.add<SelfAd>("VelmorSDK.SelfAd");
    reg.add<AdRewardBoard>("VelmorSDK.AdRewardBoard");
    reg.add<SelfAdInterstitial>("VelmorSDK.SelfAdInterstitial");
    reg.add<SelfAdQuitDialog>("VelmorSDK.SelfAdQuitDialog");
    reg.add<UIQuitWindow>("VelmorSDK.UIQuitWindow");
    reg.add<RateController>("VelmorSDK.RateController");
    reg.add<UITipRate>("VelmorSDK.UITipRate");
}

}  // namespace VelmorSDK
