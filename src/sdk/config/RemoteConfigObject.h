// RemoteConfigObject.h: one row of the remote-configuration CSV table. Only key and value are
// read; a member whose column is missing from its row stays unset.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/config/CsvMember.h"

namespace VelmorSDK {

struct RemoteConfigObject {
    std::optional<std::string> key;
    std::optional<std::string> type;
    std::optional<std::string> value;
    std::optional<std::string> segment;
    std::optional<std::string> priority;

    // The members CsvUtil may fill, in declaration order.
    static const std::vector<CsvMember<RemoteConfigObject>>& CsvMembers();
};

}  // namespace VelmorSDK
