// DrawListTest.cpp: the scene as a draw list and the damage between two lists, without a
// window: what is listed (and in which order), where text lines land, and which rectangles
// a change damages.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Looks.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
using engine::PixelRect;

// Every glyph 10 px wide, lines 20 px high, 24 px apart: positions are easy to reckon.
struct FixedMetrics : engine::TextMetrics {
    // The width comes from the byte count alone, so "abc" measures 30 px and "de" 20 px. Font size
    // and weight are ignored, which means a change of either cannot move a line through these
    // metrics.
    engine::Vec2 LineSize(const std::string& line, int, bool) override { return {10.0f * line.size(), 20}; }
    int LineSkip(int, bool) override { return 24; }
};

// Sets dst and bounds to the same rectangle, as for a command that is neither turned nor clipped.
// The shade changes the colour alone, so fill(a) against fill(a, 1) is a difference that stays in
// one place.
DrawCommand fill(PixelRect r, uint8_t shade = 0) {
    DrawCommand c;
    c.dst = c.bounds = r;
    c.color = {shade, shade, shade, 255};
    return c;
}

// Starts from fill() and changes the kind and key, so a sprite and a fill over the same rectangle
// differ only in those two. The key is fixed, hence two sprites on one rectangle compare equal.
DrawCommand sprite(PixelRect r) {
    DrawCommand c = fill(r);
    c.kind = DrawKind::Sprite;
    c.key = "heart";
    return c;
}

// The output is fixed at 100 by 100, and the case tables depend on it: a rectangle at 200, 200
// lies outside, and one of 100 by 60 covers 60% of the area.
DrawList list(std::vector<DrawCommand> commands) {
    DrawList l;
    l.width = 100;
    l.height = 100;
    l.commands = std::move(commands);
    return l;
}

// One comparison of two lists. When full is set the expected rects are empty, because a whole
// redraw is reported by the flag and not by a rectangle over the output.
struct DiffCase {
    const char* name;
    std::vector<DrawCommand> before, after;
    bool full;
    std::vector<PixelRect> rects;
};

