// UIDialogTest.cpp: the SDK dialog's show and close order, deferred states and the factory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdkCoreFixture.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "sdk/core/UIDialog.h"

namespace sdktest {

// Records the hooks with whether its object was on at that moment.
class TestDialog : public VelmorSDK::UIDialog {
public:
    // Borrowed from the test and null by default. Dialogs made through the factory leave it null,
    // so their hooks record nothing.
    std::vector<std::string>* out = nullptr;

protected:
    void BeforeShow() override { note("BeforeShow"); }
    void AfterShow() override { note("AfterShow"); }
    void BeforeClose() override { note("BeforeClose"); }
    void AfterClose() override { note("AfterClose"); }

private:
    // Reads the object's own flag while the hook runs, so "BeforeShow off" followed by "AfterShow
    // on" proves that the switch happened between the two.
    void note(const std::string& hook) {
        if (out) out->push_back(hook + (GetDialogActiveSelf() ? " on" : " off"));
    }
};

}  // namespace sdktest

namespace {

using VelmorSDK::UIDialog;
using State = UIDialog::ReadyState;

// Callbacks and hooks write to the same calls list, so one comparison checks their order relative
// to each other as well as their number.
class UIDialogTest : public SdkCoreFixture {
protected:
    UIDialogTest() { components.add<sdktest::TestDialog>("sdktest.TestDialog"); }
    // Sets the starting activity straight on the object rather than through Show or Close, so
    // calls is still empty when the test takes its first step.
    sdktest::TestDialog* makeDialog(bool active) {
        engine::GameObject* obj = scene->CreateObject("Dialog");
        auto* d = obj->AddComponent<sdktest::TestDialog>();
        d->out = &calls;
        d->beforeShowCallback = [this] { calls.push_back("beforeShowCallback"); };
        d->afterShowCallback = [this] { calls.push_back("afterShowCallback"); };
        d->beforeCloseCallback = [this] { calls.push_back("beforeCloseCallback"); };
        d->afterCloseCallback = [this] { calls.push_back("afterCloseCallback"); };
        obj->SetActive(active);
        return d;
    }
    std::vector<std::string> calls;
    // Entries without on or off come from the callbacks, which push a bare name; those with it
    // come from the hooks. The callback runs before the hook on the way in and after it on the way
    // out.
    const std::vector<std::string> showOrder{"beforeShowCallback", "BeforeShow off", "AfterShow on",
                                             "afterShowCallback"};
    const std::vector<std::string> closeOrder{"beforeCloseCallback", "BeforeClose on", "AfterClose off",
                                              "afterCloseCallback"};
};

TEST_F(UIDialogTest, ShowRunsCallbacksAndHooksAroundSwitchingOn) {
    auto* d = makeDialog(false);
    d->Show();
    EXPECT_EQ(calls, showOrder);
    EXPECT_EQ(d->state, State::IDLE);
    EXPECT_TRUE(d->GetDialogActiveSelf());
}

TEST_F(UIDialogTest, CloseRunsCallbacksAndHooksAroundSwitchingOff) {
    auto* d = makeDialog(true);
    d->Close();
    EXPECT_EQ(calls, closeOrder);
    EXPECT_EQ(d->state, State::IDLE);
    EXPECT_FALSE(d->GetDialogActiveSelf());
}

// Four requests give sixteen entries, four each: neither Show nor Close returns early because the
// object is already in the wanted state.
TEST_F(UIDialogTest, RepeatedShowAndCloseRunTheWholeSequenceAgain) {
    auto* d = makeDialog(false);
    d->Show();
    d->Show();
    d->Close();
    d->Close();
    std::vector<std::string> expected = showOrder;
    // The second show finds the object already on, the second close finds it off.
    expected.insert(expected.end(), {"beforeShowCallback", "BeforeShow on", "AfterShow on", "afterShowCallback"});
    expected.insert(expected.end(), closeOrder.begin(), closeOrder.end());
    expected.insert(expected.end(), {"beforeCloseCallback", "BeforeClose off", "AfterClose off", "afterCloseCallback"});
    EXPECT_EQ(calls, expected);
}

TEST_F(UIDialogTest, OwnFlagIsReportedRegardlessOfParents) {
    auto* d = makeDialog(true);
    engine::GameObject* parent = scene->CreateObject("Parent");
    // The dialog's own flag stays on while the switched-off parent makes it inactive in the
    // hierarchy, so the two queries must differ here.
    d->gameObject()->SetParent(parent);
    parent->SetActive(false);
    EXPECT_TRUE(d->GetDialogActiveSelf());
    EXPECT_FALSE(d->gameObject()->activeInHierarchy());
}

TEST_F(UIDialogTest, ChangeReadyStateWithoutUpdateActsOnTheNextFrame) {
    auto* d = makeDialog(true);
    frame();
    // With false the new state is only stored: READY stays readable and no hook runs until the
    // next frame carries it out and returns the state to IDLE.
    d->ChangeReadyState(State::READY, false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(d->state, State::READY);
    frame();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"beforeShowCallback", "BeforeShow on", "AfterShow on", "afterShowCallback"}));
    EXPECT_EQ(d->state, State::IDLE);

    // Emptied so that the closing half can be compared with closeOrder alone.
    calls.clear();
    d->ChangeReadyState(State::WILL_CLOSE, false);
    EXPECT_TRUE(d->GetDialogActiveSelf());
    frame();
    EXPECT_EQ(calls, closeOrder);
    EXPECT_FALSE(d->GetDialogActiveSelf());
}

