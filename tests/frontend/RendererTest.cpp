// RendererTest.cpp: the software renderer over hand-built scenes: draw order, tints and
// alpha, filled images, rounded corners, missing sprites, odd window sizes, and skipping
// unchanged frames.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "FrontendFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "backends/sdl/SdlFrontEnd.h"
#include "backends/sdl/SdlRenderer.h"
#include "platform/Resources.h"

namespace {

using namespace frontend_test;
using engine::Color;

struct Render : ::testing::Test {
    SceneHarness h;
    std::unique_ptr<platform::SdlFrontEnd> fe;
    engine::FrameDrawing drawing;  // lists the scene and its damage for the front end
    engine::GameObject* canvas = nullptr;

    void SetUp() override {
        platform::SdlFrontEndOptions o;
        o.headless = true;
        o.width = 540;  // half the canvas's reference: one canvas unit is half a pixel
        o.height = 960;
        o.assetsDir = NONOGRAM_ASSETS_DIR;
        o.resources = &h.resources;
        fe = std::make_unique<platform::SdlFrontEnd>(o);
        auto* cam = h.scene->CreateObject("Camera");
        auto* c = cam->AddComponent<engine::Camera>();
        c->orthographicSize = 5;  // 96 px a world unit
        c->backgroundColor = Color::black();
        canvas = h.scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    engine::SpriteRenderer* worldSprite(engine::Vec3 pos, engine::Vec2 size, Color color, int order = 0,
                                        const char* sprite = "") {
        auto* o = h.scene->CreateObject("W", nullptr);
        o->localPosition = pos;
        auto* s = o->AddComponent<engine::SpriteRenderer>();
        s->size = size;
        s->color = color;
        s->sortingOrder = order;
        s->sprite = sprite;
        return s;
    }
    engine::Image* uiImage(engine::Vec2 size, Color color, const char* sprite = "",
                           engine::GameObject* parent = nullptr) {
        auto* o = h.scene->CreateObject("U", parent ? parent : canvas);
        o->rect.sizeDelta = size;
        auto* i = o->AddComponent<engine::Image>();
        i->color = color;
        i->sprite = sprite;
        return i;
    }
    platform::Image shot() {
        h.frame();
        int w = 0, hh = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(drawing.Capture(*h.scene, *fe, w, hh, rgba));
        platform::Image img;
        img.width = w;
        img.height = hh;
        for (int y = hh - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                img.pixels.push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1});
            }
        return img;
    }
    void resize(int w, int hh) {
        fe->Resize(w, hh);
        h.screen.width = static_cast<float>(w);
        h.screen.height = static_cast<float>(hh);
    }
};

TEST_F(Render, WorldBySortingOrderUnderTheCanvasInHierarchyOrder) {
    worldSprite({0, 0, 0}, {2, 2}, Color::red(), 1);     // x 174..366 around the centre (270, 480)
    worldSprite({0.5f, 0, 0}, {2, 2}, {0, 0, 1, 1}, 0);  // lower order: under the red one, x 222..414
    worldSprite({0, 3, 0}, {1, 1}, {0, 1, 0, 1});        // 288 px above the centre
    uiImage({100, 100}, Color::white());                 // canvas over the world: x 245..295
    uiImage({40, 40}, {1, 1, 0, 1});                     // later sibling on top: x 260..280
    auto img = shot();
    // Each sample to the right leaves one more layer behind: x = 270 lies in all of them, 288 is
    // past the yellow image, 330 past the white one and 390 past the red sprite, where the blue
    // one shows.
    EXPECT_TRUE(near(pixelAt(img, 270, 480), hex(0xffff00)));
    EXPECT_TRUE(near(pixelAt(img, 288, 480), hex(0xffffff)));
    EXPECT_TRUE(near(pixelAt(img, 330, 480), hex(0xff0000)));
    EXPECT_TRUE(near(pixelAt(img, 390, 480), hex(0x0000ff)));
    EXPECT_TRUE(near(pixelAt(img, 270, 192), hex(0x00ff00)));  // y grows upward in the world
    EXPECT_TRUE(near(pixelAt(img, 5, 5), hex(0x000000)));      // the camera's background
}

