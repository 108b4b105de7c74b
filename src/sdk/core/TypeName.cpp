// TypeName.cpp: demangled class names with "." namespace separators.
#include "sdk/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace VelmorSDK {

std::string fullTypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && name ? name.get() : type.name();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string simpleTypeNameOf(const std::type_info& type) {
    std::string full = fullTypeNameOf(type);
    auto dot = full.find_last_of('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

std::string argumentTypeNameOf(const std::type_info& type) {
    if (type == typeid(std::string)) return "string";
    return fullTypeNameOf(type);
}

}  // namespace VelmorSDK
