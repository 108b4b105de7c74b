// Singleton.h: the two identical singleton component bases: VelmorSDK::Singleton<T> for the
// SDK's process-wide services and ::Singleton<T> for the game's. Derive T from one of them
// (class AdSdk : public VelmorSDK::Singleton<AdSdk>) and read T::Instance(). A T that
// overrides OnDestroy calls the base's, which marks the class as quitting.
#pragma once

#include "sdk/core/SingletonBase.h"

namespace VelmorSDK {

template <class T>
class Singleton : public SingletonBase<T> {};

}  // namespace VelmorSDK

template <class T>
class Singleton : public VelmorSDK::SingletonBase<T> {};