TEST_F(Render, TintAlphaAndGroupAlphaBlend) {
    auto* group = h.scene->CreateObject("Group", canvas);
    // Stretches the group over the whole canvas, so its children are placed from the same centre:
    // -100 units is 50 pixels left of 270, which gives the sample at x = 220.
    group->rect.anchorMin = {0, 0};
    group->rect.anchorMax = {1, 1};
    group->rect.sizeDelta = {0, 0};
    group->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* half = uiImage({100, 100}, Color::white(), "", group);  // half through the group
    half->gameObject()->localPosition = {-100, 0, 0};
    auto* quarter = uiImage({100, 100}, Color{1, 1, 1, 0.5f}, "", group);  // and half its own alpha
    quarter->gameObject()->localPosition = {100, 0, 0};
    auto img = shot();
    // White at half strength over black is 127.5, rounded to 128; the second image multiplies both
    // alphas, 0.5 * 0.5 = 0.25, and comes to 64. The tolerance of 3 is narrow enough to notice an
    // alpha applied twice or left out.
    EXPECT_TRUE(near(pixelAt(img, 220, 480), {128, 128, 128}, 3)) << str(pixelAt(img, 220, 480));
    EXPECT_TRUE(near(pixelAt(img, 320, 480), {64, 64, 64}, 3)) << str(pixelAt(img, 320, 480));
}

TEST_F(Render, FilledImageShowsItsFractionFromTheLeftAndRoundedCornersAreCut) {
    auto* bar = uiImage({400, 100}, Color::white());  // x 170..370, centred 150 px above the middle
    bar->type = engine::Image::Type::Filled;
    // A quarter of the 200 pixel width is 50, so the bar is drawn from x = 170 to 220: the sample
    // at 190 is inside, the one at 240 is not.
    bar->fillAmount = 0.25f;
    bar->gameObject()->localPosition = {0, 300, 0};
    auto* pill = uiImage({300, 200}, Color::white(), "rounded:0.5");  // x 195..345, y 580..680
    pill->gameObject()->localPosition = {0, -300, 0};
    auto img = shot();
    EXPECT_TRUE(near(pixelAt(img, 190, 330), hex(0xffffff)));
    EXPECT_TRUE(near(pixelAt(img, 240, 330), hex(0x000000)));
    EXPECT_TRUE(near(pixelAt(img, 270, 630), hex(0xffffff)));  // centre
    // This point is only 2 pixels in from the left and top edges, within the rectangle but outside
    // the rounded corner.
    EXPECT_TRUE(near(pixelAt(img, 197, 582), hex(0x000000)));  // corner cut away
    EXPECT_TRUE(near(pixelAt(img, 197, 630), hex(0xffffff)));  // the side is there
}

TEST_F(Render, MissingSpriteDrawsAPlaceholderAndWarnsOnce) {
    platform::Log::setEnabled(true);  // a game run earlier in this process may have turned it off
    platform::Log::clearRecent();
    uiImage({200, 200}, Color::white(), "no_such_sprite");
    auto img = shot();
    shot();
    int magenta = 0, black = 0;
    for (int x = 225; x < 315; x += 3) {
        Rgb p = pixelAt(img, x, 480);
        magenta += near(p, hex(0xff00ff));
        black += near(p, hex(0x000000));
    }
    EXPECT_GT(magenta, 5);
    EXPECT_GT(black, 5);
    auto lines = platform::Log::recent();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("sprites/no_such_sprite.png") != std::string::npos; }),
        1);
}

TEST_F(Render, KeepsDrawingAtAnySizeAndRatio) {
    // A size of zero with anchors from 0 to 1 stretches the image over the whole canvas, so the
    // corners must be green whatever the window's size.
    auto* full = uiImage({0, 0}, {0, 1, 0, 1});
    full->gameObject()->rect.anchorMin = {0, 0};
    full->gameObject()->rect.anchorMax = {1, 1};
    auto* label = h.scene->CreateObject("L", canvas)->AddComponent<engine::Text>();
    label->text = "Resize";
    worldSprite({0, 0, 0}, {1, 1}, Color::red(), 0, "rounded");
    // At 1x1 both samples fall on the same pixel; the other sizes test very tall, very wide and
    // tiny windows while text and a rounded sprite are in the scene.
    for (auto [w, hh] : {std::pair{1, 1}, {100, 1000}, {1000, 100}, {3, 7}}) {
        resize(w, hh);
        auto img = shot();
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, hh);
        EXPECT_TRUE(near(pixelAt(img, 0, 0), hex(0x00ff00))) << w << "x" << hh;
        EXPECT_TRUE(near(pixelAt(img, w - 1, hh - 1), hex(0x00ff00))) << w << "x" << hh;
    }
}

TEST_F(Render, UnchangedSceneIsNotRedrawn) {
    auto* img = uiImage({100, 100}, Color::white());
    auto* text = h.scene->CreateObject("T", canvas)->AddComponent<engine::Text>();
    text->text = "0";
    auto frame = [&] {
        h.frame();
        drawing.Render(*h.scene, *fe);
        return fe->lastFrameDrawn();
    };
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    img->color = Color::red();
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    text->text = "1";
    EXPECT_TRUE(frame());
    img->color = Color::red();  // set again to what it is: nothing to draw
    EXPECT_FALSE(frame());
    resize(150, 300);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
}

