// SelfAdDialogsTest.cpp: the "own" provider and the three dialogs built from their real
// templates: when they become visible, their buttons, the back key and the close message.
#include <cmath>
#include <map>

#include "PromoFixture.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "sdk/ads/AdConfig.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/config/RemoteConfigProvider.h"
#include "sdk/core/UIDialog.h"
#include "sdk/promo/PictureLoader.h"
#include "sdk/promo/SelfAd.h"
#include "sdk/promo/SelfAdInterstitial.h"
#include "sdk/promo/SelfAdQuitDialog.h"
#include "sdk/promo/SelfAdWrapper.h"
#include "sdk/promo/UIQuitWindow.h"

namespace {

using namespace promotest;
using VelmorSDK::AdBase;
using VelmorSDK::SelfAdInterstitial;
using VelmorSDK::SelfAdQuitDialog;
using VelmorSDK::SelfAdUnit;
using VelmorSDK::UIQuitWindow;
using Event = AdBase::AdEvent;

// Remote parameters from a fixed map. An absent key reads as an empty string, just like a key set
// to empty.
class MapParameters : public VelmorSDK::RemoteConfigProvider {
public:
    explicit MapParameters(std::map<std::string, std::string> v) : values_(std::move(v)) {}
    std::string GetValue(const std::string& key) override {
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> values_;
};

class SelfAdDialogsTest : public PromoFixture {
protected:
    // The base constructor has already started a scene, so the canvas can be made here. A test
    // that calls startScene() again loses both this canvas and the listener added below.
    SelfAdDialogsTest() {
        canvas = scene->CreateObject("Canvas");
        VelmorSDK::AdSdk::Instance()->InitWidgets(canvas);  // the host side that sends the app back
        picture = (dataDir / "picture.png").string();
        // The 5 by 9 size differs from the helper's default, so a test can recognise this picture
        // by its width. The temporary stream closes at the end of the statement, before anything
        // reads the file.
        std::ofstream(picture, std::ios::binary) << pictureBytes(5, 9);
        // Kept as a member so that a test can register the same callback again after a scene
        // restart.
        onClosed = [this] { ++closedMessages; };
        VelmorSDK::Messenger::AddListener(SelfAdInterstitial::SELFAD_CLOSED, onClosed);
    }
    // Just the picture path varies; the link is fixed, so tests can compare the opened address
    // with it.
    SelfAdUnit unit(const std::string& texture) {
        return SelfAdUnit{"p.png", "https://store/p?id=p&referrer=x", texture};
    }
    // The wrapper initialised with a configuration, so its events reach `events`.
    std::unique_ptr<VelmorSDK::SelfAdWrapper> wrapper(std::map<std::string, std::string> params = {}) {
        // The parameters have to be in place before Init, which takes the catalogue addresses from
        // them. A later call replaces them in the shared `conf`.
        conf.remoteConfig = std::make_unique<MapParameters>(std::move(params));
        auto w = std::make_unique<VelmorSDK::SelfAdWrapper>();
        // The wrapper is given the address of `conf` and a callback into this fixture, so it must
        // not outlive the test.
        w->Init(canvas, &conf, true, [this](AdBase*, Event e) { events.push_back(static_cast<int>(e)); });
        return w;
    }
    // Gives the first dialog of the type that is visible, or null when those found are all hidden.
    template <class T>
    T* shown() {
        for (T* d : scene->FindObjectsOfType<T>())
            if (d->GetDialogActiveSelf()) return d;
        return nullptr;
    }
    // Counts direct children of the canvas that carry the component, hidden ones included, so it
    // tells a destroyed dialog from one that was merely closed.
    template <class T>
    size_t made() const {
        size_t n = 0;
        for (auto& child : canvas->children())
            if (child->template GetComponent<T>()) ++n;
        return n;
    }
    // Clicks the button directly, without a tap position, so layout and overlap play no part. The
    // frame afterwards lets the click take effect. A null button ends just this helper, and the
    // test goes on.
    void press(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        b->OnPointerClick();
        frame();
    }

