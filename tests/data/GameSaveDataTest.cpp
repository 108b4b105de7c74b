// GameSaveDataTest.cpp: the save-object stores keep objects as compact JSON by member name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "audio/DataSetting.h"
#include "services/GameSaveData.h"
#include "screens/DataDailyChallengeSave.h"
#include "sdk/ads/DataGDPRConfirm.h"
#include "sdk/core/GameSaveData.h"

namespace savetest {
// The defaults are deliberately not zero or empty, apart from the list, so a test can tell a
// member left at its default from one that was merely zeroed.
struct Sample {
    int count = 5;
    bool on = true;
    std::string label = "x";
    std::vector<int> list;
};
// The names follow the struct's own order, which is the order the save test expects in the stored
// text.
GAMESAVE_FIELDS(Sample, count, on, label, list)
}  // namespace savetest

namespace {

using datatest::DataFixture;
using savetest::Sample;

class GameSaveDataTest : public DataFixture {
protected:
    // The cast holds because this fixture uses the default constructor, which creates a
    // MemoryPreferenceStore; with another store passed in it would be undefined behaviour.
    platform::MemoryPreferenceStore& memory() { return static_cast<platform::MemoryPreferenceStore&>(prefs()); }
};

TEST_F(GameSaveDataTest, SaveWritesMembersInDeclaredOrderAndFlushes) {
    // Each value differs from its default, and the quote inside the label forces the writer to
    // escape it.
    Sample s{7, false, "a\"b", {1, 2}};
    GameSaveData::Instance()->Save("k", s);
    EXPECT_EQ(prefs().GetString("k"), R"({"count":7,"on":false,"label":"a\"b","list":[1,2]})");
    EXPECT_EQ(memory().saveCount(), 1);

    VelmorSDK::GameSaveData::Instance()->DefaultSave("sdk", s);
    EXPECT_EQ(prefs().GetString("sdk"), prefs().GetString("k")) << "both stores write the same text";
    EXPECT_EQ(memory().saveCount(), 1) << "DefaultSave leaves persisting to the store";
}

TEST_F(GameSaveDataTest, LoadReadsBackAndKeepsDefaultsOfMissingMembers) {
    auto* store = GameSaveData::Instance();
    store->Save("k", Sample{9, false, "z", {3}});
    auto back = store->Load<Sample>("k");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count, 9);
    EXPECT_EQ(back->label, "z");
    EXPECT_EQ(back->list, std::vector<int>{3});

    // With the label alone in the text, 5 and true below can come only from Sample's defaults.
    prefs().SetString("partial", R"({"label":"only"})");
    auto partial = store->Load<Sample>("partial");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->count, 5);
    EXPECT_TRUE(partial->on);
    EXPECT_EQ(partial->label, "only");
}

TEST_F(GameSaveDataTest, MissingEmptyOrBrokenTextLoadsAsNothing) {
    auto* store = VelmorSDK::GameSaveData::Instance();
    // Each text fails in its own way: 1e999 is beyond a double, while 1e50 fits a double but not
    // the int count. One bad member rejects the whole object.
    prefs().SetString("empty", "");
    prefs().SetString("broken", "{\"count\":");
    prefs().SetString("wrongType", R"({"count":"many"})");
    prefs().SetString("infinite", R"({"count":1,"list":[1e999]})");
    prefs().SetString("huge", R"({"count":1e50})");
    for (const char* key : {"missing", "empty", "broken", "wrongType", "infinite", "huge"})
        EXPECT_FALSE(store->Load<Sample>(key)) << key;
    // Exist asks whether the key is there, not whether its text can be loaded, and GetData returns
    // that text unparsed.
    EXPECT_TRUE(store->Exist("empty"));
    EXPECT_FALSE(store->Exist("missing"));
    EXPECT_EQ(store->GetData("broken"), "{\"count\":");
    EXPECT_EQ(store->GetData("missing"), "");
}

TEST_F(GameSaveDataTest, TextOnItsOwnIsAQuotedJsonString) {
    GameSaveData::Instance()->Save("lastDT", std::string("2024-06-01"));
    EXPECT_EQ(prefs().GetString("lastDT"), "\"2024-06-01\"");
    EXPECT_EQ(GameSaveData::Instance()->Load<std::string>("lastDT"), "2024-06-01");
}

// Damaged local data nested far deeper than anything the game writes: every walk over such
// a value recurses, so it is refused as not JSON, at every key the game loads at launch.
TEST_F(GameSaveDataTest, TextNestedTooDeepLoadsAsNothing) {
    // Wraps the number 1 in depth pairs, so nested(2, "[", "]") gives [[1]]. It loops because
    // recursion at 300000 levels could exhaust the stack in the test itself.
    auto nested = [](int depth, const char* open, const char* close) {
        std::string inner;
        for (int i = 0; i < depth; ++i) inner += open;
        inner += "1";
        for (int i = 0; i < depth; ++i) inner += close;
        return inner;
    };
    const std::string deepObject = R"({"sound":)" + nested(300000, R"({"a":)", "}") + "}";
    const std::string deepArray = R"({"dayRecords":)" + nested(300000, "[", "]") + "}";
    prefs().SetString("DataSettingSave", deepObject);
    prefs().SetString("20276", deepArray);
    prefs().SetString("GDPRConfirm", deepObject);
    EXPECT_FALSE(GameSaveData::Instance()->Load<DataSetting::DataSettingSave>("DataSettingSave"));
    EXPECT_FALSE(GameSaveData::Instance()->Load<DataDailyChallengeSave>("20276"));
    EXPECT_FALSE(VelmorSDK::GameSaveData::Instance()->Load<VelmorSDK::GDPRConfirm>("GDPRConfirm"));
    EXPECT_TRUE(logged_("'DataSettingSave' is not JSON (or nests deeper than 128 levels)", platform::LogLevel::Error));

    // As deep as the limit still reads.
    prefs().SetString("DataSettingSave", R"({"music":false,"x":)" + nested(126, "[", "]") + "}");
    auto atLimit = GameSaveData::Instance()->Load<DataSetting::DataSettingSave>("DataSettingSave");
    ASSERT_TRUE(atLimit);
    EXPECT_FALSE(atLimit->music);
}

}  // namespace
