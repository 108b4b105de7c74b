// LevelCatalogueTest.cpp: the registry's start-up, the level lists, picture pairs and names,
// and bad catalogue data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DataFixture.h"
#include "platform/Image.h"

namespace {

using datatest::DataFixture;
namespace fs = std::filesystem;

class LevelCatalogueTest : public DataFixture {
protected:
    // Adding the component runs the whole start-up at once, so a test has to put its stored
    // record, platform kind and files in place before calling this.
    UIManage* createRegistry() {
        auto* object = scene->CreateObject("UIManage");
        return object->AddComponent<UIManage>();
    }
    // Leaves the store as an earlier launch would have left it. Storage::Init comes first because
    // Save signs with the text set there; the resets then clear the copy in memory, so the next
    // start-up has to read the record back.
    void storeRecord(const GameUser& u) {
        Storage::Init(Storage::SigningText());
        GameUser::Instance = u;
        GameUser::Save();
        GameUser::ResetForTests();
        InitScript::ResetForTests();
    }
};

TEST_F(LevelCatalogueTest, ListsSplitAtLineFeedsOnly) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r", ""}},
        {"a\rb", {"a\rb"}},
        {"", {""}},
    };
    // A carriage return stays on its line, a final line feed adds an empty last entry, and empty
    // text still gives one entry. List indices depend on this.
    for (const auto& c : cases) EXPECT_EQ(UIManage::SplitLines(c.text), c.lines) << c.text;
}

TEST_F(LevelCatalogueTest, DisplayNamesComeFromBetweenTheMarks) {
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {
        {"12_cat#a.png", "cat"},
        {"12_cat.png\r", "cat"},
        {"002_oncoming taxi#b.png", "oncoming taxi"},
        {"7_a#b#c.png", "a"},
        {"x#y_z.png", ""},  // "#" before "_": no name, no crash
        {"1_.p", ""},
    };
    // The name starts after the underscore and stops at the first "#", or at the extension when
    // there is none, so "7_a#b#c.png" gives "a". The carriage return that SplitLines leaves on a
    // line does not reach the name.
    for (const auto& c : cases) EXPECT_EQ(UIManage::NameOfLine(c.line), c.name) << c.line;
}

TEST_F(LevelCatalogueTest, FirstRunFillsTracksAndStartUpLoadsTheShippedLists) {
    UIManage* m = createRegistry();
    EXPECT_EQ(UIManage::selfInstance, m);
    // With nothing stored, start-up itself fills the five tracks; a GameUser that was only reset
    // has an empty Record.
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{0, 0, 21, 0, 0}));
    EXPECT_TRUE(GameUser::Instance.needGuide);
    // Solutions come first and their twins after them: 870 is 2 x 435 and 894 is 2 x 447.
    EXPECT_EQ(m->lineArray10.size(), 870u);
    EXPECT_EQ(m->lineArray15.size(), 894u);
    EXPECT_FALSE(m->lineArray5.empty());
    EXPECT_EQ(prefs().GetString("key_version"), "1.0");

    // The path has to be set before a picture is asked for, because the file name from the list is
    // appended to it.
    m->path = "levels/10X10";
    ASSERT_TRUE(m->getTexture10(0));
    EXPECT_EQ(m->textureBlack->width, 10);
    m->getName10(0);
    EXPECT_EQ(m->imageName, UIManage::NameOfLine(m->lineArray10[0]));
    m->path = "levels/15X15";
    ASSERT_TRUE(m->getTexture15(446));
    EXPECT_EQ(m->textureOri->height, 15);
    m->getName5(1);
    // Lines of the 5 list are names already and are taken as they stand, without NameOfLine.
    EXPECT_EQ(m->imageName, m->lineArray5[1]);

    scene->DestroyImmediate(m->gameObject());
    EXPECT_EQ(UIManage::selfInstance, nullptr);
}

TEST_F(LevelCatalogueTest, LaterRunsKeepTracksAndClearTheResumeFlag) {
    GameUser stored;
    stored.Record = {3, 8, 27, 5, 0};
    // Set to true so that the check below shows start-up clearing this flag while the tracks and
    // needGuide stay as stored.
    stored.LastData = true;
    stored.needGuide = false;
    storeRecord(stored);
    createRegistry();
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{3, 8, 27, 5, 0}));
    EXPECT_FALSE(GameUser::Instance.LastData);
    EXPECT_FALSE(GameUser::Instance.needGuide);
}

TEST_F(LevelCatalogueTest, TamperedRecordStartsLikeAFirstRun) {
    GameUser stored;
    stored.Record = {3, 8, 27, 5, 0};
    stored.needGuide = false;
    storeRecord(stored);
    std::string text = prefs().GetString("key_useInfo");
    // The text keeps its length and stays valid JSON, so the signature, still that of the old
    // text, is the only thing that can give the change away.
    prefs().SetString("key_useInfo", text.replace(text.find("27"), 2, "29"));
    createRegistry();
    EXPECT_TRUE(GameUser::Instance.needGuide);
    EXPECT_EQ(GameUser::Instance.Record, (std::vector<int>{0, 0, 21, 0, 0}));
}

TEST_F(LevelCatalogueTest, DeveloperKeyLoadsTheNextTenByTenPair) {
    host.kind = platform::PlatformKind::Editor;  // the development editor's key alone
    UIManage* m = createRegistry();
    input.BeginFrame({{engine::InputEvent::Type::KeyDown, 0, {}, engine::Key::A, false}});
    frames(1);
    EXPECT_EQ(m->ssss, 1);
    EXPECT_EQ(m->path, "levels/10X10");
    EXPECT_TRUE(m->textureBlack);
    EXPECT_EQ(m->imageName, UIManage::NameOfLine(m->lineArray10[0]));
}