    engine::GameObject* canvas = nullptr;
    std::string picture;
    VelmorSDK::AdConfig conf{services};
    // Events in the order reported, across all wrappers a test makes; tests that loop over cases
    // clear it themselves.
    std::vector<int> events;
    VelmorSDK::Callback<> onClosed;
    int closedMessages = 0;
};

// The options are name=value pairs split by semicolons. `conf` appears twice and the later one,
// two.conf, wins. No picture address is given, so it falls back to the asset host plus
// "/remote_config/pic/".
TEST_F(SelfAdDialogsTest, WrapperTakesTheCatalogueAddressesFromOwnOpts) {
    auto w = wrapper({{"own_opts", "conf=http://c/one.conf;icon_url=http://i/;conf=http://c/two.conf"}});
    EXPECT_EQ(w->ToString(), "own");
    EXPECT_TRUE(logContains("[VelmorSDK]:AdSdk selfad wrapper Init confUrl: http://c/two.conf"));
    EXPECT_TRUE(logContains("[VelmorSDK]:AdSdk selfad wrapper Init picUrl: "));
    EXPECT_EQ(VelmorSDK::SelfAd::Instance()->mConfUrl(), "http://c/two.conf");
    EXPECT_EQ(VelmorSDK::SelfAd::Instance()->mIconUrl(), "http://i/");
    EXPECT_EQ(VelmorSDK::SelfAd::Instance()->mPicUrl(), std::string(kHost) + "/remote_config/pic/");
    EXPECT_FALSE(w->IsBannerLoaded());
    EXPECT_FALSE(w->IsInterstitalLoaded()) << "nothing loaded yet";
}

// Follows one ad from the request to its removal, once per way of closing, then shows another to
// prove that the wrapper can start again.
TEST_F(SelfAdDialogsTest, AFullScreenAdOpensOnlyOnceItsPictureIsInAndClosesOnceByEitherWay) {
    enum class Way { CloseButton, BackKey };
    for (Way way : {Way::CloseButton, Way::BackKey}) {
        SCOPED_TRACE(way == Way::CloseButton ? "close button" : "back key");
        // A new scene keeps the first round's objects out of the second. It also drops the canvas
        // and the bus listener, hence the lines that make them again.
        startScene();
        canvas = scene->CreateObject("Canvas");
        closedMessages = 0;
        events.clear();
        VelmorSDK::Messenger::AddListener(SelfAdInterstitial::SELFAD_CLOSED, onClosed);
        auto w = wrapper();
        w->ShowInterstitial(unit(picture));
        ASSERT_NE(w->uiInterstitial, nullptr);
        SelfAdInterstitial* first = w->uiInterstitial;
        // The open event comes from the show call itself, before a frame has run, while the dialog
        // stays hidden until its picture is ready.
        EXPECT_EQ(events, (std::vector<int>{static_cast<int>(Event::ad_will_open)}));
        EXPECT_FALSE(first->GetDialogActiveSelf()) << "reported before it is visible";
        ASSERT_TRUE(runUntil([&] { return first->GetDialogActiveSelf(); }, "the picture to load"));
        ASSERT_NE(first->uiAdImage->texture, nullptr);
        // Width 5 identifies the test picture, so what is shown is the file named by the unit.
        EXPECT_EQ(first->uiAdImage->texture.get()->width, 5);
        EXPECT_TRUE(first->uiCloseBtn->gameObject()->activeSelf());
        EXPECT_FALSE(first->uiAdTag->gameObject()->activeSelf());
        EXPECT_EQ(first->appTagName, (std::vector<std::string>{"ad_tip_hot", "ad_tip_new", "ad_tip_free"}));

        if (way == Way::CloseButton)
            press(first->uiCloseBtn);
        else
            key(engine::Key::Escape);
        // The press or key has already run one frame; this second one comes before the canvas is
        // searched for leftovers.
        frame();
        // Exactly one message: a close that was reported twice would fail here.
        EXPECT_EQ(closedMessages, 1);
        EXPECT_EQ(events.back(), static_cast<int>(Event::ad_closed));
        // The wrapper lets go of the dialog when it closes. `first` points to a destroyed object
        // from here on and must not be used.
        EXPECT_EQ(w->uiInterstitial, nullptr);
        EXPECT_EQ(made<SelfAdInterstitial>(), 0u) << "a closed full-screen ad is destroyed";

        w->ShowInterstitial(unit(picture));
        ASSERT_NE(w->uiInterstitial, nullptr);
        EXPECT_EQ(made<SelfAdInterstitial>(), 1u) << "the next show makes a new one";
        // Two in total, because the events of this round's first show were not cleared.
        EXPECT_EQ(std::count(events.begin(), events.end(), static_cast<int>(Event::ad_will_open)), 2);
    }
}

TEST_F(SelfAdDialogsTest, TheBackKeyClosesTheFullScreenAdOnlyOnThePhone) {
    // Set before the wrapper and dialog exist, so they see a desktop host from the start.
    host.kind = platform::PlatformKind::Desktop;
    auto w = wrapper();
    w->ShowInterstitial(unit(picture));
    ASSERT_TRUE(runUntil([&] { return w->uiInterstitial->GetDialogActiveSelf(); }, "the picture"));
    // The key helper runs a frame, so a close caused by the key would already show in the checks
    // below.
    key(engine::Key::Escape);
    EXPECT_EQ(closedMessages, 0);
    EXPECT_TRUE(w->uiInterstitial->GetDialogActiveSelf());
}

// A show that cannot put anything on screen (no unit can be drawn, or its template is
// damaged) is over at once: it reports ad_closed, so a screen waiting for the ad closes.
TEST_F(SelfAdDialogsTest, AShowWithNothingToShowEndsAtOnce) {
    struct Case {
        std::string name;
        bool damaged;
        bool withUnit;
    };
    // The damaged case has to stay last: its replaced template remains in `resources`, so a case
    // after it would read the broken text too.
    const Case cases[] = {{"no unit", false, false}, {"damaged template", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The JSON stops after a comma, so it can't be parsed.
        if (c.damaged) resources.replaced["Prefabs/UIAdsWindow"] = R"({"name": "UIAdsWindow", )";
        startScene();
        canvas = scene->CreateObject("Canvas");
        events.clear();
        // The log outlives a scene restart, and the last check of the loop needs the lines of this
        // case alone.
        logged.clear();
        auto w = wrapper();
        if (c.withUnit)
            w->ShowInterstitial(unit(picture));
        else
            w->ShowInterstitial();
        runFrames(5);
        // One ad_closed and no ad_will_open: the show ends without ever being reported as opened.
        EXPECT_EQ(events, (std::vector<int>{static_cast<int>(Event::ad_closed)}));
        EXPECT_EQ(shown<SelfAdInterstitial>(), nullptr);
        // The two cases differ here: with no unit the dialog exists but stays hidden, with the
        // damaged template there is no dialog at all.
        EXPECT_EQ(w->uiInterstitial != nullptr, !c.damaged) << "the dialog is made when its template reads";
        EXPECT_EQ(logContains("[VelmorSDK]:dialog Prefabs/UIAdsWindow cannot be made: "), c.damaged);
    }
}

// Covers two kinds of failure, a file that doesn't exist and one that can't be decoded. Either way
// the dialog must appear, since a wait for the picture that never ended would leave the player
// without an ad or a close button.
TEST_F(SelfAdDialogsTest, APictureThatCannotBeLoadedStillShowsTheDialogWithoutAPicture) {
    std::ofstream(dataDir / "broken", std::ios::binary) << "not a picture";
    for (std::string texture : {(dataDir / "missing").string(), (dataDir / "broken").string()}) {
        SCOPED_TRACE(texture);
        auto w = wrapper();
        w->ShowInterstitial(unit(texture));
        SelfAdInterstitial* d = w->uiInterstitial;
        ASSERT_TRUE(runUntil([&] { return d->GetDialogActiveSelf(); }, "the dialog"));
        EXPECT_EQ(d->uiAdImage->texture, nullptr);
        // Closing ends this show before the next round makes its own wrapper on the same canvas.
        press(d->uiCloseBtn);
    }
}

// A catalogue's pictures may be far larger than the dialog draws them; each is kept at the
// pixels it covers in the window, not at the file's size.
TEST_F(SelfAdDialogsTest, BothDialogsKeepTheirPictureAtTheSizeItIsDrawn) {
    // The drawn size depends on the window, so this test needs a screen service and a Canvas
    // component, which the others do without.
    engine::Screen screen;  // 540 by 960
    services.provide<engine::Screen>(&screen);
    canvas->AddComponent<engine::Canvas>();
    const std::string big = (dataDir / "big.png").string();
    // Larger than the 540 by 960 window in both directions, so keeping the file's own size would
    // break the upper bounds below.
    std::ofstream(big, std::ios::binary) << pictureBytes(2048, 2048);
    // Compares the kept texture with the rectangle the layout gives the image. A drawn width of
    // 432.5, for example, allows 432 or 433 pixels. The height has just an upper bound.
    auto expectFitted = [&](engine::RawImage* image) {
        ASSERT_NE(image->texture.get(), nullptr);
        engine::Rect drawn = engine::UiLayout::PixelRect(*image->gameObject(), screen.size());
        // Rules out a collapsed layout, for which the size comparison would mean little.
        ASSERT_GT(drawn.w, 100);
        EXPECT_LE(image->texture.get()->width, std::ceil(drawn.w));
        EXPECT_LE(image->texture.get()->height, std::ceil(drawn.h));
        EXPECT_GE(image->texture.get()->width, std::floor(drawn.w)) << "not smaller than drawn either";
    };
    auto w = wrapper();
    w->ShowInterstitial(unit(big));
    ASSERT_TRUE(runUntil([&] { return w->uiInterstitial && w->uiInterstitial->GetDialogActiveSelf(); }, "the ad"));
    expectFitted(w->uiInterstitial->uiAdImage);

    auto* quit = VelmorSDK::UIDialog::Create<SelfAdQuitDialog>(canvas, "UIAdQuit");
    ASSERT_NE(quit, nullptr);
    // The unit is set before the show, which waits for that unit's picture.
    quit->SetAd(unit(big));
    quit->ShowQuitDialog();
    ASSERT_TRUE(runUntil([&] { return quit->GetDialogActiveSelf(); }, "the quit dialog"));
    expectFitted(quit->uiAdImage);
}

TEST_F(SelfAdDialogsTest, PictureAddressesGainTheFileSchemeOnce) {
    EXPECT_EQ(VelmorSDK::PictureAddress("/data/abc"), "file:////data/abc");
    EXPECT_EQ(VelmorSDK::PictureAddress("file:///data/abc"), "file:///data/abc");
    EXPECT_EQ(VelmorSDK::PictureLoader::PathOf("file:////data/abc"), "/data/abc");
    EXPECT_EQ(VelmorSDK::PictureLoader::PathOf("file:///data/abc"), "/data/abc");
    auto w = wrapper();
    // `picture` starts with a slash, so this builds the three-slash form and loads it through a
    // real dialog.
    w->ShowInterstitial(unit("file://" + picture));
    ASSERT_TRUE(runUntil([&] { return w->uiInterstitial->GetDialogActiveSelf(); }, "the picture"));
    EXPECT_NE(w->uiInterstitial->uiAdImage->texture, nullptr);
}

TEST_F(SelfAdDialogsTest, TappingThePictureOpensTheLinkAndKeepsTheDialog) {
    auto w = wrapper();
    w->ShowInterstitial(unit(picture));
    ASSERT_TRUE(runUntil([&] { return w->uiInterstitial->GetDialogActiveSelf(); }, "the picture"));
    press(w->uiInterstitial->uiAdButton);
    // The address is passed on whole, query included, and opened once.
    EXPECT_EQ(host.openedUrls, (std::vector<std::string>{"https://store/p?id=p&referrer=x"}));
    EXPECT_TRUE(w->uiInterstitial->GetDialogActiveSelf());
}

// Close and more just hide the dialog, exit also sends the app to the background, and the picture
// opens the link and leaves the dialog up.
TEST_F(SelfAdDialogsTest, QuitDialogButtons) {
    struct Case {
        const char* button;
        int sentToBack;
    } cases[] = {{"close", 0}, {"more", 0}, {"exit", 1}, {"picture", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The host is shared by all rounds, so its counters start from zero in each.
        host.movedToBack = 0;
        host.openedUrls.clear();
        auto* d = VelmorSDK::UIDialog::Create<SelfAdQuitDialog>(canvas, "UIAdQuit");
        ASSERT_NE(d, nullptr);
        d->SetAd(unit(picture));
        d->ShowQuitDialog();
        // As with the full-screen ad, nothing is visible until the picture has loaded.
        EXPECT_FALSE(d->GetDialogActiveSelf());
        ASSERT_TRUE(runUntil([&] { return d->GetDialogActiveSelf(); }, "the quit dialog"));
        EXPECT_TRUE(d->uiChild->activeSelf());
        std::string which = c.button;
        engine::Button* b = which == "close"  ? d->uiCloseBtn
                            : which == "more" ? d->uiMoreBtn
                            : which == "exit" ? d->uiExitBtn
                                              : d->uiAdButton;
        press(b);
        EXPECT_EQ(d->GetDialogActiveSelf(), which == "picture");
        EXPECT_EQ(host.movedToBack, c.sentToBack);
        EXPECT_EQ(host.openedUrls.size(), which == "picture" ? 1u : 0u);
        // Unlike the full-screen ad, a closed quit dialog keeps its object.
        EXPECT_NE(d->gameObject(), nullptr) << "hidden, not destroyed";
    }
}

// Leaving sends the game to the background with its process running, and an unfinished board
// is kept only for this run: neither prompt may tell the player their progress is saved.
TEST_F(SelfAdDialogsTest, TheQuitPromptsPromiseNothingThatIsNotKept) {
    for (std::string name : {"UIQuitWindow", "UIAdQuit"}) {
        // Created through the base type by template name, so one loop reads both templates. The
        // dialogs are never shown; their texts are read from the built objects.
        auto* d = VelmorSDK::UIDialog::Create<VelmorSDK::UIDialog>(canvas, name);
        ASSERT_NE(d, nullptr) << name;
        std::vector<std::string> texts;
        std::vector<engine::GameObject*> open{d->gameObject()};
        // Walks the whole tree with an explicit stack, inactive objects included, so a text that
        // is hidden at first is checked as well.
        while (!open.empty()) {
            engine::GameObject* o = open.back();
            open.pop_back();
            if (auto* t = o->GetComponent<engine::Text>()) texts.push_back(t->text);
            for (auto& child : o->children()) open.push_back(child.get());
        }
        // Guards against an empty pass: if the walk found no texts, the check below would succeed
        // without testing anything.
        EXPECT_GE(texts.size(), 3u) << name;
        for (const auto& text : texts) EXPECT_EQ(text.find("progress"), std::string::npos) << name << ": " << text;
    }
}

TEST_F(SelfAdDialogsTest, PlainQuitWindowExitsToTheBackgroundOrStays) {
    for (bool exit : {false, true}) {
        host.movedToBack = 0;
        // No template name is passed here, so the type supplies its own.
        auto* d = VelmorSDK::UIDialog::Create<UIQuitWindow>(canvas);
        d->Show();
        // There is no picture to wait for, so this prompt is visible as soon as Show returns.
        EXPECT_TRUE(d->GetDialogActiveSelf());
        press(exit ? d->exitButton : d->cancelButton);
        EXPECT_FALSE(d->GetDialogActiveSelf());
        // Both buttons hide the window; the background count is what tells leaving from staying.
        EXPECT_EQ(host.movedToBack, exit ? 1 : 0);
    }
}

}  // namespace