TEST_F(UIDialogTest, APendingStateOnAHiddenDialogIsCarriedOutOnTheNextFrame) {
    struct Case {
        const char* name;
        bool showAfterwards;  // Show in the same frame finds the show already pending
    };
    for (const Case& c : {Case{"pending only", false}, Case{"then Show", true}}) {
        calls.clear();
        auto* d = makeDialog(false);
        frame();
        d->ChangeReadyState(State::READY, false);
        // With READY already pending, this Show runs nothing at once and adds no second sequence;
        // the next frame still yields showOrder just once.
        if (c.showAfterwards) d->Show();
        EXPECT_TRUE(calls.empty()) << c.name;
        frame();
        EXPECT_EQ(calls, showOrder) << c.name;
        EXPECT_TRUE(d->GetDialogActiveSelf()) << c.name;
        EXPECT_EQ(d->state, State::IDLE) << c.name;
        // One more frame proves that the pending state was used up: a state left at READY would
        // append another four entries.
        frame();
        EXPECT_EQ(calls, showOrder) << c.name << ": carried out once";
        // Both cases share calls and the scene, so the first dialog is removed before the second
        // case starts.
        scene->DestroyImmediate(d->gameObject());
    }
}

TEST_F(UIDialogTest, ChangeReadyStateWithUpdateActsAtOnceAndSameStateDoesNothing) {
    auto* d = makeDialog(false);
    // A fresh dialog is already IDLE, so this asks for the state it has and must leave no trace.
    d->ChangeReadyState(State::IDLE, true);
    EXPECT_TRUE(calls.empty());
    d->ChangeReadyState(State::READY, true);
    EXPECT_EQ(calls, showOrder);
    calls.clear();
    // HIDDEN switches the object off without any close callback or hook, unlike WILL_CLOSE, and
    // also ends in IDLE.
    d->ChangeReadyState(State::HIDDEN, true);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(d->GetDialogActiveSelf());
    EXPECT_EQ(d->state, State::IDLE);
}

TEST_F(UIDialogTest, CreateWithEmptyNameUsesTheClassNameAndFitsTheParent) {
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    // The empty name falls back to the class name without its namespace: sdktest::TestDialog gives
    // "TestDialog".
    auto* d = UIDialog::Create<sdktest::TestDialog>(canvas, "");
    ASSERT_NE(d, nullptr);
    engine::GameObject* obj = d->gameObject();
    EXPECT_EQ(obj->name(), "TestDialog");  // from Prefabs/TestDialog, which is placed off-origin
    EXPECT_EQ(obj->parent(), canvas);
    EXPECT_EQ(obj->localPosition.get().x, 0);
    EXPECT_EQ(obj->localPosition.get().y, 0);
    EXPECT_EQ(obj->localScale.get().x, 1);
    EXPECT_EQ(obj->localScale.get().y, 1);
    EXPECT_EQ(obj->localScale.get().z, 1);
    // A zero sizeDelta makes the rectangle exactly as large as the span between its anchors, so
    // the size follows the parent and the anchors.
    EXPECT_EQ(obj->rect.sizeDelta.get().x, 0);
    EXPECT_EQ(obj->rect.sizeDelta.get().y, 0);
    EXPECT_EQ(obj->rect.anchorMax.get().x, 1);  // the template's anchors are kept

    auto* other = UIDialog::Create<sdktest::TestDialog>(canvas, "OtherDialog");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->gameObject()->name(), "OtherDialog");
    // A name with no layout behind it throws instead of returning null, so callers cannot rely on
    // a null check for a misspelt name.
    EXPECT_THROW(UIDialog::Create<sdktest::TestDialog>(canvas, "NoSuchDialog"), engine::LayoutError);
}

TEST_F(UIDialogTest, LayoutsCanPlaceTheBase) {
    EXPECT_TRUE(components.known("VelmorSDK.UIDialog"));
    auto c = components.create("VelmorSDK.UIDialog");
    // The cast yields null both for a failed creation and for a component of another type, so this
    // one check covers both.
    EXPECT_NE(dynamic_cast<UIDialog*>(c.get()), nullptr);
}

}  // namespace
