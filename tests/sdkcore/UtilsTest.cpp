// UtilsTest.cpp: the SDK log, integer parsing, MD5 digests, file writing, time stamps and packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "SdkCoreFixture.h"
#include "platform/Resources.h"
#include "backends/crypto/InstallCrypto.h"

namespace {

using VelmorSDK::Utils;
using UtilsTest = SdkCoreFixture;

// The tests call the static Utils helpers and compare what comes back with literal values. The
// log, time and package tests share a fixture whose `logged` list, `clock` and `host` take the
// place of the device: a test sets them, calls Utils, then reads the result. Integer parsing and
// MD5 need no such state and run as plain tests. File writing has its own fixture, with a
// temporary folder that is removed before and after each test.
TEST_F(UtilsTest, LogTagsTheLineAndObeysTheSwitch) {
    Utils::Log("ready");
    // The switch belongs to no object of this test, so it is turned back on before the assertions,
    // which could leave the function early and keep later logging muted. A recorded "dropped"
    // would make the size 2.
    platform::Log::setEnabled(false);
    Utils::Log("dropped");
    platform::Log::setEnabled(true);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, platform::LogLevel::Info);
    EXPECT_EQ(logged[0].second, "[VelmorSDK]:ready");
}

// Outside text reaches the log (and so the JSON snapshot) bounded and as valid UTF-8, or the
// snapshot cannot be written at all.
TEST_F(UtilsTest, OutsideTextIsLoggedBoundedAndAsValidUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    struct Case {
        std::string name, text, logged;
    };
    // Each byte that cannot be decoded becomes one U+FFFD, not each broken sequence: the three
    // surrogate bytes give three, and the two bytes left of a cut euro sign give two. The "..."
    // comes on top of the bound, so 300 bytes end up as 203. The literal "a\xFF" "b" is split
    // because the hex escape would otherwise take the b as another digit.
    const Case cases[] = {
        {"plain", "is_hit", "is_hit"},
        {"a stray byte", "a\xFF" "b", "a" + fffd + "b"},
        {"a lone continuation byte", "\x80", fffd},
        {"an overlong form", "\xC0\xAF", fffd + fffd},
        {"a surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a character cut at the end", "ok" + euro.substr(0, 2), "ok" + fffd + fffd},
        {"four-byte characters", "\xF0\x9F\x8C\xB3", "\xF0\x9F\x8C\xB3"},
        // Valid text whose 200th byte falls inside a character: the cut comes before it.
        {"cut inside a character", std::string(199, 'x') + euro + "tail", std::string(199, 'x') + "..."},
        {"exactly the bound", std::string(200, 'y'), std::string(200, 'y')},
        {"past the bound", std::string(300, 'z'), std::string(200, 'z') + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::LogSafe(c.text), c.logged) << c.name;
        // Both records are emptied for each case, so the size check and the JSON dump see this
        // case's line alone.
        logged.clear();
        platform::Log::clearRecent();
        Utils::Log(c.text);
        ASSERT_EQ(logged.size(), 1u);
        // By default dump() throws on a string that is not valid UTF-8, so a bad byte left in the
        // recent lines would fail here.
        EXPECT_NO_THROW((void)nlohmann::json(platform::Log::recent()).dump()) << c.name;
        EXPECT_EQ(logged[0].first, platform::LogLevel::Info);
    }
    // The last table case is still in the list, hence back().
    Utils::LogError("\xFF");
    EXPECT_EQ(logged.back(), (std::pair{platform::LogLevel::Error, "[VelmorSDK]:" + fffd}));
}

TEST(UtilsParserIntTest, ReadsSigned32BitDecimalsElseTheDefault) {
    struct Case {
        const char* text;
        int expected;
    };
    // No text in the table spells -99, so a fallback cannot pass for a parsed number.
    const int def = -99;
    // Space around the number is accepted but not inside it, so " -7 " parses and "- 1" does not.
    // One step past either 32-bit limit gives the default; the value is neither wrapped nor
    // clamped. Leading zeros stay decimal, and no prefix is salvaged from "12a" or "1.5".
    for (const Case& c : {Case{"42", 42},
                          Case{" -7 ", -7},
                          Case{"+5", 5},
                          Case{"\t9\n", 9},
                          Case{"007", 7},
                          Case{"2147483647", std::numeric_limits<int>::max()},
                          Case{"-2147483648", std::numeric_limits<int>::min()},
                          Case{"2147483648", def},
                          Case{"-2147483649", def},
                          Case{"99999999999999999999", def},
                          Case{"", def},
                          Case{"   ", def},
                          Case{"abc", def},
                          Case{"12a", def},
                          Case{"1.5", def},
                          Case{"--1", def},
                          Case{"- 1", def},
                          Case{"+", def},
                          Case{"1 2", def},
                          Case{"0x10", def}})
        EXPECT_EQ(Utils::ParserInt(c.text, def), c.expected) << "'" << c.text << "'";
}

