// ReminderSchedulerTest.cpp: reminders handed to the user's scheduler (a transient systemd
// user timer) with exact argument vectors, cancelled with it, and shown by the game itself
// where no scheduler takes them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/StoredLocalNotifications.h"
#include "backends/sdl/SystemdUserTimers.h"
#include "backends/sdl/UserTimerQueue.h"
#include "platform/sim/SimClock.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;

// A folder of fake commands that record their argument vectors; it is the whole PATH, so a
// real systemd-run on this machine is out of sight.
class FakeCommands {
public:
    explicit FakeCommands(const std::string& name)
        : dir_(fs::temp_directory_path() / ("fake-systemd-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", dir_.string().c_str(), 1);
    }
    ~FakeCommands() {
        setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    void add(const std::string& program, int exitCode) {
        fs::path p = dir_ / program;
        std::ofstream(p) << "#!/bin/sh\n{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; "
                            "printf '\\n'; } >> '"
                         << (dir_ / "calls").string() << "'\nexit " << exitCode << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // A command that records its call only once the gate opens (for at most ten seconds), as
    // a scheduler behind a slow user bus answers late.
    void addGated(const std::string& program, int exitCode) {
        fs::path p = dir_ / program;
        std::ofstream(p) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << (dir_ / "gate").string()
                         << "' ] && [ $i -lt 200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                            "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; "
                            "printf '\\n'; } >> '"
                         << (dir_ / "calls").string() << "'\nexit " << exitCode << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    void openGate() { std::ofstream(dir_ / "gate") << "open"; }
    Calls calls() const {
        Calls out;
        std::ifstream in(dir_ / "calls");
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> args;
            std::stringstream ss(line);
            std::string a;
            while (std::getline(ss, a, '\037')) args.push_back(a);
            out.push_back(args);
        }
        return out;
    }

private:
    fs::path dir_;
    std::string oldPath_;
};

struct Scheduler {
    const char* name;
    int systemdRunExit;  // -1: no systemd-run at all
    // True when the timer is expected to take the reminder, so that the game must stay silent.
    bool handedOff;
};

class ReminderScheduler : public ::testing::TestWithParam<Scheduler> {};

TEST_P(ReminderScheduler, HandsTheReminderToTheUserTimerOrShowsItInGame) {
    const Scheduler& c = GetParam();
    FakeCommands fake(c.name);
    if (c.systemdRunExit >= 0) fake.add("systemd-run", c.systemdRunExit);
    fake.add("systemctl", 0);
    platform::MemoryPreferenceStore prefs;
    platform::SimClock clock;
    std::vector<std::string> shown;
    platform::StoredLocalNotifications service(prefs, clock, [&](const platform::LocalNotification& n) {
        shown.push_back(n.title);
        return true;
    });
    platform::SystemdUserTimers timers("com-velmor-nonogram-reminder", {"notify-send", "--app-name=Nonogram", "--"});
    // The result of timers.Schedule goes back to the service and decides who shows the reminder:
    // after a refusal it stays with the game, and Poll shows it.
    service.setHandoff({[&](const platform::LocalNotification& n, double s) { return timers.Schedule(n, s); },
                        [&](int id) { timers.Cancel(id); }, [&] { timers.CancelAll(); }});

    platform::LocalNotification n;
    n.id = 10003;
    // A shell would act on the semicolon and the command substitution, and notify-send could take
    // the leading dash for an option. Both texts must arrive as single, unchanged arguments after
    // the last "--".
    n.title = "-t; rm -rf ~";
    n.text = "come back $(id)";
    service.Schedule(n, 86400);
    // One second beyond the delay of 86400, so a reminder still kept by the game is due when Poll
    // runs.
    clock.skipWallClock(86401);
    service.Poll();

    const std::string unit = "com-velmor-nonogram-reminder-10003";
    // The stop has to come first: systemd-run refuses a unit name that is still in use, so
    // scheduling an id again would fail while its old timer is waiting.
    const std::vector<std::string> stop = {"systemctl", "--user", "stop", "--", unit + ".timer"};
    const std::vector<std::string> run = {"systemd-run",
                                          "--user",
                                          "--quiet",
                                          "--collect",
                                          "--unit=" + unit,
                                          "--on-active=86400s",
                                          "--timer-property=AccuracySec=1s",
                                          "--",
                                          "notify-send",
                                          "--app-name=Nonogram",
                                          "--",
                                          "-t; rm -rf ~",
                                          "come back $(id)"};
    Calls expected;
    // A refusing systemd-run is still called and logged. Only the absent case expects no calls,
    // not even the stop, although a systemctl is there to be found.
    if (c.systemdRunExit >= 0) expected = {stop, run};
    EXPECT_EQ(fake.calls(), expected);
    EXPECT_EQ(shown, c.handedOff ? std::vector<std::string>{} : std::vector<std::string>{"-t; rm -rf ~"});

    service.CancelAll();
    // Cancelling everything reaches systemctl in all three cases. The asterisk is passed on
    // literally, since systemctl matches unit patterns itself.
    expected.push_back({"systemctl", "--user", "stop", "--", "com-velmor-nonogram-reminder-*.timer"});
    EXPECT_EQ(fake.calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Reminders, ReminderScheduler,
                         ::testing::Values(Scheduler{"systemd", 0, true}, Scheduler{"refused", 1, false},
                                           Scheduler{"absent", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Start-up asks for the reminder six times, and the user's scheduler may take seconds to
// answer: the game hands each request over without waiting, the burst runs the commands
// once, and a refusal that comes late still leaves the reminder to the game.
TEST(ReminderQueue, TheGameNeverWaitsOnTheSchedulerAndABurstRunsTheCommandsOnce) {
    for (int systemdRunExit : {0, 1}) {
        SCOPED_TRACE(systemdRunExit);
        FakeCommands fake("slow-" + std::to_string(systemdRunExit));
        fake.addGated("systemd-run", systemdRunExit);
        fake.addGated("systemctl", 0);
        platform::MemoryPreferenceStore prefs;
        platform::SimClock clock;
        std::vector<std::string> shown;
        platform::StoredLocalNotifications service(prefs, clock, [&](const platform::LocalNotification& n) {
            shown.push_back(n.title);
            return true;
        });
        platform::SystemdUserTimers timers("com-velmor-nonogram-reminder", {"notify-send", "--"});
        platform::LocalNotification n;
        n.id = 10003;
        n.title = "Nonogram";
        n.text = "come back";
        platform::UserTimerQueue queue(timers);
        service.setHandoff({[&](const platform::LocalNotification& r, double s) { return queue.Schedule(r, s); },
                            [&](int id) { queue.Cancel(id); }, [&] { queue.CancelAll(); },
                            [&] { return queue.TakeRefused(); }});
        for (int round = 0; round < 6; ++round) service.Schedule(n, 86400);
        // Only now can a command end: had a call above waited for one, it would have been cut off.
        fake.openGate();
        queue.WaitUntilIdle();
        const std::string unit = "com-velmor-nonogram-reminder-10003";
        const Calls once = {{"systemctl", "--user", "stop", "--", unit + ".timer"},
                            {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit, "--on-active=86400s",
                             "--timer-property=AccuracySec=1s", "--", "notify-send", "--", "Nonogram", "come back"}};
        EXPECT_EQ(fake.calls(), once);
        clock.skipWallClock(86401);
        service.Poll();
        EXPECT_EQ(shown.size(), systemdRunExit == 0 ? 0u : 1u) << "shown by the game only when the scheduler refused";
    }
}

}  // namespace
