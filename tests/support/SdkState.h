// SdkState.h: the SDK's process-wide state (bus listeners, singletons, the remote
// configuration) cleared, so that what one test left there never reaches the next.
#pragma once

#include "sdk/config/RemoteConfigProvider.h"
#include "sdk/config/RemoteSettingsConfig.h"
#include "sdk/core/Messenger.h"
#include "sdk/core/SingletonBase.h"

namespace testwiring {

inline void resetSdkState() {
    VelmorSDK::Messenger::ResetForTests();
    VelmorSDK::ResetAllSingletonsForTests();
    VelmorSDK::RemoteConfigProvider::ResetForTests();
    VelmorSDK::RemoteSettingsConfig::ResetForTests();
}

}  // namespace testwiring
