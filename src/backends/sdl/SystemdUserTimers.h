// SystemdUserTimers.h: hands a reminder to the user's own scheduler, so that it appears while
// the game is closed: a transient systemd user timer (systemd-run --user --on-active=...)
// that runs the notification command. Every command is started with an argument vector,
// never through a shell. Where no user scheduler exists (no systemd-run on PATH, or it
// refuses), Schedule says so once and returns false, and the caller shows the reminder
// itself while the game runs.
#pragma once

#include <string>
#include <vector>

#include "platform/LocalNotifications.h"

namespace platform {

class SystemdUserTimers {
public:
    // `unitPrefix` names the timers ("<prefix>-<id>"); `notifyArgs` is the notification
    // command up to its title and text ("notify-send --app-name=X --").
    SystemdUserTimers(std::string unitPrefix, std::vector<std::string> notifyArgs);

    // Whether systemd-run can be found on PATH (and has not refused in this run).
    bool available() const;
    // Starts (or replaces) the timer of n's id; false when no user scheduler took it.
    bool Schedule(const LocalNotification& n, double secondsFromNow);
    void Cancel(int id);
    // Stops every timer this game started, whether or not this run knows of it.
    void CancelAll();

    // The argument vectors the calls above run.
    std::vector<std::string> ScheduleArguments(const LocalNotification& n, double secondsFromNow) const;
    std::vector<std::string> CancelArguments(const std::string& unitPattern) const;
    std::string unitName(int id) const;

private:
    bool noteUnavailable(const std::string& why);

    std::string prefix_;
    std::vector<std::string> notifyArgs_;
    bool refused_ = false;
};

}  // namespace platform
