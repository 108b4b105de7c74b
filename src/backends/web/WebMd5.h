// WebMd5.h: the MD5 digest (RFC 1321) for the browser build, which has no digest library: the
// web back end hands it to platform::setMd5Function as the desktop's crypto back end hands libmd's.
#pragma once

#include <string_view>

#include "platform/Md5.h"

namespace platform::web {

Md5Digest md5(std::string_view bytes);

}  // namespace platform::web
