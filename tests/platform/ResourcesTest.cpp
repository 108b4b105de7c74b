// ResourcesTest.cpp: packaged text resources above the size cap are refused before they are
// read, and the log names them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

namespace fs = std::filesystem;

// The cap itself is allowed and one byte more is not. The files hold only spaces, so size alone
// decides and not whether the text is valid JSON.
TEST(FileResources, TextResourcesAboveTheCapAreRefused) {
    fs::path dir = fs::temp_directory_path() / ("nonogram-resources-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Prefabs");
    struct Case {
        const char* path;
        size_t bytes;
        bool read;
    };
    const Case cases[] = {
        {"Prefabs/small", 1000, true},
        {"Prefabs/atTheCap", platform::kMaxTextFileBytes, true},
        {"level15", platform::kMaxTextFileBytes + 1, false},
    };
    platform::Log::clearRecent();
    platform::FileResources resources(dir);
    for (const Case& c : cases) {
        // LoadText gets the path without ".json". The temporary stream is closed at the end of
        // this statement, so the whole file is written before it is loaded.
        std::ofstream(dir / (std::string(c.path) + ".json")) << std::string(c.bytes, ' ');
        auto text = resources.LoadText(c.path);
        EXPECT_EQ(text.has_value(), c.read) << c.path;
        if (text) {
            EXPECT_EQ(text->size(), c.bytes);
        }
    }
    // back() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(platform::Log::recent().empty());
    // The refused file is the last case, so its message is the latest one.
    EXPECT_NE(platform::Log::recent().back().find("level15"), std::string::npos) << platform::Log::recent().back();
    fs::remove_all(dir);
}

}  // namespace