// Small changes over and beside scaled pictures, rounded shapes, text and a turned item:
// after each, the pixels the partial redraw left equal a whole redraw of the same state.
TEST_F(Render, PartialRedrawsLeaveWhatAWholeRedrawDraws) {
    auto* picture = uiImage({333, 277}, Color::white(), "icon_star");  // scaled, odd sizes
    picture->gameObject()->localPosition = {-60, 100, 0};
    auto* shape = uiImage({250, 130}, Color{0.2f, 0.6f, 0.9f, 0.8f}, "rounded:0.3");
    shape->gameObject()->localPosition = {60, -200, 0};
    auto* label = h.scene->CreateObject("T", canvas)->AddComponent<engine::Text>();
    label->gameObject()->rect.sizeDelta = {300, 80};
    label->gameObject()->localPosition = {0, -420, 0};
    label->text = "12";
    auto* turned = uiImage({90, 90}, Color{1, 0.5f, 0, 1}, "life_heart");
    turned->gameObject()->localPosition = {250, 420, 0};
    auto* panel = uiImage({200, 120}, Color{0.9f, 0.9f, 0.8f, 1});  // opaque: hides what lies below
    panel->gameObject()->localPosition = {-250, -300, 0};
    auto* spot = uiImage({40, 40}, Color::red());  // moves over the others
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a spot over the picture's edge",
         [&] {
             spot->gameObject()->localPosition = {-200, 200, 0};
         }},
        {"the spot over the shape's corner",
         [&] {
             spot->gameObject()->localPosition = {-60, -140, 0};
         }},
        {"the spot recoloured",
         [&] {
             spot->color = Color{0, 1, 0, 0.5f};
         }},
        {"the label's text", [&] { label->text = "137"; }},
        {"the shape fading",
         [&] {
             shape->color = Color{0.2f, 0.6f, 0.9f, 0.3f};
         }},
        {"the turned item turning", [&] { turned->gameObject()->localRotationZ = 17; }},
        {"the spot beside the turned item",
         [&] {
             spot->gameObject()->localPosition = {200, 380, 0};
         }},
        {"the spot onto the opaque panel", [&] { spot->gameObject()->localPosition = {-250, -300, 0}; }},
        {"the panel recoloured under the spot", [&] { panel->color = Color{0.3f, 0.3f, 0.3f, 1}; }},
    };
    h.frame();
    drawing.Render(*h.scene, *fe);
    for (const Step& s : steps) {
        s.change();
        h.frame();
        drawing.Render(*h.scene, *fe);
        ASSERT_TRUE(fe->lastFrameDrawn()) << s.name;
        EXPECT_FALSE(fe->lastDamage().full) << s.name;
        int w = 0, hh = 0;
        std::vector<uint8_t> partial, whole;
        ASSERT_TRUE(fe->ReadPixels(w, hh, partial));
        ASSERT_TRUE(drawing.Capture(*h.scene, *fe, w, hh, whole));
        EXPECT_TRUE(partial == whole) << s.name;
    }
}

// A screenshot written from the window's own pixels, brought up to date as the app does before
// writing, shows the scene as it is when written: what changed after the last frame (or a
// resize that cost the window its pixels) is in the file, which holds exactly what a whole
// redraw reads back.
TEST_F(Render, AScreenshotFromTheWindowsPixelsShowsTheSceneAsItIsNow) {
    auto* spot = uiImage({80, 80}, Color::red());
    auto* label = h.scene->CreateObject("T", canvas)->AddComponent<engine::Text>();
    label->gameObject()->rect.sizeDelta = {300, 80};
    label->gameObject()->localPosition = {0, -300, 0};
    label->text = "7";
    const auto file = std::filesystem::temp_directory_path() / ("renderer-shot-" + std::to_string(getpid()) + ".png");
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"the spot moved and recoloured",
         [&] {
             spot->gameObject()->localPosition = {-150, 200, 0};
             spot->color = Color{0, 0, 1, 0.5f};
         }},
        {"the text changed", [&] { label->text = "42"; }},
        {"the window resized", [&] { resize(300, 500); }},
    };
    h.frame();
    drawing.Render(*h.scene, *fe);
    for (const Step& s : steps) {
        s.change();
        h.frame();  // the scene changes after the last picture; nothing renders it
        drawing.Render(*h.scene, *fe);
        ASSERT_TRUE(fe->WritePng(file.string())) << s.name;
        auto written = platform::Image::decodeRgba8(*platform::readFileBytes(file));
        ASSERT_TRUE(written) << s.name;
        int w = 0, hh = 0;
        std::vector<uint8_t> whole;
        ASSERT_TRUE(drawing.Capture(*h.scene, *fe, w, hh, whole));
        EXPECT_EQ(written->width, w) << s.name;
        EXPECT_EQ(written->height, hh) << s.name;
        EXPECT_TRUE(written->rgba == whole) << s.name;
    }
    std::filesystem::remove(file);
}