TEST(DrawListDiff, DamagesOnlyWhatDiffers) {
    // Four 10 by 10 squares inside the 100 by 100 output, with at least 10 px between neighbours,
    // so damage to two of them stays two rectangles. The strip case uses gaps of 2 px instead: 10
    // + 2 + 10 + 2 + 10 gives its width of 34.
    PixelRect a{0, 0, 10, 10}, b{20, 0, 30, 10}, c{60, 60, 70, 70}, d{80, 80, 90, 90};
    const DiffCase cases[] = {
        {"equal lists", {fill(a), fill(b)}, {fill(a), fill(b)}, false, {}},
        {"a colour change", {fill(a), fill(b)}, {fill(a), fill(b, 9)}, false, {b}},
        {"a move damages both places", {fill(a)}, {fill(c)}, false, {a, c}},
        {"an insertion in the middle", {fill(a), fill(d)}, {fill(a), fill(c), fill(d)}, false, {c}},
        {"a removal", {fill(a), fill(c), fill(d)}, {fill(a), fill(d)}, false, {c}},
        {"changes at both ends",
         {fill(a), fill(b), fill(c), fill(d)},
         {fill(a, 1), fill(b), fill(c), fill(d, 1)},
         false,
         {a, d}},
        {"overlapping damage merges",
         {fill(a), fill({5, 5, 15, 15})},
         {fill(a, 1), fill({5, 5, 15, 15}, 1)},
         false,
         {{0, 0, 15, 15}}},
        {"cells side by side with thin gaps become one strip",
         {fill({0, 0, 10, 10}), fill({12, 0, 22, 10}), fill({24, 0, 34, 10})},
         {fill({0, 0, 10, 10}, 1), fill({12, 0, 22, 10}, 1), fill({24, 0, 34, 10}, 1)},
         false,
         {{0, 0, 34, 10}}},
        {"damage off the output is dropped", {fill({200, 200, 210, 210})}, {fill({200, 200, 210, 210}, 1)}, false, {}},
        {"most of the output changing draws it whole", {fill({0, 0, 100, 60})}, {fill({0, 0, 100, 60}, 1)}, true, {}},
        // A scaled picture is redrawn whole, so the rectangle grows over it.
        {"damage touching a picture covers the picture",
         {sprite({0, 0, 40, 40}), fill(a)},
         {sprite({0, 0, 40, 40}), fill(a, 1)},
         false,
         {{0, 0, 40, 40}}},
    };
    for (const DiffCase& t : cases) {
        engine::Damage dmg = engine::DiffDrawLists(list(t.before), list(t.after));
        EXPECT_EQ(dmg.full, t.full) << t.name;
        auto got = dmg.rects;
        auto want = t.rects;
        // Both sides are sorted by left edge, then top, so a case does not depend on the order in
        // which the diff reports its rectangles. Two expected rectangles in one case must not
        // share a top-left corner, or their order would be undefined here.
        auto order = [](const PixelRect& x, const PixelRect& y) { return std::tie(x.x0, x.y0) < std::tie(y.x0, y.y0); };
        std::sort(got.begin(), got.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(got, want) << t.name;
    }
}

TEST(DrawListDiff, OutputSizeOrBackgroundChangeIsAWholeRedraw) {
    // All three lists hold the same single command, so a whole redraw can come only from the size
    // or the background. The square is 1% of the output, far from the share that would force one
    // by itself.
    DrawList before = list({fill({0, 0, 10, 10})}), resized = before, recoloured = before;
    resized.width = 120;
    recoloured.background = {0, 0, 0, 255};
    EXPECT_TRUE(engine::DiffDrawLists(before, resized).full);
    EXPECT_TRUE(engine::DiffDrawLists(before, recoloured).full);
}

// EngineFixture comes first among the bases, so it is constructed before the constructor's body
// uses its scene. Each test starts with one camera and one canvas, and adds its own objects to
// them.
struct Listing : enginetest::EngineFixture, ::testing::Test {
    FixedMetrics metrics;
    engine::GameObject* canvas = nullptr;
    Listing() {
        auto* cam = scene->CreateObject("Camera")->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;  // 96 px a world unit at 540 by 960
        canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // Walks the scene afresh into an empty list at each call. That makes it the reference against
    // which the kept builder is checked further down.
    DrawList build() {
        DrawList out;
        engine::BuildDrawList(*scene, {540, 960}, &metrics, out);
        return out;
    }
    // Makes a one-unit square on the world's x axis, 96 px wide in this window. With no sprite
    // name it is listed as a plain fill. The renderer is returned so a test can change it, and its
    // object is reached through gameObject().
    engine::SpriteRenderer* world(float x, int order, const char* spriteName = "") {
        auto* o = scene->CreateObject("W");
        o->localPosition = {x, 0, 0};
        auto* s = o->AddComponent<engine::SpriteRenderer>();
        s->sortingOrder = order;
        s->sprite = spriteName;
        return s;
    }
};

TEST_F(Listing, WorldBySortingOrderThenCanvasAndHiddenThingsAreLeftOut) {
    // The object with order 2 is made before the one with order 1, so listing in creation order
    // would fail the checks below.
    world(0, 2);
    world(1, 1, "rounded");
    // Both left-out objects have the lowest order, so if either were listed it would come first
    // and shift the indices as well as the count. One is inactive, the other is active with an
    // alpha of 0.
    auto* hidden = world(2, 0);
    hidden->gameObject()->SetActive(false);
    auto* clear = world(3, 0);
    clear->color = Color{1, 1, 1, 0};
    auto* ui = scene->CreateObject("U", canvas);
    ui->rect.sizeDelta = {200, 100};
    ui->AddComponent<engine::Image>()->sprite = "heart";
    auto cmds = build().commands;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Shape);  // order 1 first
    EXPECT_EQ(cmds[0].radius, 19);             // 0.2 of 96 px
    // World x = 1 is 96 px right of the window's centre: 270 + 96 = 366, and half the width either
    // side gives 318..414. Vertically 480 plus and minus 48 gives 432..528.
    EXPECT_EQ(cmds[0].dst, (PixelRect{318, 432, 414, 528}));
    EXPECT_EQ(cmds[1].kind, DrawKind::Fill);
    EXPECT_EQ(cmds[2].kind, DrawKind::Sprite);
    EXPECT_EQ(cmds[2].key, "heart");
    // 200 by 100 canvas units at half a pixel each, centred.
    EXPECT_EQ(cmds[2].dst, (PixelRect{220, 455, 320, 505}));
}

TEST_F(Listing, TextBecomesOneCommandPerLinePlacedByItsAnchor) {
    struct Case {
        engine::TextAnchor anchor;
        PixelRect first, second;
    };
    // The label is 400 by 200 canvas units: 200 by 100 pixels at x 170..370, y 430..530.
    const Case cases[] = {
        {engine::TextAnchor::UpperLeft, {170, 432, 200, 452}, {170, 456, 190, 476}},
        {engine::TextAnchor::MiddleCenter, {255, 458, 285, 478}, {260, 482, 280, 502}},
        {engine::TextAnchor::LowerRight, {340, 484, 370, 504}, {350, 508, 370, 528}},
    };
    auto* o = scene->CreateObject("T", canvas);
    o->rect.sizeDelta = {400, 200};
    auto* text = o->AddComponent<engine::Text>();
    text->text = "abc\nde";
    // The same label is used for each case and only its alignment changes, so the differences in
    // position come from the anchor alone.
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        auto cmds = build().commands;
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_EQ(cmds[0].key, "abc");
        EXPECT_EQ(cmds[0].dst, c.first) << static_cast<int>(c.anchor);
        EXPECT_EQ(cmds[1].dst, c.second) << static_cast<int>(c.anchor);
    }
}

