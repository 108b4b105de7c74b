// WebUrls.h: which addresses the browser back end follows. HTTP goes to the page's own site
// only (the maker's site serves the game and its data), and links open only when they are web
// links: an address from a downloaded setting never reaches another site's API nor runs script.
#pragma once

#include <string>

namespace platform::web {

// Whether `url` is on `origin` ("https://host[:port]"): a path from the root ("/x"), or the
// origin itself followed by "/" or "?". Scheme and host compare without regard to case.
bool sameOrigin(const std::string& origin, const std::string& url);

// Whether a link may be opened: http:// or https:// (any case) and nothing else.
bool openableLink(const std::string& url);

}  // namespace platform::web
