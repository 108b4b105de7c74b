// TypeName.h: readable class names: namespace-qualified with "." separators.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// "VelmorSDK.AdSdk" for VelmorSDK::AdSdk.
std::string dottedTypeName(const std::type_info& type);

}  // namespace engine
