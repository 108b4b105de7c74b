// TypeName.h: readable class names for log lines and the bus's signature errors.
#pragma once

#include <string>
#include <typeinfo>

namespace VelmorSDK {

// Namespace-qualified with "." separators, as Component::fullTypeName() gives it
// ("VelmorSDK.AdSdk"); usable before any instance exists.
std::string fullTypeNameOf(const std::type_info& type);
// fullTypeNameOf without the namespace ("AdSdk").
std::string simpleTypeNameOf(const std::type_info& type);
// A short form for argument lists: "string", "int", "VelmorSDK.AdBase*".
std::string argumentTypeNameOf(const std::type_info& type);

}  // namespace VelmorSDK
