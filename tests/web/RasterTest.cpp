// RasterTest.cpp: the browser's software rasterizer and its fonts and store, natively: a
// damaged rectangle redrawn alone gets the pixels of a whole redraw, fills blend and clip,
// text lines are drawn from the bundled fonts, and the store commits each frame's changes
// once and survives damaged stored records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backends/web/Raster.h"
#include "backends/web/StbFont.h"
#include "backends/web/WebPreferenceStore.h"
#include "platform/Resources.h"

namespace {

using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
using engine::PixelRect;
using engine::Rgba8;
using platform::web::Raster;
using platform::web::StbFonts;

// `name` has to be a file in the assets' fonts folder, because the read result is dereferenced
// straight away.
std::vector<uint8_t> font(const char* name) {
    return *platform::readFileBytes(std::filesystem::path(NONOGRAM_ASSETS_DIR) / "fonts" / name);
}

struct RasterFixture : ::testing::Test {
    platform::FileResources res{NONOGRAM_ASSETS_DIR};
    StbFonts fonts{font("DejaVuSans.ttf"), font("DejaVuSans-Bold.ttf")};

    // Bounds start out equal to dst, which holds only for an upright rectangle; a caller that sets
    // an angle has to widen them itself.
    static DrawCommand cmd(DrawKind kind, PixelRect dst, Rgba8 color) {
        DrawCommand c;
        c.kind = kind;
        c.dst = dst;
        c.bounds = dst;
        c.color = color;
        return c;
    }
    // The empty rectangle is a placeholder: dst is measured with the same fonts the rasterizer
    // draws with, so the box follows the string, the size and the weight.
    DrawCommand text(const std::string& line, int x, int y, int px, bool bold = false) {
        DrawCommand c = cmd(DrawKind::Text, {}, {30, 40, 60, 255});
        c.key = line;
        c.fontPx = px;
        c.bold = bold;
        engine::Vec2 size = fonts.LineSize(line, px, bold);
        c.dst = {x, y, x + static_cast<int>(size.x), y + static_cast<int>(size.y)};
        c.bounds = c.dst;
        return c;
    }
    // A screen's worth of every kind of command.
    DrawList scene(int shift) {
        // A non-zero `shift` moves the rounded shape, stretches the sprite by its right edge
        // alone, turns the tilted fill further and changes the text. The top bar and the half fill
        // stay identical, so a diff of two scenes has both changed and unchanged commands.
        DrawList l;
        l.width = 480;
        l.height = 400;
        l.commands.push_back(cmd(DrawKind::Fill, {0, 0, 480, 30}, {60, 90, 160, 255}));
        // Alpha 230 makes this translucent: painting it again over its own old pixels, without
        // rebuilding what lies beneath, would give a different colour.
        DrawCommand round = cmd(DrawKind::Shape, {10 + shift, 40, 110 + shift, 90}, {250, 250, 250, 230});
        round.radius = 14;
        l.commands.push_back(round);
        DrawCommand sprite = cmd(DrawKind::Sprite, {120, 40, 170 + shift, 100}, {255, 200, 200, 255});
        sprite.key = "button_green";
        l.commands.push_back(sprite);
        DrawCommand turned = cmd(DrawKind::Fill, {40, 100, 80, 120}, {200, 30, 30, 180});
        turned.angle = 30.0f + shift;
        // A turned rectangle reaches past its dst, so the bounds are widened by hand to 30..90 by
        // 90..130, where cmd() left 40..80 by 100..120.
        turned.bounds = {30, 90, 90, 130};
        l.commands.push_back(turned);
        DrawCommand half = cmd(DrawKind::Fill, {100, 110, 190, 150}, {20, 160, 60, 255});
        half.fill = 0.5f;
        l.commands.push_back(half);
        l.commands.push_back(text(shift ? "Grille 5×5" : "Grille 5x5", 12 + shift, 4, 18, true));
        return l;
    }
};

TEST_F(RasterFixture, ADamagedRedrawGivesThePixelsOfAWholeOne) {
    for (int shift : {1, 3, 7}) {
        DrawList before = scene(0), after = scene(shift);
        // `partial` goes through the old scene and then the damage, while `whole` sees only the
        // new scene; equal pixels mean nothing stale survived.
        Raster partial(res, fonts), whole(res, fonts);
        partial.Draw(before, {true, {}});
        const engine::Damage damage = engine::DiffDrawLists(before, after);
        ASSERT_FALSE(damage.none());
        // Without this, a diff that answered "full" for each shift would let the comparison below
        // pass with no partial redraw ever tried.
        if (shift == 1) {
            EXPECT_FALSE(damage.full) << "a small change redraws only its rectangles";
        }
        auto drawn = partial.Draw(after, damage);
        whole.Draw(after, {true, {}});
        EXPECT_EQ(partial.pixels(), whole.pixels()) << "shift " << shift;
        // A partial redraw reports one drawn rectangle per damaged one; a full redraw is not held
        // to that count.
        if (!damage.full) {
            ASSERT_EQ(drawn.size(), damage.rects.size());
        }
    }
}

TEST_F(RasterFixture, FillsBlendAndKeepInsideTheirClipAndFraction) {
    DrawList l;
    l.width = 20;
    l.height = 10;
    l.background = {0, 0, 0, 255};
    DrawCommand half = cmd(DrawKind::Fill, {0, 0, 20, 10}, {255, 255, 255, 128});
    // The clip keeps the translucent white to columns 0 to 9, so the red fill beside it lands on
    // plain background.
    half.clip = {0, 0, 10, 10};
    l.commands.push_back(half);
    DrawCommand part = cmd(DrawKind::Fill, {10, 0, 20, 10}, {255, 0, 0, 255});
    // Half of columns 10 to 19 is shown, 10 to 14: x = 12 is therefore red and x = 17 still
    // background.
    part.fill = 0.5f;
    l.commands.push_back(part);
    Raster r(res, fonts);
    r.Draw(l, {true, {}});
    // Four bytes a pixel, and the 20 must match the list's width: pixel (2, 5) starts at byte (5 *
    // 20 + 2) * 4 = 408.
    auto px = [&](int x, int y) {
        const uint8_t* p = &r.pixels()[(static_cast<size_t>(y) * 20 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(2, 5), (std::vector<int>{128, 128, 128, 255}));  // half white over black
    EXPECT_EQ(px(12, 5), (std::vector<int>{255, 0, 0, 255}));     // the fill's shown half
    EXPECT_EQ(px(17, 5), (std::vector<int>{0, 0, 0, 255}));       // outside both
}

TEST_F(RasterFixture, TextComesFromTheBundledFontsAtTheAskedSize) {
    const engine::Vec2 small = fonts.LineSize("Nonogram", 16, false), big = fonts.LineSize("Nonogram", 32, false);
    EXPECT_GT(small.x, 40);
    // Twice the size is not exactly twice the width, hence the tolerance of 3.
    EXPECT_NEAR(big.x, 2 * small.x, 3);
    EXPECT_GT(fonts.LineSize("Nonogram", 16, true).x, small.x);  // bold is wider
    EXPECT_GE(fonts.LineSkip(16, false), static_cast<int>(small.y));
    const auto& mask = fonts.Line("Nonogram", 16, false);
    EXPECT_EQ(mask.w, static_cast<int>(small.x));
    EXPECT_EQ(mask.h, static_cast<int>(small.y));
    // The right dimensions alone would also fit a blank mask, so strongly covered pixels are
    // counted.
    EXPECT_GT(std::count_if(mask.cover.begin(), mask.cover.end(), [](uint8_t c) { return c > 128; }), 50);
    // Damaged UTF-8 and absurd sizes draw something or nothing, never crash.
    EXPECT_GT(fonts.Line(std::string("a\xff\xc3", 3), 16, false).w, 0);
    EXPECT_EQ(fonts.Line("a", 0, false).w, 0);
    EXPECT_EQ(fonts.Line("a", 100000, false).w, 0);
}

TEST(WebUtf8, DecodesCodePointsAndReplacesDamage) {
    // Damage costs one U+FFFD per byte in these cases, and decoding resumes at the next byte. A
    // sound pair combines its payload bits: c3 97 gives 3 * 64 + 0x17 = 0xD7. The "\xff" literal
    // is split from "a" because a is a hex digit and would join the escape.
    const struct {
        std::string text;
        std::vector<uint32_t> cps;
    } cases[] = {
        {"ab", {'a', 'b'}},
        {"\xc3\x97", {0xD7}},
        {"\xf0\x9f\x90\xb1", {0x1F431}},
        {"\xff"
         "a",
         {0xFFFD, 'a'}},
        {"\xe2\x82", {0xFFFD, 0xFFFD}},              // cut short
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(platform::web::decodeUtf8(c.text), c.cps) << c.text;
}

TEST(WebPreferenceStore, CommitsEachFramesChangesOnceAndReadsBackWhatItStored) {
    std::vector<nlohmann::json> commits;
    // The callback stands in for the page: it keeps each commit parsed, so the tests can count
    // commits and look inside them.
    platform::web::WebPreferenceStore store([&](const std::string& j) { commits.push_back(nlohmann::json::parse(j)); });
    ASSERT_TRUE(store.Load("[]"));
    store.SetInt("level", 4);
    store.SetString("name", "cat");
    store.SetFloat("volume", 0.5f);
    store.Save();
    store.Save();  // nothing new: no second commit
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]["put"].size(), 3u);
    store.DeleteKey("name");
    store.Save();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1]["del"], nlohmann::json::array({"name"}));
    EXPECT_EQ(commits[1]["put"].size(), 0u);
    // The clear and the later "fresh" travel in one commit, so whoever applies it has to clear
    // first, or the new value is wiped too.
    store.DeleteAll();
    store.SetInt("fresh", 1);
    store.Save();
    EXPECT_EQ(commits[2]["clear"], true);
    EXPECT_EQ(commits[2]["put"].size(), 1u);

