// SdkComponents.cpp: the SDK's layout names.
#include "sdk/SdkComponents.h"

#include "engine/ComponentRegistry.h"
#include "sdk/core/MessengerHelper.h"
#include "sdk/core/UIDialog.h"

namespace VelmorSDK {

void registerSdkComponents(engine::ComponentRegistry& reg) {
    reg.add<MessengerHelper>("VelmorSDK.MessengerHelper");
    reg.add<UIDialog>("VelmorSDK.UIDialog");
}

}  // namespace VelmorSDK
