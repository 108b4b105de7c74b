// NotificationSenderTest.cpp: the daily reminder's schedule over the stored notification
// service, its survival across restarts, delivery when due, and the desktop command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/StoredLocalNotifications.h"
#include "backends/sdl/DesktopNotify.h"
#include "platform/sim/SimClock.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "sdk/core/SingletonBase.h"
#include "services/NotificationSender.h"
#include "support/Wiring.h"

namespace {

using VelmorGame::NotificationSender;

// The tests follow a reminder from NotificationSender into a notification service that keeps its
// pending list in a preference store, and on to the callback that shows it once it is due. The
// sender tests run on a simulated clock that moves only when a test draws frames or skips time. A
// recording service replaces the stored one where the order of calls matters. The remaining tests
// use the stored list and the desktop command directly, with a new temporary folder where files
// are needed, which the test itself removes.
std::filesystem::path freshTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X characters in place, so it needs the string's own
    // writable buffer, and the same string is then the path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Records the calls the sender makes, in order.
class RecordingNotifications : public platform::LocalNotifications {
public:
    // The flags are written as 0 or 1, so a call with everything off reads "init 0 0 0".
    void Initialize(bool handleReceived, int startId, bool incrementalId) override {
        calls.push_back("init " + std::to_string(handleReceived) + " " + std::to_string(startId) + " " +
                        std::to_string(incrementalId));
    }
    void Schedule(const platform::LocalNotification& n, double secondsFromNow) override {
        // The delay is cut to whole seconds so that calls can be compared as plain text.
        calls.push_back("schedule " + std::to_string(n.id) + " " + std::to_string(static_cast<int>(secondsFromNow)));
    }
    void Cancel(int id) override { calls.push_back("cancel " + std::to_string(id)); }
    void CancelAll() override { calls.push_back("cancel all"); }
    std::vector<platform::LocalNotification> Pending() const override { return {}; }
    // The handler is counted and dropped, so no click ever reaches the sender through this class.
    void AddClickedHandler(ClickHandler) override { ++handlers; }
    size_t clickedHandlerCount() const override { return handlers; }

    std::vector<std::string> calls;
    size_t handlers = 0;
};

class NotificationSenderTest : public ::testing::Test {
protected:
    NotificationSenderTest()
        : notifications(prefs, clock, [this](const platform::LocalNotification& n) {
              shown.push_back(n.text);
              return true;
          }) {
        host.name = "Nonogram Daily";
        services.provide<platform::Clock>(&clock);
        services.provide<platform::PreferenceStore>(&prefs);
        services.provide<platform::Host>(&host);
        services.provide<platform::LocalNotifications>(&notifications);
        // The sender is a singleton; resetting it before the wiring keeps an instance from an
        // earlier test out of this one.
        VelmorSDK::ResetAllSingletonsForTests();
        platform::Log::setEcho(false);
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
    }
    ~NotificationSenderTest() override {
        // Destroyed by hand so that the scene is gone before the singletons are reset; as a plain
        // member it would outlive this body.
        scene.reset();
        VelmorSDK::ResetAllSingletonsForTests();
        platform::Log::setEcho(true);
    }
    NotificationSender& sender() { return *NotificationSender::Instance(); }
    void frame() {
        // The clock moves first, so the scene's frame already sees the new time.
        clock.beginFrame();
        scene->Frame();
    }

