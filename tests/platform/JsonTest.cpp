// JsonTest.cpp: outside JSON nested too deep is refused where it enters (the reader does not
// recurse, but every walk over the value does).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Json.h"
#include "platform/Settings.h"

namespace {

// Wraps inner in depth pairs of open and close, so nested(2, "[", "]") gives [[1]]. The tests use
// it to stand right at the limit of 128 levels, one past it, and far beyond it at 100000, both on
// bare text and through a settings file.
std::string nested(int depth, const std::string& open, const std::string& close, const std::string& inner = "1") {
    std::string s;
    for (int i = 0; i < depth; ++i) s.append(open);
    s.append(inner);
    for (int i = 0; i < depth; ++i) s.append(close);
    return s;
}

TEST(Json, NestingIsCountedOutsideStringsOnly) {
    // The row with two branches holds 255 arrays in all, 1 + 127 + 127, yet is only 128 deep, so
    // closing brackets must lower the count again.
    const struct {
        std::string text;
        bool within;
    } cases[] = {
        {nested(128, "[", "]"), true},
        {nested(129, "[", "]"), false},
        {nested(129, R"({"a":)", "}"), false},
        {nested(1, "[", "]", nested(127, "[", "]").append(",").append(nested(127, "[", "]"))), true},  // depth, not count
        {R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])", true},
        {nested(128, "[", "]", R"("\"[")"), true},  // an escaped quote does not end the string
    };
    for (const auto& c : cases) EXPECT_EQ(platform::jsonDepthWithin(c.text), c.within) << c.text.substr(0, 40);
    // Text nested too deep comes back as a discarded value, not as an exception.
    EXPECT_TRUE(platform::parseJson(nested(100000, R"({"a":)", "}")).is_discarded());
    EXPECT_EQ(platform::parseJson(nested(3, "[", "]")).dump(), "[[[1]]]");
}

TEST(Json, ASettingsFileNestedTooDeepIsRefusedNamingTheFile) {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("nonogram-deep-settings-" + std::to_string(getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before LoadFile reads it.
    std::ofstream(file) << R"({"displayName": "Nonogram", "deep": )" << nested(100000, R"({"a":)", "}") << '}';
    platform::Settings settings;
    std::string why;
    EXPECT_FALSE(settings.LoadFile(file.string(), &why));
    EXPECT_EQ(why, file.string() + ": nested deeper than 128 levels");
    std::filesystem::remove(file);
}

}  // namespace