// A small catalogue on disk: every list line names its own picture, each of a colour of its own.
class PictureCatalogueTest : public DataFixture {
protected:
    PictureCatalogueTest() {
        // The process id keeps test processes running side by side out of each other's files, and
        // the removal clears what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("nonogram-catalogue-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "levels/10X10");
        fs::create_directories(root / "levels/15X15");
        files = std::make_unique<platform::FileResources>(root);
        // Replaces the shipped assets registered by the base fixture. It has to happen before
        // registry() creates the component, whose start-up reads the lists.
        services.provide<platform::Resources>(files.get());
        // The data start-up turns the log off; these tests read the errors it still takes.
        platform::Log::setForcedOn(true);
    }
    ~PictureCatalogueTest() override {
        // The forced switch is not part of what the base destructor restores, so it is undone
        // here.
        platform::Log::setForcedOn(false);
        fs::remove_all(root);
    }

    // No line feed follows the last line, since SplitLines would turn it into an extra empty
    // entry. Binary mode keeps line feeds as written.
    void writeList(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream out(root / name, std::ios::binary);
        for (size_t i = 0; i < lines.size(); ++i) out << lines[i] << (i + 1 < lines.size() ? "\n" : "");
    }
    // Every byte but red is 255, so pictures are opaque and the red value alone tells which file
    // was loaded.
    void writePicture(const std::string& relative, int n, uint8_t red) {
        std::vector<uint8_t> rgba(static_cast<size_t>(n * n * 4), 255);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
        ASSERT_TRUE(platform::writePng((root / relative).string(), n, n, rgba));
    }
    // Lines "i_p{i}#b.png" for solutions, "i_p{i}#c.png" for twins.
    static std::vector<std::string> listOf(int solutions, int twins) {
        std::vector<std::string> lines;
        for (int i = 0; i < solutions; ++i) lines.push_back(std::to_string(i) + "_p" + std::to_string(i) + "#b.png");
        for (int i = 0; i < twins; ++i) lines.push_back(std::to_string(i) + "_p" + std::to_string(i) + "#c.png");
        return lines;
    }
    UIManage* registry() {
        // The 5 list is written here for every test; the other lists must be on disk before this
        // call, or start-up finds them missing.
        writeList("level5", {"a", "b"});
        return scene->CreateObject("UIManage")->AddComponent<UIManage>();
    }

    fs::path root;
    std::unique_ptr<platform::FileResources> files;
};

TEST_F(PictureCatalogueTest, TwinComesFromTheFixedOffsetWhateverTheListLength) {
    writeList("level10", listOf(435, 3));
    writeList("level15", listOf(447, 2));
    writePicture("levels/10X10/2_p2#b.png", 10, 20);
    writePicture("levels/10X10/2_p2#c.png", 10, 200);
    writePicture("levels/15X15/1_p1#b.png", 15, 30);
    writePicture("levels/15X15/1_p1#c.png", 15, 220);
    UIManage* m = registry();

    m->path = "levels/10X10";
    ASSERT_TRUE(m->getTexture10(2));
    // Pixels are floats from 0 to 1, so red 20 reads as about 0.078; the tolerance is smaller than
    // one colour step of 1/255, about 0.004.
    EXPECT_NEAR(m->textureBlack->pixels[0].r, 20 / 255.0f, 1e-3);
    EXPECT_NEAR(m->textureOri->pixels[0].r, 200 / 255.0f, 1e-3);
    // After a pair is loaded, use holds the twin's resource path without its extension.
    EXPECT_EQ(m->use, "levels/10X10/2_p2#c");

    m->path = "levels/15X15";
    ASSERT_TRUE(m->getTexture15(1));
    EXPECT_NEAR(m->textureOri->pixels[0].r, 220 / 255.0f, 1e-3);
    EXPECT_EQ(m->use, "levels/15X15/1_p1#c");
}

TEST_F(PictureCatalogueTest, BadEntriesAreLoggedAndLeaveNoPair) {
    writeList("level10", listOf(435, 4));
    writePicture("levels/10X10/0_p0#b.png", 10, 0);  // its twin is missing
    writePicture("levels/10X10/1_p1#b.png", 9, 0);   // wrong size
    writePicture("levels/10X10/1_p1#c.png", 10, 0);
    { std::ofstream(root / "levels/10X10/2_p2#b.png") << "not a picture"; }
    writePicture("levels/10X10/2_p2#c.png", 10, 0);
    UIManage* m = registry();
    m->path = "levels/10X10";
    struct Case {
        int s;
        std::string inError;
    } cases[] = {
        {0, "levels/10X10/0_p0#c"}, {1, "9 by 9"}, {2, "levels/10X10/2_p2#b"}, {4, "line 439"}, {-1, "line -1"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so an error from an earlier entry cannot satisfy this one.
        logged.clear();
        EXPECT_FALSE(m->getTexture10(c.s)) << c.s;
        EXPECT_TRUE(logged_(c.inError, platform::LogLevel::Error)) << c.s << " should log " << c.inError;
    }
    logged.clear();
    m->getName10(900);
    EXPECT_TRUE(logged_("line 900", platform::LogLevel::Error));
}

TEST_F(PictureCatalogueTest, MissingListIsLoggedAndEmpty) {
    // The test writes no level10 list, and start-up is expected to carry on with an empty array.
    UIManage* m = registry();
    EXPECT_TRUE(m->lineArray10.empty());
    EXPECT_TRUE(logged_("'level10' is missing", platform::LogLevel::Error));
    EXPECT_FALSE(m->getTexture10(0));
}

}  // namespace