TEST(UtilsMd5Test, GivesThirtyTwoLowerCaseHexDigitsOfTheUtf8Bytes) {
    // This test has no fixture, so the crypto backend is installed by hand before the first
    // digest.
    platform::installCrypto();
    struct Case {
        const char* text;
        const char* digest;
    };
    // The 80-digit input is longer than MD5's 64-byte block, so more than one block is hashed. The
    // non-ASCII texts are written as byte escapes, which keeps their digests independent of the
    // source file's encoding.
    for (const Case& c :
         {Case{"", "d41d8cd98f00b204e9800998ecf8427e"},  // RFC 1321 test suite
          Case{"a", "0cc175b9c0f1b6a831c399e269772661"}, Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
          Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
          Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
               "57edf4a22be3c955ac49da2e2107b67a"},
          Case{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
          Case{"\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},                              // é
          Case{"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "00110af8b4393ef3f72c50be5b332bec"},  // 日本語
          Case{"http://example.com/icon.png", "a4dd09a36c1cff854b4379648d549e39"}})
        EXPECT_EQ(Utils::Md5Sum(c.text), c.digest) << c.text;
}

TEST_F(UtilsTest, TimeStampIsWholeSecondsOfUtcOrOfLocalTime) {
    // The fraction is dropped: 100.75 reads as 100, and with the offset 3700.75 reads as 3700.
    clock.setUtc(100.75);
    clock.setUtcOffset(3600);
    EXPECT_EQ(Utils::GetTimeStamp(true), 100);
    EXPECT_EQ(Utils::GetTimeStamp(false), 3700);
    // A negative offset is subtracted in the same way: 1717200000 - 7200 = 1717192800.
    clock.setUtcOffset(-7200);
    clock.setUtc(1717200000.5);
    EXPECT_EQ(Utils::GetTimeStamp(true), 1717200000);
    EXPECT_EQ(Utils::GetTimeStamp(false), 1717192800);
    // The virtual clock moves with the frames, never with the wall clock.
    frame();
    frame();
    // The clock is set again after the first two frames, so exactly sixty frames lie between 100
    // and the expected 101.
    clock.setUtc(100);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(Utils::GetTimeStamp(true), 101);
}

TEST_F(UtilsTest, PackagesComeFromTheAndroidHostAndAreMatchedExactly) {
    host.packages = {"com.velmor.puzzle", "com.example.app"};
    // The host already has the package, but the lookup reads only the list filled by
    // GetAllPackages, which has not been called yet.
    EXPECT_FALSE(Utils::IsPackageInstalled("com.velmor.puzzle"));
    // Held as a reference and not a copy, so the checks below can see the list change in place.
    const std::vector<std::string>& list = Utils::GetAllPackages();
    EXPECT_EQ(list, host.packages);
    EXPECT_TRUE(Utils::IsPackageInstalled("com.velmor.puzzle"));
    EXPECT_FALSE(Utils::IsPackageInstalled("COM.VELMOR.PUZZLE"));
    // A leading part of a package name is no match.
    EXPECT_FALSE(Utils::IsPackageInstalled("com.velmor"));

    // Not refreshed by the query; the same list is emptied and refilled by the next call.
    host.packages = {"com.other"};
    EXPECT_TRUE(Utils::IsPackageInstalled("com.velmor.puzzle"));
    EXPECT_EQ(&Utils::GetAllPackages(), &list);
    EXPECT_EQ(list, std::vector<std::string>{"com.other"});
    EXPECT_FALSE(Utils::IsPackageInstalled("com.velmor.puzzle"));
}

TEST_F(UtilsTest, PackagesAreEmptyOffAndroid) {
    // The host does hold a package, so the empty results below come from the platform kind and not
    // from an empty host.
    host.packages = {"com.velmor.puzzle"};
    for (auto kind : {platform::PlatformKind::Desktop, platform::PlatformKind::Editor}) {
        host.kind = kind;
        EXPECT_TRUE(Utils::GetAllPackages().empty());
        EXPECT_FALSE(Utils::IsPackageInstalled("com.velmor.puzzle"));
    }
}

class UtilsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep tests that run at the same time out of each other's
        // folder.
        root = std::filesystem::temp_directory_path() /
               ("sdkcore-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left. The root is not created
        // again, so a test starts with no folder at all.
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(UtilsFileTest, CreatesMissingFoldersAndReplacesTheWholeFile) {
    std::string path = (root / "a" / "b" / "d41d8cd98f00b204e9800998ecf8427e").string();
    // The zero in the middle and the 255 show that the data is written as raw bytes and does not
    // end at a zero.
    Utils::CreateFile(path, {1, 2, 3, 0, 255});
    EXPECT_EQ(platform::readFileBytes(path), (std::vector<uint8_t>{1, 2, 3, 0, 255}));
    // The second content is shorter, so bytes left over from the first would show.
    Utils::CreateFile(path, {9});
    EXPECT_EQ(platform::readFileBytes(path), std::vector<uint8_t>{9});
    // Empty data still makes a file; file_size would throw if there were none.
    Utils::CreateFile((root / "a" / "empty").string(), {});
    EXPECT_EQ(std::filesystem::file_size(root / "a" / "empty"), 0u);
}

TEST_F(UtilsFileTest, AWriteThatCannotHappenThrows) {
    // SetUp leaves no root, and the plain stream below does not create folders.
    std::filesystem::create_directories(root);
    std::ofstream(root / "file") << "x";
    // The folder part names an existing file.
    EXPECT_ANY_THROW(Utils::CreateFile((root / "file" / "inside").string(), {1}));
}

}  // namespace