TEST_F(Listing, GroupAlphaScalesTheColourAndAnInvisibleGroupListsNothing) {
    auto* group = scene->CreateObject("G", canvas);
    auto* cg = group->AddComponent<engine::CanvasGroup>();
    auto* ui = scene->CreateObject("U", group);
    ui->rect.sizeDelta = {100, 100};
    ui->AddComponent<engine::Image>()->color = Color{1, 0, 0, 1};
    cg->alpha = 0.5f;
    auto cmds = build().commands;
    ASSERT_EQ(cmds.size(), 1u);
    // The group's 0.5 multiplies the alpha of the image under it: 0.5 of 255 is 127.5, rounded to
    // 128. Red stays at 255, so the colour is not premultiplied.
    EXPECT_EQ(cmds[0].color, (engine::Rgba8{255, 0, 0, 128}));
    cg->alpha = 0;
    EXPECT_TRUE(build().commands.empty());
}

// A builder kept from frame to frame lists what a fresh walk lists after every kind of change:
// those that alter the hierarchy, and those it hears of from the journal of looks (each one
// alone in its frame, so the kept commands of everything else must stay right).
TEST_F(Listing, AKeptWalkFollowsEveryChange) {
    // These pointers are shared by the steps, which run in order on one scene. The last steps
    // destroy a's object and then c, so a new step that uses either must go before them.
    auto* a = world(0, 0);
    auto* b = world(1, 0, "heart");
    // The group has children but no graphic of its own. Scaling, moving or hiding it shows only
    // through C and the label, which were not changed themselves.
    auto* group = scene->CreateObject("Group");
    group->localPosition = {-1, 1, 0};
    auto* c = scene->CreateObject("C", group)->AddComponent<engine::SpriteRenderer>();
    c->sprite = "rounded";
    auto* label = scene->CreateObject("Label", group)->AddComponent<engine::TextMesh>();
    label->text = "7";
    auto* hidden = world(3, 0);
    hidden->gameObject()->SetActive(false);
    auto* cam = scene->FindObjectOfType<engine::Camera>();
    auto* panel = scene->CreateObject("Panel", canvas);
    auto* fade = panel->AddComponent<engine::CanvasGroup>();
    auto* image = scene->CreateObject("Image", panel)->AddComponent<engine::Image>();
    auto* caption = scene->CreateObject("Caption", panel)->AddComponent<engine::Text>();
    caption->text = "Go";
    // Set by the step that adds the strip and read by the one that destroys it, so those two must
    // keep their order. Until then it is null.
    engine::GameObject* strip = nullptr;
    // The steps build on each other: "and seen again" needs the step before it, and child(2) of
    // the group exists only because D and b have by then joined C and the label.
    const struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"a move", [&] { a->gameObject()->localPosition = {2, 1, 0}; }},
        {"a parent scaled", [&] { group->localScale = {2, 2, 1}; }},
        {"a parent moved", [&] { group->localPosition += engine::Vec3{0.5f, 0, 0}; }},
        {"a turn", [&] { c->gameObject()->localRotationZ = 30; }},
        {"a recolour", [&] { b->color = Color{1, 0, 0, 1}; }},
        {"another sprite", [&] { b->sprite = "circle"; }},
        {"a new size", [&] { c->size = {2, 0.5f}; }},
        {"a text with more lines", [&] { label->text = "7\n12"; }},
        {"a bigger text", [&] { label->characterSize = 0.8f; }},
        {"a text aligned and bold", [&] {
             label->alignment = engine::TextAnchor::UpperLeft;
             label->bold = true;
         }},
        {"a graphic made clear", [&] { b->color = Color{1, 0, 0, 0}; }},
        {"and seen again", [&] { b->color = Color{0, 0, 1, 1}; }},
        {"a hidden object changed", [&] { hidden->color = Color{0, 1, 0, 1}; }},
        {"the camera moved", [&] { cam->gameObject()->localPosition = {0.25f, 0, 0}; }},
        {"the camera zoomed", [&] { cam->orthographicSize = 4; }},
        {"an image recoloured", [&] { image->color = Color{0, 0, 1, 1}; }},
        {"an image given a sprite", [&] { image->sprite = "heart"; }},
        {"an image partly filled", [&] {
             image->type = engine::Image::Type::Filled;
             image->fillAmount = 0.5f;
         }},
        {"an image resized", [&] { image->gameObject()->rect.sizeDelta = {300, 50}; }},
        {"a panel stretched", [&] {
             // The panel draws nothing, so its new anchors can matter only through the image and
             // caption laid out inside it.
             panel->rect.anchorMin = {0, 0};
             panel->rect.anchorMax = {1, 1};
         }},
        {"a panel moved", [&] { panel->localPosition = {40, -20, 0}; }},
        {"a group faded", [&] { fade->alpha = 0.5f; }},
        {"a caption rewritten", [&] { caption->text = "Again"; }},
        {"a caption enlarged", [&] { caption->fontSize = 80; }},
        {"the canvas resolution", [&] { canvas->GetComponent<engine::Canvas>()->referenceResolution = {720, 1280}; }},
        {"several at once", [&] {
             // Three changes of different kinds fall in one frame: a colour, the position of a
             // parent and a text. The kept list must take in all of them from a single build.
             a->color = Color{0, 1, 0, 1};
             group->localPosition = {0, 0, 0};
             label->text = "3";
         }},
        {"a sorting order", [&] { a->sortingOrder = 5; }},
        {"an object hidden", [&] { group->SetActive(false); }},
        {"something under it changed meanwhile", [&] { c->color = Color{1, 1, 0, 1}; }},
        {"and shown", [&] { group->SetActive(true); }},
        {"an image hidden", [&] { image->gameObject()->SetActive(false); }},
        {"and shown again", [&] { image->gameObject()->SetActive(true); }},
        {"the canvas hidden", [&] { canvas->SetActive(false); }},
        {"and back", [&] { canvas->SetActive(true); }},
        {"a graphic switched off", [&] { b->setEnabled(false); }},
        {"and on", [&] { b->setEnabled(true); }},
        {"a new object", [&] { scene->CreateObject("D", group)->AddComponent<engine::SpriteRenderer>()->sprite = "x"; }},
        {"a graphic added", [&] { a->gameObject()->AddComponent<engine::TextMesh>()->text = "hi"; }},
        {"a move under another parent", [&] { b->gameObject()->SetParent(group); }},
        {"a sibling moved first", [&] { b->gameObject()->SetSiblingIndex(0); }},
        {"a canvas added", [&] { group->child(2)->AddComponent<engine::Canvas>(); }},
        {"a strip at the bottom edge", [&] {
             // Adding the strip also moves things this step does not touch, since the other canvas
             // and the camera's view give up room to it.
             strip = scene->CreateObject("Overlay");
             strip->AddComponent<engine::Canvas>()->fullWindow = true;
             auto* bar = scene->CreateObject("Bar", strip);
             bar->rect.anchorMin = {0, 0};
             bar->rect.anchorMax = {1, 0};
             bar->rect.pivot = {0.5f, 0};
             bar->rect.sizeDelta = {0, 150};
             bar->AddComponent<engine::SafeAreaStrip>();
             bar->AddComponent<engine::Image>();
         }},
        {"the view zoomed and panned", [&] {
             cam->zoom = 2;
             cam->pan = {1, -0.5f};
         }},
        {"the strip gone", [&] { scene->DestroyImmediate(strip); }},
        {"an object destroyed at once", [&] { scene->DestroyImmediate(a->gameObject()); }},
        {"a component destroyed at the frame's end",
         [&] {
             // Destroy leaves the removal to the destroy phase. No frame loop runs here, so the
             // step runs that phase itself before the lists are compared.
             scene->Destroy(c);
             scene->DestroyPhase();
         }},
    };
    // Lives through all the steps, since what it keeps between builds is what is under test. The
    // output list is new each time, so nothing can be carried over in that.
    engine::DrawListBuilder kept;
    DrawList first;
    kept.Build(*scene, {540, 960}, &metrics, first);
    // Builds once before the first change so that there is something to keep. A mismatch here
    // stops the test, because the steps would then start from a wrong list.
    ASSERT_EQ(first.commands, build().commands);
    for (const Step& step : steps) {
        step.change();
        DrawList out;
        // The kept builder runs right after the change and before the fresh walk, so it meets the
        // change first. A mismatch is reported under the step's name and the later steps still
        // run.
        kept.Build(*scene, {540, 960}, &metrics, out);
        EXPECT_EQ(out.commands, build().commands) << step.name;
    }
}

