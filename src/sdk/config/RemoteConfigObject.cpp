// RemoteConfigObject.cpp: the CSV member table of a remote-configuration row.
#include "sdk/config/RemoteConfigObject.h"

namespace VelmorSDK {

const std::vector<CsvMember<RemoteConfigObject>>& RemoteConfigObject::CsvMembers() {
    static const std::vector<CsvMember<RemoteConfigObject>> members = {
        {"key", &RemoteConfigObject::key},           {"type", &RemoteConfigObject::type},
        {"value", &RemoteConfigObject::value},       {"segment", &RemoteConfigObject::segment},
        {"priority", &RemoteConfigObject::priority},
    };
    return members;
}

}  // namespace VelmorSDK