    // What was committed is what the page hands back at the next start.
    platform::web::WebPreferenceStore again(nullptr);
    // The entries under "put" have the shape Load() takes, so the first commit's three go back in
    // unchanged.
    nlohmann::json stored = nlohmann::json::array();
    for (auto& p : commits[0]["put"]) stored.push_back(p);
    ASSERT_TRUE(again.Load(stored.dump()));
    EXPECT_EQ(again.GetInt("level"), 4);
    EXPECT_EQ(again.GetString("name"), "cat");
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.5f);
}

TEST(WebPreferenceStore, AfterAFailedCommitTheWholeStoreIsWrittenAgain) {
    std::vector<nlohmann::json> commits;
    platform::web::WebPreferenceStore store([&](const std::string& j) { commits.push_back(nlohmann::json::parse(j)); });
    store.SetInt("a", 1);
    store.Save();
    store.SetInt("b", 2);
    store.Save();
    // The browser refused the commit of "b" (a full disk): "b" must not be lost.
    store.setUnsavedReason("the browser's storage cannot be written: quota");
    // No key changed since the last Save(), yet the reported failure forces a commit. It clears
    // and resends "a" as well as "b", since the clear would otherwise drop "a".
    store.Save();
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits[2]["clear"], true);
    EXPECT_EQ(commits[2]["put"].size(), 2u);
    store.setUnsavedReason("");
    store.Save();
    EXPECT_EQ(commits.size(), 3u) << "once writes land, nothing more to send";
}