// An ad banner's strip at a window edge: every other canvas and the board camera lay out in
// what it leaves, at once and until it goes; a strip on a canvas that is itself laid out in
// the safe area makes no room.
TEST_F(Listing, AStripAtAWindowEdgeTakesItsRoomFromEveryOtherCanvasAndTheCamera) {
    const engine::Vec2 px{540, 960};
    auto* button = scene->CreateObject("Button", canvas);
    // Anchored and pivoted at the bottom centre, the button rests on the lower edge of its
    // canvas's area, so its y shows directly how far that edge was raised.
    button->rect.anchorMin = button->rect.anchorMax = {0.5f, 0};
    button->rect.pivot = {0.5f, 0};
    button->rect.sizeDelta = {200, 100};
    button->AddComponent<engine::Image>()->color = Color{0, 0, 1, 1};
    auto* cam = scene->FindObjectOfType<engine::Camera>();
    auto overlay = [&](bool fullWindow) {
        auto* root = scene->CreateObject("Overlay");
        root->AddComponent<engine::Canvas>()->fullWindow = fullWindow;
        auto* bar = scene->CreateObject("Bar", root);
        bar->rect.anchorMin = {0, 0};
        bar->rect.anchorMax = {1, 0};
        bar->rect.pivot = {0.5f, 0};
        bar->rect.sizeDelta = {0, 150};  // 75 px at this window
        bar->AddComponent<engine::SafeAreaStrip>();
        bar->AddComponent<engine::Image>();
        return root;
    };
    // Finds the button in the list by its pure blue, which nothing else in this test uses. It
    // returns the lower edge measured from the top of the window, or -1 when the button is not
    // listed, which matches none of the expected values.
    auto bottomOfButton = [&] {
        for (auto& c : build().commands)
            if (c.color == engine::Rgba8{0, 0, 255, 255}) return c.dst.y1;
        return -1;
    };
    // The two checks measure from opposite edges. Layout rectangles count y from the bottom and
    // draw commands from the top, so 0 here and 960 below are the same edge; with the strip they
    // become 75 and 960 - 75 = 885.
    EXPECT_EQ(engine::UiLayout::PixelRect(*button, px).y, 0);
    EXPECT_EQ(bottomOfButton(), 960);

    auto* strip = overlay(true);
    EXPECT_EQ(engine::SafeAreaOf(*scene, px), (engine::Rect{0, 75, 540, 885}));
    EXPECT_FLOAT_EQ(engine::UiLayout::PixelRect(*button, px).y, 75);
    EXPECT_EQ(bottomOfButton(), 885);
    // The strip reaches up to y = 75, so 80 falls on the raised button and 70 on the bar. Hit
    // testing must use the same safe area as drawing, or taps would miss what is shown.
    EXPECT_EQ(engine::UiLayout::HitTest(*scene, {270, 80}, px), button) << "a tap just above the strip";
    EXPECT_EQ(engine::UiLayout::HitTest(*scene, {270, 70}, px)->name(), "Bar");
    const engine::Vec2 centre = cam->WorldToScreenPoint(cam->gameObject()->position(), px);
    EXPECT_FLOAT_EQ(centre.y, 75 + 885 / 2.0f) << "the camera's view is the safe area's";
    // Converting back must undo the conversion above with the same safe area, or a touch would
    // land on a different world point from the one drawn under it.
    EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint(centre, px).y, cam->gameObject()->position().y);

    strip->SetActive(false);
    EXPECT_EQ(engine::SafeAreaOf(*scene, px), (engine::Rect{0, 0, 540, 960}));
    // Shown again first, so that it is the destruction, and not the earlier hiding, that gives the
    // room back.
    strip->SetActive(true);
    scene->DestroyImmediate(strip);
    EXPECT_EQ(engine::SafeAreaOf(*scene, px), (engine::Rect{0, 0, 540, 960})) << "gone with its strip";
    overlay(false);
    EXPECT_EQ(engine::SafeAreaOf(*scene, px), (engine::Rect{0, 0, 540, 960}));
}