// A dialog shown again and again makes a new picture each time; the texture drawn must be the
// new picture's even when the allocator hands it a freed picture's address, and one made for
// a freed picture must not outlive it.
TEST_F(Render, ARawPictureIsDrawnFromItsOwnTextureNotAFreedPicturesAtTheSameAddress) {
    auto solid = [](Color c) {
        auto img = std::make_shared<platform::Image>();
        img->width = img->height = 4;
        img->pixels.assign(16, platform::Color{c.r, c.g, c.b, 1});
        return img;
    };
    auto rawAt = [&](engine::Vec3 pos) {
        auto* o = h.scene->CreateObject("R", canvas);
        o->rect.sizeDelta = {200, 200};
        o->localPosition = pos;
        return o->AddComponent<engine::RawImage>();
    };
    auto* first = rawAt({-200, 0, 0});
    auto* second = rawAt({200, 0, 0});
    first->SetTexture(solid(Color::red()));
    h.frame();
    drawing.Render(*h.scene, *fe);
    const void* freed = first->texture.get().get();
    first->SetTexture(nullptr);
    // Same size, same version (1) on another widget: often the same address as the freed one.
    second->SetTexture(solid(Color{0, 0, 1, 1}));
    const bool sameAddress = second->texture.get().get() == freed;
    platform::Image img = shot();
    EXPECT_TRUE(near(pixelAt(img, 370, 480), hex(0x0000ff))) << str(pixelAt(img, 370, 480))
                                                               << (sameAddress ? " (at the freed address)" : "");
}

TEST(RendererChoice, SoftwareUnlessAskedOrAGpuIsThere) {
    // The expected answer for "auto" and for an empty setting depends on whether the machine
    // running the test has this device.
    bool gpu = std::filesystem::exists("/dev/dri/renderD128");
    struct Case {
        const char* setting;
        bool hardware, known;
    };
    const Case cases[] = {
        {"software", false, true}, {"hardware", true, true}, {"auto", gpu, true},
        {"", gpu, true},           {"opengl", false, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if the function
        // really sets it.
        bool known = !c.known;
        EXPECT_EQ(platform::wantsHardwareRenderer(c.setting, known), c.hardware) << c.setting;
        EXPECT_EQ(known, c.known) << c.setting;
    }
}

// Pictures shown one after another (a catalogue's full-screen ads) must not each keep a
// texture until the cache's sweep: what they hold together stays within a bound.
TEST(PictureTextures, PicturesShownOneAfterAnotherStayWithinTheirTotal) {
    SceneHarness h;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    platform::FontFiles fonts;
    std::string error;
    ASSERT_TRUE(platform::FontFiles::Find(NONOGRAM_ASSETS_DIR, fonts, error)) << error;
    {
        platform::SdlRenderer drawer(r, h.resources, fonts);
        auto* canvas = h.scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* o = h.scene->CreateObject("Picture", canvas);
        o->rect.sizeDelta = {1000, 1000};
        auto* raw = o->AddComponent<engine::RawImage>();
        const size_t one = size_t{1024} * 1024 * 4;
        for (int i = 0; i < 24; ++i) {
            auto picture = std::make_shared<platform::Image>();
            picture->width = picture->height = 1024;
            picture->pixels.assign(size_t{1024} * 1024, engine::Color(i / 24.0f, 0.5f, 0.5f, 1));
            raw->SetTexture(picture);
            h.frame();
            engine::DrawList list;
            engine::BuildDrawList(*h.scene, {540, 960}, drawer.textMetrics(), list);
            engine::Damage all;
            all.full = true;
            drawer.Draw(list, all);
            EXPECT_GE(drawer.pictureBytes(), one) << "the picture on show keeps its texture";
        }
        EXPECT_LE(drawer.pictureBytes(), size_t{32} << 20);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

TEST(Fonts, MissingFontNamesThePath) {
    TempDir dir;
    platform::FontFiles f;
    std::string error;
    // Neither folder has fonts, and the error must name the path under the first one.
    EXPECT_FALSE(platform::FontFiles::Find(dir.path, f, error, dir / "system"));
    EXPECT_NE(error.find((dir.path / "fonts" / "DejaVuSans.ttf").string()), std::string::npos) << error;
    // The first folder still has no fonts, so this success comes from the second folder.
    EXPECT_TRUE(platform::FontFiles::Find(dir.path, f, error, fs::path(NONOGRAM_ASSETS_DIR) / "fonts"));
    EXPECT_EQ(f.bold.filename(), "DejaVuSans-Bold.ttf");
}

}  // namespace