TEST(WebPreferenceStore, DamagedStoredRecordsAreSkippedNotFatal) {
    platform::web::WebPreferenceStore store(nullptr);
    // Text that does not parse and JSON that is not an array are both refused outright; within an
    // array, only the bad records are dropped.
    EXPECT_FALSE(store.Load("not json"));
    EXPECT_FALSE(store.Load("{\"a\":1}"));
    // A record is key, kind, value as text; here kind 1 reads back as an integer and kind 0 as a
    // string.
    ASSERT_TRUE(store.Load(R"([["ok",1,"7"],["bad kind",9,"1"],["short",1],[3,1,"1"],["int",1,"12abc"],)"
                           R"(["big",1,"99999999999"],["f",2,"x"],"junk",["s",0,"text"]])"));
    EXPECT_EQ(store.GetInt("ok"), 7);
    EXPECT_FALSE(store.HasKey("bad kind"));
    EXPECT_FALSE(store.HasKey("short"));
    // The whole text must be a number: a parser that stopped at the first letter would return 12
    // here.
    EXPECT_EQ(store.GetInt("int", -1), -1);
    // 99999999999 is beyond a 32-bit integer's 2147483647, and it falls back to the default
    // instead of being wrapped or clamped.
    EXPECT_EQ(store.GetInt("big", -1), -1);
    EXPECT_EQ(store.GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("s"), "text");
    EXPECT_EQ(store.GetInt("s", 5), 5);  // another type reads as the default
}

}  // namespace
