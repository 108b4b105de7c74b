// TypeName.cpp: demangled class names with "." namespace separators.
#include "sdk/core/TypeName.h"

#include "engine/TypeName.h"

namespace VelmorSDK {

// Turns run-time type information into readable names; the shorter forms start from the full
// dotted one.
std::string fullTypeNameOf(const std::type_info& type) { return engine::dottedTypeName(type); }

std::string simpleTypeNameOf(const std::type_info& type) {
    std::string full = fullTypeNameOf(type);
    auto dot = full.find_last_of('.');
    // A name without a dot comes back whole.
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

std::string argumentTypeNameOf(const std::type_info& type) {
    // Tested first because the full name would spell out the library's string template.
    if (type == typeid(std::string)) return "string";
    return fullTypeNameOf(type);
}

}  // namespace VelmorSDK
