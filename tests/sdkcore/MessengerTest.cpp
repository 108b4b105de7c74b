// MessengerTest.cpp: the bus's signatures, snapshot broadcasts, removal, permanence and anchor.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SdkCoreFixture.h"
#include "engine/GameObject.h"
#include "sdk/core/EventDefine.h"
#include "sdk/core/MessengerHelper.h"

using VelmorSDK::Messenger;

namespace sdktest {
// The types sit in a named namespace because signature texts spell it out: a pointer to this one
// appears as "sdktest.Base*", with a dot for the double colon.
struct Base {
    virtual ~Base() = default;
    int id = 7;
};
// Its pointer converts to Base* implicitly, which lets a test tell convertible types from
// identical ones.
struct Derived : Base {};
}  // namespace sdktest

namespace {

using sdktest::Base;
using sdktest::Derived;

// The bus is reached through static functions, so its state would carry over from test to test
// without the fixture's reset. Listeners push tags into one list, which shows who ran, how often
// and in what order.
class MessengerTest : public SdkCoreFixture {
protected:
    // The callback captures the fixture, so it must not run after the test has ended. A test that
    // removes a listener later keeps the returned object in a variable, because a copy of it
    // counts as the same callback.
    Callback<> record(std::string tag) {
        return [this, tag] { calls.push_back(tag); };
    }
    std::vector<std::string> calls;
};

// Returns the exception's text so that messages can be compared word for word. Exceptions not
// derived from std::exception pass through to the test.
std::string thrownText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(MessengerTest, BroadcastToUnknownNameIsSilent) {
    EXPECT_NO_THROW(Messenger::Broadcast("nobody"));
    // A name without an entry has no signature to compare with, so any arguments are accepted.
    EXPECT_NO_THROW(Messenger::Broadcast("nobody", 1, std::string("x"), 2.5));
    EXPECT_TRUE(linesAt(platform::LogLevel::Info).empty());
}

TEST_F(MessengerTest, AddingOtherSignatureThrowsAndKeepsTheExistingListener) {
    Messenger::AddListener("x", record("plain"));
    Callback<std::string> text = [](std::string) {};
    EXPECT_THROW(Messenger::AddListener("x", text), Messenger::ListenerException);
    // The same add is tried again to compare the message. The text also shows that the first
    // failure left the entry's type as Callback.
    EXPECT_EQ(thrownText([&] { Messenger::AddListener("x", text); }),
              "Attempting to add listener with inconsistent signature for event type x. Current listeners have type "
              "Callback and listener being added has type Callback<string>");
    Messenger::Broadcast("x");
    EXPECT_EQ(calls, std::vector<std::string>{"plain"});
}

TEST_F(MessengerTest, ArityAndTypesFormTheSignature) {
    std::vector<std::string> got;
    Callback<std::string> text = [&](std::string s) { got.push_back(s); };
    Messenger::AddListener("t", text);
    const std::string expected =
        "Broadcasting message \"t\" but listeners have a different signature than the broadcaster.";
    // Every mismatch throws before any listener runs.
    EXPECT_EQ(thrownText([] { Messenger::Broadcast("t"); }), expected);
    EXPECT_EQ(thrownText([] { Messenger::Broadcast("t", 5); }), expected);
    EXPECT_EQ(thrownText([] { Messenger::Broadcast("t", std::string("a"), std::string("b")); }), expected);
    EXPECT_THROW(Messenger::Broadcast("t", 1, 2), Messenger::BroadcastException);
    EXPECT_TRUE(got.empty());
    // A literal is text, like a std::string.
    Messenger::Broadcast("t", "literal");
    Messenger::Broadcast("t", std::string("string"));
    // A string_view counts as text too and reaches the std::string parameter.
    Messenger::Broadcast("t", std::string_view("view"));
    EXPECT_EQ(got, (std::vector<std::string>{"literal", "string", "view"}));
}

TEST_F(MessengerTest, DeclaredTypesNotRuntimeTypesMakeTheSignature) {
    int seen = 0;
    Callback<Base*, int, bool> three = [&](Base* b, int n, bool flag) { seen = b->id + n + (flag ? 100 : 0); };
    Messenger::AddListener("ad", three);
    Derived d;
    // The argument type is deduced as Derived*, which is not the listener's Base*, so this throws
    // although the pointer would convert.
    EXPECT_THROW(Messenger::Broadcast("ad", &d, 1, true), Messenger::BroadcastException);
    // Spelling out the template arguments fixes the declared types, and the pointer converts on
    // the way in. The listener then adds 7 + 1 + 100 = 108.
    Messenger::Broadcast<Base*, int, bool>("ad", &d, 1, true);
    EXPECT_EQ(seen, 108);
    Callback<Derived*, int, bool> other = [](Derived*, int, bool) {};
    // Only the part about the current listeners is searched for, so this check does not depend on
    // how the rejected callback's type is written.
    EXPECT_NE(thrownText([&] { Messenger::AddListener("ad", other); })
                  .find("Current listeners have type "
                        "Callback<sdktest.Base*, int, bool>"),
              std::string::npos);
}

TEST_F(MessengerTest, RemoveChecksSignatureAndIgnoresUnknownNames) {
    Callback<int> number = [](int) {};
    // There is no entry, hence nothing to compare the signature with, and the call does nothing.
    EXPECT_NO_THROW(Messenger::RemoveListener("never", number));
    Messenger::AddListener("n", number);
    Callback<> plain = [] {};
    EXPECT_EQ(thrownText([&] { Messenger::RemoveListener("n", plain); }),
              "Attempting to remove listener with inconsistent signature for event type n. Current listeners have "
              "type Callback<int> and listener being removed has type Callback");
}

TEST_F(MessengerTest, SameCallbackTwiceRunsTwiceAndRemoveTakesTheLastOne) {
    Callback<> a = record("a");
    Callback<> b = record("b");
    Messenger::AddListener("m", a);
    Messenger::AddListener("m", b);
    Messenger::AddListener("m", a);
    Messenger::Broadcast("m");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    calls.clear();
    // The list is a, b, a and the last match goes, leaving a, b. Taking the first match would
    // leave b, a, so the order in the next check tells the two apart.
    Messenger::RemoveListener("m", a);
    Messenger::Broadcast("m");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // A copy is the same callback; a callback never added changes nothing.
    calls.clear();
    Callback<> copyOfB = b;
    Messenger::RemoveListener("m", record("stranger"));
    Messenger::RemoveListener("m", copyOfB);
    Messenger::Broadcast("m");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(MessengerTest, RemovingTheLastListenerDeletesTheName) {
    Callback<> a = record("a");
    Messenger::AddListener("gone", a);
    Messenger::RemoveListener("gone", a);
    // No entry is left, so no signature is left to mismatch.
    EXPECT_NO_THROW(Messenger::Broadcast("gone", 1, 2));
    Callback<int> number = [](int) {};
    // The name first held a Callback without parameters. Accepting Callback<int> now shows that
    // the old signature went with the last listener.
    EXPECT_NO_THROW(Messenger::AddListener("gone", number));
}

TEST_F(MessengerTest, AnEmptyCallbackLeavesAnEntryWithoutListeners) {
    // This creates an entry but no listener, which is not the same as an unknown name: even a
    // broadcast with the matching int throws below.
    Messenger::AddListener("e", Callback<int>());
    EXPECT_EQ(thrownText([] { Messenger::Broadcast("e", 1); }),
              "Broadcasting message \"e\" but listeners have a different signature than the broadcaster.");
    EXPECT_EQ(thrownText([] { Messenger::RemoveListener("e", Callback<int>([](int) {})); }),
              "Attempting to remove listener with for event type \"e\" but current listener is null.");
    // With no listener there is no signature to keep: any listener may take the entry.
    Messenger::AddListener("e", record("plain"));
    Messenger::Broadcast("e");
    EXPECT_EQ(calls, std::vector<std::string>{"plain"});
    // To a name that has listeners, an empty callback adds nothing but must still match.
    Messenger::AddListener("e", Callback<>());
    // Once the entry has a listener, the type of an empty callback is checked as well:
    // Callback<int> does not fit Callback.
    EXPECT_THROW(Messenger::AddListener("e", Callback<int>()), Messenger::ListenerException);
    Messenger::Broadcast("e");
    // The log was not cleared, so one "plain" comes from the earlier broadcast and one from this
    // one. The empty callback was not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "plain"}));
}

TEST_F(MessengerTest, ChangesDuringABroadcastCountFromTheNextOne) {
    Callback<> late = record("late");
    Callback<> second = record("second");
    // Changes the list while it is being broadcast. The running broadcast keeps the listeners it
    // started with: second still runs after its removal, and late waits for the next broadcast.
    Callback<> first = [&] {
        calls.push_back("first");
        Messenger::AddListener("s", late);
        Messenger::RemoveListener("s", second);
    };
    Messenger::AddListener("s", first);
    Messenger::AddListener("s", second);
    Messenger::Broadcast("s");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // The list is now first, late. Removing first keeps the next broadcast from adding late once
    // more and leaves a single expected entry.
    Messenger::RemoveListener("s", first);
    Messenger::Broadcast("s");
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

TEST_F(MessengerTest, AFailingListenerEndsTheBroadcast) {
    Messenger::AddListener("f", record("before"));
    Messenger::AddListener("f", Callback<>([] { throw std::runtime_error("listener failed"); }));
    Messenger::AddListener("f", record("after"));
    // The listener's own exception type reaches the broadcaster unchanged, and the listener behind
    // it is not run.
    EXPECT_THROW(Messenger::Broadcast("f"), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>{"before"});
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentNames) {
    Messenger::AddListener("x", record("x"));
    Messenger::AddListener("y", record("y"));
    Messenger::MarkAsPermanent("x");
    // Marking a name twice, or one without an entry as on the next line, must be accepted and must
    // not disturb the cleanup.
    Messenger::MarkAsPermanent("x");
    Messenger::MarkAsPermanent("not-yet-used");
    Messenger::Cleanup();
    Messenger::Broadcast("x");
    Messenger::Broadcast("y");
    EXPECT_EQ(calls, std::vector<std::string>{"x"});
    EXPECT_NO_THROW(Messenger::Broadcast("y", 42));  // its entry is gone with its signature
}

TEST_F(MessengerTest, FirstUseCreatesAnAnchorThatSurvivesSceneLoads) {
    // No anchor exists until the bus is used; the AddListener below is that first use.
    EXPECT_EQ(scene->FindIncludingInactive("MessengerHelper"), nullptr);
    Messenger::AddListener(EventDefine::GAME_PREPARE,
                           Callback<std::string>([&](std::string s) { calls.push_back(s); }));
    engine::GameObject* anchor = scene->Find("MessengerHelper");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetComponent<VelmorSDK::MessengerHelper>(), Messenger::messengerHelper());
    EXPECT_TRUE(anchor->persistent());

    // This object is not persistent and serves as a control: its disappearance shows that the load
    // really cleared the scene, which gives the anchor's survival its meaning.
    scene->CreateObject("SceneObject");
    scene->LoadScene("scenes/empty");
    frame();
    EXPECT_EQ(scene->FindIncludingInactive("SceneObject"), nullptr);
    EXPECT_EQ(scene->Find("MessengerHelper"), anchor);
    Messenger::Broadcast(EventDefine::GAME_PREPARE, "12");
    EXPECT_EQ(calls, std::vector<std::string>{"12"});
    // The literal reaches the listener added through the constant, so names are matched by their
    // text.
    Messenger::Broadcast("game_prepare", "13");
    EXPECT_EQ(calls, (std::vector<std::string>{"12", "13"}));
}

TEST_F(MessengerTest, DisablingTheAnchorCleansUp) {
    Messenger::AddListener("kept", record("kept"));
    Messenger::AddListener("dropped", record("dropped"));
    Messenger::MarkAsPermanent("kept");
    // Cleanup is not called directly here. Switching off the anchor's object must have the same
    // effect: unmarked names go, permanent ones stay.
    Messenger::messengerHelper()->gameObject()->SetActive(false);
    Messenger::Broadcast("kept");
    Messenger::Broadcast("dropped");
    EXPECT_EQ(calls, std::vector<std::string>{"kept"});
}

TEST_F(MessengerTest, AnchorIsRemadeInTheNextScene) {
    Messenger::Broadcast("start");
    ASSERT_NE(Messenger::messengerHelper(), nullptr);
    // The anchor dies with its scene. The bus must then report null instead of holding on to the
    // destroyed helper.
    scene.reset();
    EXPECT_EQ(Messenger::messengerHelper(), nullptr);
    // The new scene has to be current before the bus is used again, because the next broadcast
    // makes its anchor there. A broadcast counts as use even when nobody listens.
    scene = std::make_unique<engine::Scene>(services);
    scene->makeCurrent();
    Messenger::Broadcast("start");
    ASSERT_NE(Messenger::messengerHelper(), nullptr);
    EXPECT_EQ(Messenger::messengerHelper()->gameObject(), scene->Find("MessengerHelper"));
}

TEST_F(MessengerTest, PrintEventTableLinesAtInformationLevel) {
    Callback<std::string, int> pair = [](std::string, int) {};
    Messenger::AddListener("b", pair);
    Messenger::AddListener("b", pair);
    Messenger::AddListener("a", record("a"));
    // Drops whatever was logged while the listeners were added, so that the counts below cover the
    // table alone.
    logged.clear();
    Messenger::PrintEventTable();
    EXPECT_EQ(linesAt(platform::LogLevel::Info),
              (std::vector<std::string>{"\t\t\t=== MESSENGER PrintEventTable ===", "\t\t\ta\t\tCallback x1",
                                        "\t\t\tb\t\tCallback<string, int> x2", "\n"}));
    // The four lines compared above are then the entire log, so nothing was written at another
    // level.
    EXPECT_EQ(logged.size(), 4u);
}

TEST(EventDefineTest, ValuesAreTheLowerCaseNamesExceptFive) {
    struct Case {
        const char* value;
        const char* expected;
    };
    // The first three values follow the lower-case rule and the other five do not;
    // GAME_STATUS_CALC, for example, is "game_score_calc". Odd spellings, including the space in
    // "load_ dailylevel_data", are part of the key: code that uses the literal text stops matching
    // if one is changed.
    for (const Case& c : {Case{EventDefine::GA_READY, "ga_ready"}, Case{EventDefine::GAME_PREPARE, "game_prepare"},
                          Case{EventDefine::SHOW_UIDIALY_CROWN, "show_uidialy_crown"},
                          Case{EventDefine::GAME_STATUS_CALC, "game_score_calc"},
                          Case{EventDefine::GAME_STATUS_CALC_FINISHED, "game_score_calc_finished"},
                          Case{EventDefine::LOAD_DAILYLEVEL_DATA, "load_ dailylevel_data"},
                          Case{EventDefine::INTERFACE_ACTIVE_UIQUEST, "interface_active_quest"},
                          Case{EventDefine::INTERFACE_ACTIVE_UIDAILY, "intterface_active_quest"}})
        EXPECT_STREQ(c.value, c.expected);
    EXPECT_EQ(static_cast<int>(EventDefine::DebugType::STAT_INFO), 4);
}

}  // namespace