// A camera kept to an area of the window shows its view there only: the view is fitted to
// the area, the world's commands are clipped to it (one wholly outside is left out), and
// the canvases are not.
TEST_F(Listing, ACameraWithAnAreaShowsAndClipsItsWorldThere) {
    const engine::Vec2 px{540, 960};
    auto* cam = scene->FindObjectOfType<engine::Camera>();
    world(0, 0);                         // at the view's centre
    // With the ten-unit view fitted to the area's 480 px height, a unit is 48 px. This object is
    // centred at 240 + 4 * 48 = 432 and 96 px wide, so it spans 384..480 and crosses the edge at
    // 440.
    world(4, 0)->size = {2, 1};          // across the area's right edge
    world(-9, 0);                        // wholly left of it
    auto* ui = scene->CreateObject("U", canvas);
    // As wide as the whole window, so it reaches past both sides of the area and would show a clip
    // wrongly applied to it.
    ui->rect.sizeDelta = {1080, 100};
    ui->AddComponent<engine::Image>()->sprite = "heart";
    for (auto& c : build().commands) EXPECT_TRUE(c.clip.empty()) << "no area, no clip";

    cam->area = {40, 200, 400, 480};  // window pixels, origin bottom-left
    EXPECT_EQ(cam->viewport(px), (engine::Rect{40, 200, 400, 480}));
    const engine::Vec2 centre = cam->WorldToScreenPoint(cam->gameObject()->position(), px);
    EXPECT_FLOAT_EQ(centre.x, 240);
    EXPECT_FLOAT_EQ(centre.y, 440);
    // The vertical axis is flipped: the top is 960 - (200 + 480) = 280 and the bottom 960 - 200 =
    // 760. The sides stay at 40 and 40 + 400 = 440.
    const PixelRect clip{40, 280, 440, 760};  // the area, origin top-left
    auto cmds = build().commands;
    ASSERT_EQ(cmds.size(), 3u);
    // The two world objects have equal sorting orders and are listed in the order they were made,
    // so index 1 is the one across the edge.
    for (int i : {0, 1}) {
        EXPECT_EQ(cmds[i].clip, clip);
        // Only bounds is cut to the clip; dst keeps the full rectangle, so the object keeps its
        // size and place and merely shows less of itself.
        EXPECT_EQ(cmds[i].bounds, cmds[i].dst.intersect(clip));
    }
    EXPECT_EQ(cmds[1].bounds.x1, 440) << "cut at the area's edge";
    EXPECT_LT(cmds[1].bounds.w(), cmds[1].dst.w());
    EXPECT_EQ(cmds[2].key, "heart");
    EXPECT_TRUE(cmds[2].clip.empty()) << "the canvases are drawn over the whole window";

    cam->area = {600, 0, 100, 100};  // off the window: the safe area again
    EXPECT_EQ(cam->viewport(px), (engine::Rect{0, 0, 540, 960}));
}

