// SettingsTest.cpp: environment overrides read as the kind of the setting they replace, and a
// malformed one refused by name instead of dropped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Settings.h"

namespace {

// Sets one variable for the life of the object.
struct ScopedEnv {
    std::string name;
    // The body reads the member, not n, which has already been moved from. The last argument makes
    // setenv replace a value that is already there.
    ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) { setenv(name.c_str(), value.c_str(), 1); }
    // Removes the variable rather than putting an earlier value back, so the next case starts
    // without it.
    ~ScopedEnv() { unsetenv(name.c_str()); }
};

// One setting of each kind: whole number, fraction, boolean and text. The cases below rely on
// these kinds, since the default decides how an override is read.
platform::Settings defaults() {
    return platform::Settings(nlohmann::json{{"httpTimeout", 5}, {"scale", 1.5}, {"showAds", true}, {"host", "a"}});
}

TEST(Settings, AnOverrideTakesTheKindOfTheValueItReplaces) {
    struct Case {
        const char* variable;
        const char* text;
        const char* key;
        nlohmann::json expected;
    };
    // The variable is NONOGRAM_ plus the key in capitals, so httpTimeout is overridden by
    // NONOGRAM_HTTPTIMEOUT.
    const Case cases[] = {
        {"NONOGRAM_HTTPTIMEOUT", "12", "httpTimeout", 12},
        {"NONOGRAM_HTTPTIMEOUT", "-3", "httpTimeout", -3},
        {"NONOGRAM_SCALE", "2.25", "scale", 2.25},
        {"NONOGRAM_SHOWADS", "0", "showAds", false},
        {"NONOGRAM_SHOWADS", "true", "showAds", true},
        {"NONOGRAM_HOST", "http://x:1 y", "host", "http://x:1 y"},
    };
    for (const Case& c : cases) {
        ScopedEnv env(c.variable, c.text);
        platform::Settings s = defaults();
        std::string error;
        EXPECT_TRUE(s.ApplyEnvironment(&error)) << c.variable << "=" << c.text << ": " << error;
        EXPECT_EQ(s.values()[c.key], c.expected) << c.variable << "=" << c.text;
    }
}

TEST(Settings, AMalformedOverrideIsRefusedNamingItAndLeavesTheValue) {
    struct Case {
        const char* variable;
        const char* text;
        const char* message;
    };
    // A wrong form is not the only reason for refusal: 99999999999 is all digits but exceeds
    // 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"NONOGRAM_HTTPTIMEOUT", "12s", "environment NONOGRAM_HTTPTIMEOUT='12s' is not a whole number (setting httpTimeout)"},
        {"NONOGRAM_HTTPTIMEOUT", "", "environment NONOGRAM_HTTPTIMEOUT='' is not a whole number (setting httpTimeout)"},
        {"NONOGRAM_HTTPTIMEOUT", "99999999999", "environment NONOGRAM_HTTPTIMEOUT='99999999999' is not a whole number"},
        {"NONOGRAM_SCALE", "nan", "environment NONOGRAM_SCALE='nan' is not a number (setting scale)"},
        {"NONOGRAM_SCALE", "1,5", "environment NONOGRAM_SCALE='1,5' is not a number (setting scale)"},
        {"NONOGRAM_SHOWADS", "yes", "environment NONOGRAM_SHOWADS='yes' is not 1, 0, true or false (setting showAds)"},
    };
    for (const Case& c : cases) {
        ScopedEnv env(c.variable, c.text);
        platform::Settings s = defaults();
        std::string error;
        EXPECT_FALSE(s.ApplyEnvironment(&error)) << c.variable << "=" << c.text;
        // rfind from position 0 tests for a prefix, so the error may run on after the listed text,
        // as the 99999999999 row allows.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // Comparing the whole set with fresh defaults also catches a change to some other key.
        EXPECT_EQ(s.values(), defaults().values()) << c.variable << "=" << c.text;
    }
}

}  // namespace
