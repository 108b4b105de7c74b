// PlayerRecordTest.cpp: the signed store, the player record's format and start-up, and the
// sound switches' first run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DataFixture.h"
#include "audio/DataSetting.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "sdk/core/Utils.h"

namespace {

using datatest::DataFixture;
namespace fs = std::filesystem;

class PlayerRecordTest : public DataFixture {
protected:
    std::string signingText() const { return settings.getString("storeSigningText"); }
    // Works out the signature apart from Storage, so the tests do not check Storage against
    // itself. With setting text T the hashed text for "1.0" is T T 1.0 T T.
    std::string sign(const std::string& value) const {
        std::string k = signingText() + signingText();
        return VelmorSDK::Utils::Md5Sum(k + value + k);
    }
    // Writes the two keys directly, bypassing GameUser::Save, so a test can store text that Save
    // would never produce but whose signature is still valid.
    void storeSigned(const std::string& value) {
        prefs().SetString("key_useInfo", value);
        prefs().SetString("key_useInfo_s", sign(value));
    }
};

TEST_F(PlayerRecordTest, InitSignsTheVersionWithTheDoubledSettingText) {
    ASSERT_EQ(signingText().size(), 17u);
    Storage::Init(Storage::SigningText());
    EXPECT_EQ(Storage::iemi, signingText() + signingText());
    EXPECT_EQ(prefs().GetString("key_version"), "1.0");
    EXPECT_EQ(prefs().GetString("key_version_s"), sign("1.0"));

    // The version signed with the old text no longer verifies under the new one, so this second
    // Init has to sign it again.
    settings.set("storeSigningText", "another.signing.x");
    Storage::Init(Storage::SigningText());
    EXPECT_EQ(prefs().GetString("key_version_s"),
              VelmorSDK::Utils::Md5Sum("another.signing.xanother.signing.x1.0another.signing.xanother.signing.x"))
        << "the text is the setting, not a built-in";
}

TEST_F(PlayerRecordTest, WithoutTheSigningSettingStoredProgressIsNeitherReadNorOverwritten) {
    storeSigned(R"({"needGuide":false,"Record":[3,8,27,5,0]})");
    const std::string before = prefs().GetString("key_useInfo");
    const std::string beforeSig = prefs().GetString("key_useInfo_s");
    // An empty setting counts as having no signing text. A save made in this state could not be
    // verified later, so the store must stay exactly as it was.
    settings.set("storeSigningText", "");
    // InitAll turns the log off, so the log is forced on for the error to be captured.
    platform::Log::setForcedOn(true);
    InitScript::InitAll();
    platform::Log::setForcedOn(false);
    EXPECT_TRUE(logged_("storeSigningText", platform::LogLevel::Error));
    EXPECT_TRUE(GameUser::Instance.needGuide);
    GameUser::Instance.Record = {0, 0, 21, 0, 0};
    GameUser::Save();
    EXPECT_EQ(prefs().GetString("key_useInfo"), before);
    EXPECT_EQ(prefs().GetString("key_useInfo_s"), beforeSig);
    // Not even the version is written without a signing text.
    EXPECT_FALSE(prefs().HasKey("key_version"));
}

TEST_F(PlayerRecordTest, VersionWithWrongSignatureIsRewrittenAtInit) {
    prefs().SetString("key_version", "1.0");
    prefs().SetString("key_version_s", "0123");
    Storage::Init(Storage::SigningText());
    EXPECT_EQ(prefs().GetString("key_version_s"), sign("1.0"));
}

TEST_F(PlayerRecordTest, SignatureMustMatchExactlyInLowerCase) {
    Storage::Init(Storage::SigningText());
    // This is the well-known MD5 digest of "abc", which pins the hash to the standard algorithm
    // and lower-case hex.
    EXPECT_EQ(Storage::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    Storage::WriteConfig("x", "value");
    EXPECT_EQ(Storage::ReadConfig("x", "def"), "value");
    std::string upper = prefs().GetString("key_x_s");
    // The cast to unsigned char is needed because toupper is undefined for negative values. Only
    // the digits a to f change, so the stored signature is the same number in another spelling and
    // must still be refused.
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    prefs().SetString("key_x_s", upper);
    EXPECT_EQ(Storage::ReadConfig("x", "def"), "def");
    EXPECT_EQ(Storage::ReadConfig("missing", "def"), "def");
}

TEST_F(PlayerRecordTest, RecordJsonKeepsMemberOrderAndTypes) {
    GameUser u;
    u.Record = {0, 0, 21, 0, 0};
    u.Data = {{2, 7}};
    u.dateStr = "d";
    // The order matters because the signature covers the text, not the values. Cell coordinates
    // are floating point, so the cell {2, 7} is written as 2.0 and 7.0.
    EXPECT_EQ(u.ToJson().dump(),
              R"({"curLevel":0,"needGuide":true,"everyLevel":0,"Record":[0,0,21,0,0],"LastLife":0,"LastTip":0,)"
              R"("LastDiff":0,"LastLevel":0,"LastData":false,"lastDaily":false,"Data":[{"x":2.0,"y":7.0}],)"
              R"("dateStr":"d","keepPlayTims":0,"keepStars":100,"bestRecord":-1,"version":2})");
}

TEST_F(PlayerRecordTest, UnusableStoredRecordsReadAsDefaults) {
    Storage::Init(Storage::SigningText());
    GameUser::Instance.needGuide = false;
    GameUser::Instance.Record = {4, 6, 25, 2, 0};
    GameUser::Save();
    const std::string good = prefs().GetString("key_useInfo");
    const std::string goodSig = prefs().GetString("key_useInfo_s");
    // The first three cases fail the signature check. The others carry a correct signature, so
    // only the parsing can refuse them: 1e50 is too large for a float, 1e12 exceeds the int
    // maximum of 2147483647, and 1e999 is beyond a double.
    struct Case {
        const char* name;
        std::string value, signature;
    } cases[] = {
        {"one character changed", std::string(good).replace(good.find("25"), 2, "27"), goodSig},
        {"signature changed", good, std::string(goodSig).replace(0, 1, goodSig[0] == 'a' ? "b" : "a")},
        {"truncated", good.substr(0, good.size() / 2), goodSig},
        {"signed but not JSON", "not json", sign("not json")},
        {"signed but wrong member type", R"({"Record":"many"})", sign(R"({"Record":"many"})")},
        {"signed, cells are not objects", R"({"Data":[5]})", sign(R"({"Data":[5]})")},
        {"signed, cell member is text", R"({"Data":[{"x":"a","y":1}]})", sign(R"({"Data":[{"x":"a","y":1}]})")},
        {"signed but an array", "[1,2]", sign("[1,2]")},
        {"signed, coordinate overflows", R"({"needGuide":false,"Data":[{"x":1e50,"y":1}]})",
         sign(R"({"needGuide":false,"Data":[{"x":1e50,"y":1}]})")},
        {"signed, level overflows an int", R"({"needGuide":false,"curLevel":1e12})",
         sign(R"({"needGuide":false,"curLevel":1e12})")},
        {"signed, infinite literal", R"({"needGuide":false,"Record":[1e999]})",
         sign(R"({"needGuide":false,"Record":[1e999]})")},
    };
    for (const auto& c : cases) {
        // Starts each case from the defaults, so nothing left by the previous one can influence
        // the checks.
        GameUser::ResetForTests();
        prefs().SetString("key_useInfo", c.value);
        prefs().SetString("key_useInfo_s", c.signature);
        EXPECT_FALSE(GameUser::ReadFromLocal()) << c.name;
        // Several texts hold needGuide false beside the bad member, so true here shows that a
        // refused record is not applied in part.
        EXPECT_TRUE(GameUser::Instance.needGuide) << c.name;
        // The reader leaves Record empty; filling the first-run tracks is left to start-up.
        EXPECT_TRUE(GameUser::Instance.Record.empty()) << c.name;
        EXPECT_EQ(prefs().GetString("key_useInfo"), c.value) << c.name << ": left in place until the next save";
    }
}

TEST_F(PlayerRecordTest, OlderRecordIsReadUnchangedAndResavedWithTheCurrentVersion) {
    Storage::Init(Storage::SigningText());
    storeSigned(R"({"needGuide":false,"Record":[1,2,23,3,4],"LastLevel":9,"version":1})");
    // Reading an older version also saves it again. The tracks and LastLevel are taken over
    // unchanged, and only the version number moves from 1 to 2.
    EXPECT_TRUE(GameUser::ReadFromLocal());
    EXPECT_FALSE(GameUser::Instance.needGuide);
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{1, 2, 23, 3, 4}));
    EXPECT_EQ(GameUser::Instance.LastLevel, 9);
    EXPECT_EQ(GameUser::Instance.keepStars, 100) << "missing members keep their defaults";
    // Goes through ReadConfig, which gives the default unless the signature matches, so this also
    // shows that the record was signed again.
    auto stored = GameUser::FromJson(Storage::ReadConfig("useInfo", ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->version, 2);
    EXPECT_EQ(stored->Record, GameUser::Instance.Record);
}

TEST_F(PlayerRecordTest, InitAllRunsOnceAndPreparesInput) {
    Storage::Init(Storage::SigningText());
    GameUser::Instance.LastLevel = 5;
    GameUser::Save();
    GameUser::ResetForTests();
    // The base fixture provides no Screen, so the test adds one to observe the frame rate that
    // InitAll sets.
    engine::Screen screen;
    services.provide<engine::Screen>(&screen);

    InitScript::InitAll();
    EXPECT_EQ(GameUser::Instance.LastLevel, 5);
    EXPECT_FALSE(platform::Log::enabled());
    EXPECT_FALSE(input.multiTouchEnabled);
    EXPECT_EQ(screen.targetFrameRate, 60);

    GameUser::Instance.LastLevel = 8;
    GameUser::Save();
    // The store now holds 8 and memory holds 1, so a second read would show up as 8.
    GameUser::Instance.LastLevel = 1;
    InitScript::InitAll();
    EXPECT_EQ(GameUser::Instance.LastLevel, 1) << "the second call reads nothing";
}

TEST_F(PlayerRecordTest, FirstRunStoresBothSoundSwitchesOnAndFlushes) {
    auto& memory = static_cast<platform::MemoryPreferenceStore&>(prefs());
    // The first Instance call creates the settings object, which finds nothing stored and writes
    // its defaults at once.
    DataSetting* setting = DataSetting::Instance();
    EXPECT_EQ(prefs().GetString("DataSettingSave"), R"({"sound":true,"music":true})");
    EXPECT_EQ(memory.saveCount(), 1);
    setting->SetGameSound(false);
    EXPECT_EQ(prefs().GetString("DataSettingSave"), R"({"sound":false,"music":true})");
}

TEST_F(PlayerRecordTest, StoredSoundSwitchesAreRead) {
    // Has to be stored before the first Instance call, which is when the switches are read. The
    // missing music member keeps its default of true.
    prefs().SetString("DataSettingSave", R"({"sound":false})");
    DataSetting* setting = DataSetting::Instance();
    EXPECT_FALSE(setting->GetGameSound());
    EXPECT_TRUE(setting->GetMusic());
}

// Uses a SQLite file instead of memory, for tests that reopen the store or look at the files
// beside it.
class PersistentRecordTest : public DataFixture {
protected:
    static fs::path dir() {
        fs::path d = fs::temp_directory_path() / ("nonogram-data-" + std::to_string(getpid()));
        return d;
    }
    // freshStore and dir are static because they run before the base class, and so this object,
    // has been constructed.
    PersistentRecordTest() : DataFixture(freshStore()) {}
    static std::unique_ptr<platform::PreferenceStore> freshStore() {
        // Deletes anything left under the same process id. The fixture does not create the
        // directory again, so opening the store has to.
        fs::remove_all(dir());
        return std::make_unique<platform::SqlitePreferenceStore>(dir() / "prefs.sqlite");
    }
    ~PersistentRecordTest() override { fs::remove_all(dir()); }
};

TEST_F(PersistentRecordTest, RecordSurvivesReopeningTheStore) {
    InitScript::InitAll();
    GameUser::Instance.Record = {3, 8, 27, 5, 0};
    GameUser::Instance.Data = {{1, 4}, {9, 0}};
    GameUser::Instance.needGuide = false;
    GameUser::Save();
    // Comparing the whole JSON text covers every member it holds, not just the three changed
    // above.
    const std::string saved = GameUser::Instance.ToJson().dump();
    // Flushes explicitly, so the second store finds the data in the file.
    prefs().Save();

    prefsOwned = std::make_unique<platform::SqlitePreferenceStore>(dir() / "prefs.sqlite");
    // The services table holds the address of the store just replaced, so the new one has to be
    // registered before anything reads preferences again.
    services.provide<platform::PreferenceStore>(prefsOwned.get());
    // Without this InitAll would return early as already run, and the record still in memory would
    // pass the comparison without being read.
    datatest::resetGameData();
    InitScript::InitAll();
    EXPECT_EQ(GameUser::Instance.ToJson().dump(), saved);
}

}  // namespace

