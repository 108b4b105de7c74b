// DesktopHostTest.cpp: which addresses the desktop opens, and what the opener is given.
#include <gtest/gtest.h>

#include "backends/sdl/DesktopHost.h"

namespace {

TEST(DesktopHost, OpensWebAndStoreAddressesOnly) {
    struct Case {
        const char* url;
        const char* opened;  // nullptr: refused
    };
    // A web address comes back unchanged, capitals included. A market address becomes the store's
    // web page with its query kept whole, but only for details and search, and not with an empty
    // query. Other schemes, bare paths, options, an address holding a space or line break, and a
    // scheme with nothing after it are refused.
    const Case cases[] = {
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"http://127.0.0.1:18080/x", "http://127.0.0.1:18080/x"},
        {"HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"},
        {"market://details?id=com.velmor.nonogram",
         "https://play.google.com/store/apps/details?id=com.velmor.nonogram"},
        {"market://details?id=a.b&referrer=x", "https://play.google.com/store/apps/details?id=a.b&referrer=x"},
        {"market://search?q=pub:Velmor", "https://play.google.com/store/search?q=pub:Velmor"},
        {"market://details?", nullptr},
        {"market://launch?id=x", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"--help", nullptr},
        {"https://a.com/ b", nullptr},
        {"https://a.com/\nb", nullptr},
        {"https:", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto got = platform::DesktopHost::browserAddress(c.url);
        if (c.opened) {
            // Must be an ASSERT: the next line reads the optional, which holds nothing after a
            // refusal.
            ASSERT_TRUE(got.has_value()) << c.url;
            EXPECT_EQ(*got, c.opened);
        } else {
            EXPECT_FALSE(got.has_value()) << c.url << " -> " << got.value_or("");
        }
    }
}

TEST(DesktopHost, RefusedAddressIsNotOpenedAndBackMinimises) {
    platform::DesktopHost host("id", "1", "Name", platform::PlatformKind::Android, "/tmp");
    // Set before the first openUrl, so that the test can judge by openedUrls and needs no browser.
    host.launchOpener = false;
    int minimised = 0;
    host.onMoveTaskToBack = [&] { ++minimised; };
    EXPECT_FALSE(host.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(host.openUrl("market://details?id=x.y"));
    // A single entry shows two things: the refused address left no trace, and the market address
    // was recorded in its translated form.
    EXPECT_EQ(host.openedUrls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=x.y"});
    host.moveTaskToBack();
    EXPECT_EQ(minimised, 1);
    EXPECT_TRUE(host.installedPackages().empty());
}

}  // namespace