    // The order counts: the clock, the store and `shown` come before `notifications`, which is
    // built with the first two and whose callback fills the third. The scene comes last and so is
    // destroyed before all of them.
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::SimHost host;
    std::vector<std::string> shown;
    platform::StoredLocalNotifications notifications;
    engine::Services services;
    engine::ComponentRegistry components;
    std::unique_ptr<engine::Scene> scene;
};

TEST_F(NotificationSenderTest, ReminderIsScheduledADayAheadWithTheDisplayNameAndItsText) {
    double now = clock.utcNow();
    sender().Send(NotificationSender::LONG_TIME_NO_SEE);
    auto pending = notifications.Pending();
    ASSERT_EQ(pending.size(), 1u);
    const auto& n = pending[0];
    // Written as a number and not as the constant, so a change of the id, under which a reminder
    // is stored and replaced, is noticed here.
    EXPECT_EQ(n.id, 10003);
    // No frame runs between reading the time and sending, so the difference is exactly 24 * 3600 =
    // 86400.
    EXPECT_DOUBLE_EQ(n.fireAtUtc - now, 86400.0);
    EXPECT_EQ(n.title, "Nonogram Daily");
    // The "%25" is passed on as it stands and is not decoded to a percent sign.
    EXPECT_EQ(n.text, "Up for a challenge? Only 7 %25 of users can finish today's daily challenge!");
    EXPECT_EQ(n.badgeNumber, -1);
    EXPECT_TRUE(n.userData.empty());
    EXPECT_TRUE(n.profile.empty());
    EXPECT_TRUE(n.buttons.empty());
}

TEST_F(NotificationSenderTest, SendOfAnyOtherIdSchedulesNothing) {
    // 10002 and 10004 are the direct neighbours of the accepted id 10003.
    for (int id : {NotificationSender::HARVEST_READY, 0, -1, 10002, 10004}) sender().Send(id);
    EXPECT_TRUE(notifications.Pending().empty());
    // Not even an empty list is written to the store.
    EXPECT_FALSE(prefs.HasKey(platform::StoredLocalNotifications::kStoreKey));
}

TEST_F(NotificationSenderTest, InitSubscribesOnceAndSchedulesOnEachOfThreeRounds) {
    RecordingNotifications recording;
    // Replaces the stored service before Init, so the sender's calls land in the recording.
    services.provide<platform::LocalNotifications>(&recording);
    sender().Init();
    EXPECT_EQ(recording.handlers, 1u);
    std::vector<std::string> round = {"init 0 0 0", "schedule 10003 86400"};
    std::vector<std::string> want;
    // Three rounds of two calls make six entries, and the comparison below also fixes their order.
    for (int i = 0; i < 3; ++i) want.insert(want.end(), round.begin(), round.end());
    EXPECT_EQ(recording.calls, want);
    sender().Init();
    // The subscription is made once for each call of Init, not once for the life of the sender.
    EXPECT_EQ(recording.handlers, 2u);
}

TEST_F(NotificationSenderTest, SchedulingAgainReplacesThePendingReminder) {
    sender().Init();
    // Init leaves one entry under id 10003. The one sent an hour later takes its place, so the due
    // time moves to 90000 seconds after the start.
    clock.skipWallClock(3600);
    sender().Send(NotificationSender::LONG_TIME_NO_SEE);
    auto pending = notifications.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_DOUBLE_EQ(pending[0].fireAtUtc, clock.utcNow() + 86400);
}

TEST_F(NotificationSenderTest, CancelAllAndCancelClearThePendingList) {
    platform::LocalNotification other;
    other.id = 7;
    notifications.Schedule(other, 10);
    sender().Send(NotificationSender::LONG_TIME_NO_SEE);
    sender().Cancel(7);
    // Cancelling 7 must leave the reminder, which has another id, in the list.
    ASSERT_EQ(notifications.Pending().size(), 1u);
    EXPECT_EQ(notifications.Pending()[0].id, 10003);
    sender().CancelAll();
    EXPECT_TRUE(notifications.Pending().empty());
}

TEST_F(NotificationSenderTest, DueReminderIsShownOnceWhileTheGameRuns) {
    sender().Send(NotificationSender::LONG_TIME_NO_SEE);
    frame();
    // Ten seconds are left after the skip, and 120 frames use up about two of them, so the
    // reminder is close but not yet due.
    clock.skipWallClock(86400 - 10);
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_TRUE(shown.empty());
    // Together with the frames already run, this takes the clock past the due time.
    clock.skipWallClock(10);
    for (int i = 0; i < 61; ++i) frame();  // polled at least once within a second
    EXPECT_EQ(shown, (std::vector<std::string>{NotificationSender::LONG_TIME_NO_SEE_TEXT}));
    EXPECT_TRUE(notifications.Pending().empty());
    // Two more seconds of polling would show the reminder again if it had stayed in the list.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(shown.size(), 1u);
}

TEST(StoredLocalNotificationsTest, PendingListSurvivesARestartOfTheStore) {
    auto dir = freshTempDir("notif");
    platform::SimClock clock;
    double fireAt = 0;
    {
        // Each block stands for one run of the game: its store is closed at the closing brace, so
        // the next block sees only what reached the file.
        platform::SqlitePreferenceStore store(dir / "prefs.sqlite");
        ASSERT_TRUE(store.ok());
        platform::StoredLocalNotifications service(store, clock);
        platform::LocalNotification n;
        n.id = NotificationSender::LONG_TIME_NO_SEE;
        n.title = "Nonogram";
        n.text = NotificationSender::LONG_TIME_NO_SEE_TEXT;
        service.Schedule(n, 86400);
        fireAt = service.Pending().at(0).fireAtUtc;
    }
    {
        platform::SqlitePreferenceStore store(dir / "prefs.sqlite");
        platform::StoredLocalNotifications service(store, clock);
        auto pending = service.Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].id, 10003);
        EXPECT_EQ(pending[0].text, NotificationSender::LONG_TIME_NO_SEE_TEXT);
        // The due time is kept as an absolute moment, so a restart does not begin the day's wait
        // again.
        EXPECT_DOUBLE_EQ(pending[0].fireAtUtc, fireAt);
        // The next block checks that the cleared list was saved too.
        service.CancelAll();
    }
    {
        platform::SqlitePreferenceStore store(dir / "prefs.sqlite");
        EXPECT_TRUE(platform::StoredLocalNotifications(store, clock).Pending().empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(StoredLocalNotificationsTest, UnreadableStoredListReadsAsEmpty) {
    platform::SimClock clock;
    platform::MemoryPreferenceStore prefs;
    platform::Log::setEcho(false);
    // The texts fail at different depths: broken JSON, an object in place of the list, and a list
    // entry that has no id.
    for (const char* bad : {"{oops", "{\"id\": 1}", "[{\"title\": \"no id\"}]"}) {
        prefs.SetString(platform::StoredLocalNotifications::kStoreKey, bad);
        platform::StoredLocalNotifications service(prefs, clock);
        EXPECT_TRUE(service.Pending().empty()) << bad;
        // Polling must cope with the same text and find nothing to deliver.
        EXPECT_EQ(service.Poll(), 0);
    }
    platform::Log::setEcho(true);
}

TEST(DesktopNotifyTest, TitleAndTextReachTheCommandUnchangedWithoutAShell) {
    auto dir = freshTempDir("notify");
    auto script = dir / "fake-notify";
    auto out = dir / "args.txt";
    {
        // The inner block closes the stream before the script is run; until then its text may
        // still be in the buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream s(script);
        // Each argument goes on a line of its own, so one that was split or joined on the way
        // would change the lines read back.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::DesktopNotify notify("Nonogram", script.string());
    // The title begins like an option, and both texts hold characters that a shell would act on.
    const std::string title = "-t $(touch pwned); `id`";
    const std::string text = "Only 7 %25 of users; rm -rf ~ | cat";
    ASSERT_TRUE(notify.Show(title, text));
    // Without waiting for the command, args.txt could be read before the script has written it.
    notify.Wait();
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The "--" ends the options, which is why a title starting with "-t" still arrives as a title.
    EXPECT_EQ(lines, (std::vector<std::string>{"--app-name=Nonogram", "--", title, text}));
    // The title's touch command would have created this in the working folder if a shell had run
    // it.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    std::filesystem::remove_all(dir);

    platform::Log::setEcho(false);
    // A command that cannot be started is reported by Show itself, with no need for Wait.
    platform::DesktopNotify missing("Nonogram", (dir / "no-such-command").string());
    EXPECT_FALSE(missing.Show("t", "x"));
    platform::Log::setEcho(true);
}

}  // namespace