namespace {

// A record the start-up does not use would be overwritten by the next save: it is kept beside
// the store first (once, however many launches refuse it) and the log says where.
TEST_F(PersistentRecordTest, ARejectedRecordIsKeptBesideTheStoreAndTheLogSaysWhere) {
    Storage::Init(Storage::SigningText());
    GameUser::Instance.needGuide = false;
    GameUser::Instance.Record = {4, 6, 25, 2, 0};
    GameUser::Save();
    const std::string good = prefs().GetString("key_useInfo");
    const std::string goodSig = prefs().GetString("key_useInfo_s");
    // The same doubled text as in PlayerRecordTest::sign, needed to give the array "[1,2]" a valid
    // signature.
    const std::string k = settings.getString("storeSigningText") + settings.getString("storeSigningText");
    const struct {
        const char* name;
        std::string value, signature;
    } cases[] = {
        {"wrong signature", good, std::string(goodSig).replace(0, 1, goodSig[0] == 'a' ? "b" : "a")},
        {"signed but no record", "[1,2]", VelmorSDK::Utils::Md5Sum(k + "[1,2]" + k)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy kept for the previous case, so the count below belongs to this case
        // alone.
        for (auto& e : fs::directory_iterator(dir()))
            if (e.path().filename().string().find(".rejected-") != std::string::npos) fs::remove(e.path());
        logged.clear();
        // Two launches refuse the same text, yet one copy must remain: a launch that finds the
        // record already kept adds no second file.
        for (int launch = 0; launch < 2; ++launch) {
            GameUser::ResetForTests();
            prefs().SetString("key_useInfo", c.value);
            prefs().SetString("key_useInfo_s", c.signature);
            EXPECT_FALSE(GameUser::ReadFromLocal());
        }
        std::vector<fs::path> kept;
        // rfind with position 0 can match only at the start, so this takes the names that begin
        // with the store's file name and the record's key.
        for (auto& e : fs::directory_iterator(dir()))
            if (e.path().filename().string().rfind("prefs.sqlite.rejected-useInfo-", 0) == 0) kept.push_back(e.path());
        ASSERT_EQ(kept.size(), 1u) << "kept once, beside the store";
        std::ifstream in(kept[0]);
        // The last argument turns exceptions off, so text that is not JSON gives a discarded value
        // instead of throwing.
        nlohmann::json copy = nlohmann::json::parse(in, nullptr, false);
        // The copy holds both the text and its signature exactly as stored, enough to put the
        // record back by hand.
        EXPECT_EQ(copy["value"], c.value);
        EXPECT_EQ(copy["signature"], c.signature);
        EXPECT_TRUE(logged_("kept it in " + kept[0].string(), platform::LogLevel::Error));
    }
}

}  // namespace
