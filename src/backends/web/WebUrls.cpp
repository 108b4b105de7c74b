// WebUrls.cpp: the two address checks of the browser back end.
#include "backends/web/WebUrls.h"

#include <cctype>

namespace platform::web {

namespace {

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

bool sameOrigin(const std::string& origin, const std::string& url) {
    // "//host/x" names another host; "/x" is this one's.
    if (url.size() >= 1 && url[0] == '/') return url.size() < 2 || (url[1] != '/' && url[1] != '\\');
    if (origin.empty() || !startsWithNoCase(url, origin)) return false;
    return url.size() > origin.size() && (url[origin.size()] == '/' || url[origin.size()] == '?');
}

bool openableLink(const std::string& url) {
    return (startsWithNoCase(url, "https://") && url.size() > 8) ||
           (startsWithNoCase(url, "http://") && url.size() > 7);
}

}  // namespace platform::web