// Each object is handed over once a take however often it changed; more objects than the
// journal holds, a change it cannot place, or a change of the hierarchy hand over
// "everything" instead.
TEST_F(Listing, TheJournalHandsEachObjectOnceOrEverything) {
    engine::LookJournal& journal = engine::LookJournal::here();
    // Empties the journal of what the fixture's own objects left in it, so that the first check
    // sees only the object made next.
    journal.take();
    auto* a = scene->CreateObject("A");
    EXPECT_TRUE(journal.take().everything) << "an object made";
    a->localPosition = {1, 0, 0};
    a->localPosition = {2, 0, 0};
    a->localScale = {2, 2, 1};
    engine::LookJournal::Taken t = journal.take();
    EXPECT_FALSE(t.everything);
    EXPECT_EQ(*t.objects, (std::vector<engine::GameObject*>{a}));
    // Assigning an equal value is not noted, so code may set a position each frame without causing
    // the object to be listed again.
    a->localPosition = {2, 0, 0};  // the same value: nothing changed
    EXPECT_TRUE(journal.take().objects->empty());
    std::vector<engine::GameObject*> many;
    for (int i = 0; i < 5000; ++i) many.push_back(scene->CreateObject("M"));
    // This take also clears the "everything" left by making the objects. Without it the check
    // after the moves would pass whether or not the journal had overflowed.
    EXPECT_TRUE(journal.take().everything) << "objects made";
    for (auto* o : many) o->localPosition = {1, 1, 0};
    EXPECT_TRUE(journal.take().everything) << "more objects than the journal holds";
    a->AddComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(journal.take().everything) << "a component added";
    a->SetParent(many[0]);
    EXPECT_TRUE(journal.take().everything) << "an object moved in the hierarchy";
    journal.note(nullptr);
    EXPECT_TRUE(journal.take().everything);
    // "Everything" holds for one take only; the next one starts from an empty journal.
    EXPECT_FALSE(journal.take().everything);
}

TEST_F(Listing, ATurnedObjectDamagesItsWholeTurnedExtent) {
    auto* s = world(0, 0);
    DrawList before = build();
    s->gameObject()->localRotationZ = 45;
    DrawList after = build();
    ASSERT_EQ(after.commands.size(), 1u);
    const DrawCommand& c = after.commands[0];
    EXPECT_FALSE(c.clipsExactly());
    // A 96-pixel square turned 45 degrees spans 136 pixels.
    EXPECT_GE(c.bounds.w(), 136);
    // 96 times the square root of 2 is about 135.8, so 136 is the least whole-pixel width that
    // covers it. The upper limit leaves a few pixels for rounding outwards but would catch a much
    // too generous extent.
    EXPECT_LE(c.bounds.w(), 140);
    auto dmg = engine::DiffDrawLists(before, after);
    ASSERT_EQ(dmg.rects.size(), 1u);
    // The old square and the turned one share a centre, so their damage is one rectangle that
    // covers both the pixels to clear and those to draw.
    EXPECT_EQ(dmg.rects[0], c.bounds.unite(before.commands[0].bounds));
}

}  // namespace
