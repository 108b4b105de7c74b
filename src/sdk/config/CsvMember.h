// CsvMember.h: how a record type names the text members that CsvUtil fills by column name.
// A record lists its properties first, then its fields; CsvUtil assigns the first property and
// the first field whose name matches a header name ignoring case.
#pragma once

#include <optional>
#include <string>

namespace VelmorSDK {

template <class T>
struct CsvMember {
    std::string name;
    std::optional<std::string> T::*member;
    bool isProperty = false;
};

}  // namespace VelmorSDK
