// SystemdUserTimers.cpp: systemd-run and systemctl started quietly and waited for.
#include "backends/sdl/SystemdUserTimers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "backends/sdl/QuietSpawn.h"

namespace platform {
namespace {

// Walks the PATH entries in order and stops at the first one where access() grants execute
// permission on the joined path; an unset PATH counts as not found.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::filesystem::path p = std::filesystem::path(dir) / program;
        if (access(p.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Runs the command and waits for it (a few seconds at most: a stuck user bus must not
// freeze the game); its exit code, or -1 when it could not run or was stopped.
int run(const std::vector<std::string>& args) {
    pid_t pid = spawnQuiet(args, nullptr);
    if (pid < 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 at once while the child still runs, so the loop can check the deadline
        // between 2 ms sleeps instead of blocking here.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // An interrupted wait is retried; any other error means the child can no longer be waited
        // for.
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SystemdUserTimers::SystemdUserTimers(std::string unitPrefix, std::vector<std::string> notifyArgs)
    : prefix_(std::move(unitPrefix)), notifyArgs_(std::move(notifyArgs)) {}

bool SystemdUserTimers::available() const { return !refused_ && onPath("systemd-run"); }

// Schedule and Cancel both build the name here, so an id leads back to its timer: prefix "game"
// and id 7 give "game-7".
std::string SystemdUserTimers::unitName(int id) const { return prefix_ + "-" + std::to_string(id); }

std::vector<std::string> SystemdUserTimers::ScheduleArguments(const LocalNotification& n, double secondsFromNow) const {
    // Rounded to whole seconds and never below one: 89.6 becomes 90, while 0.2 or a time already
    // past becomes 1.
    long seconds = std::lround(std::max(1.0, secondsFromNow));
    std::vector<std::string> args = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + unitName(n.id),
                                     "--on-active=" + std::to_string(seconds) + "s",
                                     "--timer-property=AccuracySec=1s",
                                     "--"};
    args.insert(args.end(), notifyArgs_.begin(), notifyArgs_.end());
    args.push_back(n.title);
    args.push_back(n.text);
    return args;
}

std::vector<std::string> SystemdUserTimers::CancelArguments(const std::string& unitPattern) const {
    // Stops the timer unit only, so a notification command already started in its service is left
    // to finish.
    return {"systemctl", "--user", "stop", "--", unitPattern + ".timer"};
}

// Latches refused_, so later Schedule calls return early without starting a process, and logs just
// the first time. The constant false lets Schedule return this call directly.
bool SystemdUserTimers::noteUnavailable(const std::string& why) {
    if (!refused_) Log::info("reminders: " + why + "; a reminder is shown only while the game runs");
    refused_ = true;
    return false;
}

bool SystemdUserTimers::Schedule(const LocalNotification& n, double secondsFromNow) {
    if (refused_) return false;
    if (!onPath("systemd-run")) return noteUnavailable("no user scheduler (systemd-run) on PATH");
    // A timer under this id from an earlier schedule or run is replaced, not doubled.
    run(CancelArguments(unitName(n.id)));
    int rc = run(ScheduleArguments(n, secondsFromNow));
    // A run stopped at the deadline arrives here as -1 and counts as a refusal too.
    if (rc != 0)
        return noteUnavailable("the user scheduler refused the reminder (systemd-run exit " + std::to_string(rc) + ")");
    return true;
}

// Does not look at refused_, so timers from an earlier run can still be stopped. The exit code is
// ignored, since having no such timer is normal.
void SystemdUserTimers::Cancel(int id) {
    if (onPath("systemctl")) run(CancelArguments(unitName(id)));
}

void SystemdUserTimers::CancelAll() {
    // systemctl matches the pattern itself: no shell sees it.
    if (onPath("systemctl")) run(CancelArguments(prefix_ + "-*"));
}

}  // namespace platform
