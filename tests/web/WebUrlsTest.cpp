// WebUrlsTest.cpp: the browser back end fetches only from the page's own site and opens only
// web links, whatever a downloaded setting names.
#include <gtest/gtest.h>

#include "backends/web/WebUrls.h"

namespace {

TEST(WebUrls, FetchesOnlyFromThePagesOwnSite) {
    const std::string origin = "https://play.example.org";
    const struct {
        const char* url;
        bool same;
    } cases[] = {
        {"https://play.example.org/remote_settings.json", true},
        {"https://play.example.org?x=1", true},
        {"HTTPS://PLAY.EXAMPLE.ORG/x", true},
        {"/watch/cat.php?req=a", true},
        {"/", true},
        {"https://play.example.org", false},             // no path: not what the game asks
        {"https://play.example.org.evil.net/x", false},  // a longer host
        {"https://play.example.org:8443/x", false},      // another port
        {"https://play.example.org@evil.net/x", false},  // user info before another host
        {"http://play.example.org/x", false},            // another scheme
        {"//evil.net/x", false},                         // another host, scheme-relative
        {"/\\evil.net/x", false},
        {"https://evil.net/https://play.example.org/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::web::sameOrigin(origin, c.url), c.same) << c.url;
    EXPECT_FALSE(platform::web::sameOrigin("", "https://play.example.org/x"));
}

TEST(WebUrls, OpensOnlyWebLinks) {
    for (const char* url : {"https://play.google.com/store/apps/details?id=x", "http://example.org/", "HTTPS://X.org"})
        EXPECT_TRUE(platform::web::openableLink(url)) << url;
    for (const char* url : {"javascript:alert(1)", "JavaScript:alert(1)", "data:text/html,x", "file:///etc/passwd",
                            "intent://x#Intent;end", "https://", "http:/x", "", " https://x.org"})
        EXPECT_FALSE(platform::web::openableLink(url)) << url;
}

}  // namespace
