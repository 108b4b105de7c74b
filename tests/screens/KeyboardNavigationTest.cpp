// KeyboardNavigationTest.cpp: the desktop's keys for the screens: Tab's focus, Return on it,
// and Escape: back on the screen on top, the quit prompt on home alone.
#include <gtest/gtest.h>

#include "support/GameSceneFixture.h"
#include "engine/ui/UiLayout.h"
#include "screens/KeyboardNavigation.h"
#include "screens/UIDialog.h"
#include "sdk/core/UIDialog.h"

namespace scenetest {
namespace {

class KeyboardNavigationTest : public GameSceneFixture {
protected:
    void press(engine::Key k) {
        engine::InputEvent e{};
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = k;
        pending.push_back(e);
        e.type = engine::InputEvent::Type::KeyUp;
        pending.push_back(e);
        frames(1);
    }
    KeyboardNavigation* nav() {
        return scene->FindIncludingInactive("BackKey")->GetComponent<KeyboardNavigation>();
    }
    bool promptShown() {
        for (auto* d : scene->FindObjectsOfType<VelmorSDK::UIDialog>())
            if (d->GetDialogActiveSelf()) return true;
        return false;
    }
    void open(const char* name) {
        scene->FindIncludingInactive(std::string("Canvas/") + name)->GetComponent<UIDialog>()->Show(false);
        frames(1);
    }
};

TEST_F(KeyboardNavigationTest, EscapeOnHomeAsksToQuitButNotWithTheTutorialOrAPopupOnTop) {
    load();  // a first run: the tutorial opens
    frames(320);  // past the loading screen
    ASSERT_TRUE(dialogOpen("UIGuide"));
    open("UIHome");
    open("UIGuide");  // the tutorial stays on top of home
    press(engine::Key::Escape);
    frames(3);
    EXPECT_FALSE(promptShown());
    EXPECT_TRUE(dialogOpen("UIGuide"));

    scene->FindIncludingInactive("Canvas/UIGuide")->GetComponent<UIDialog>()->Close(false);
    open("UIOptions");
    press(engine::Key::Escape);  // the options' back button
    frames(30);
    EXPECT_FALSE(dialogOpen("UIOptions"));
    EXPECT_FALSE(promptShown());
    press(engine::Key::Escape);  // now home is on top
    frames(3);
    EXPECT_TRUE(promptShown());
    press(engine::Key::Escape);  // the prompt closes on the key, and no new one opens
    frames(3);
    EXPECT_FALSE(promptShown());
    EXPECT_TRUE(dialogOpen("UIHome"));
}

TEST_F(KeyboardNavigationTest, TabGoesRoundTheTopScreensButtonsAndReturnPressesTheFocusedOne) {
    returningPlayer = true;
    load();
    frames(320);  // past the loading screen
    ASSERT_TRUE(dialogOpen("UIHome"));
    open("UIMenu");
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        press(engine::Key::Tab);
        ASSERT_NE(nav()->focused(), nullptr);
        seen.push_back(nav()->focused()->name());
    }
    // Only the menu's own buttons, in their order, round again after the last.
    EXPECT_EQ(seen, (std::vector<std::string>{"Track0", "Track1", "Track2", "Track3", "BtnCancel", "Track0"}));
    auto* ring = scene->Find("Canvas/keyboardFocus");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeInHierarchy());
    const engine::Rect button = engine::UiLayout::CanvasRect(*nav()->focused(), screen.size());
    const engine::Rect bar = engine::UiLayout::CanvasRect(*ring->child(0), screen.size());
    EXPECT_NEAR(bar.y + bar.h, button.y, 0.5f);  // the ring's bottom bar sits under the button
    for (int i = 0; i < 4; ++i) press(engine::Key::Tab);
    ASSERT_EQ(nav()->focused()->name(), "BtnCancel");
    press(engine::Key::Return);
    frames(30);
    EXPECT_FALSE(dialogOpen("UIMenu"));
    EXPECT_EQ(nav()->focused(), nullptr);
    EXPECT_FALSE(ring->activeInHierarchy());
}

}  // namespace
}  // namespace scenetest
