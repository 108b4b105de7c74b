// DesktopNotify.cpp: notify-send through posix_spawnp, and the install function of the stored
// local-notification service with its "notifications" snapshot member.
#include "backends/sdl/DesktopNotify.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/AppContext.h"
#include "engine/SnapshotRegistry.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/StoredLocalNotifications.h"
#include "backends/sdl/ChildSpawnAttributes.h"
#include "backends/sdl/InstallSdl.h"
#include "backends/sdl/QuietSpawn.h"
#include "backends/sdl/SystemdUserTimers.h"
#include "backends/sdl/UserTimerQueue.h"

namespace platform {

DesktopNotify::DesktopNotify(std::string appName, std::string command)
    : appName_(std::move(appName)), command_(std::move(command)) {}

DesktopNotify::~DesktopNotify() { reap(); }

std::vector<std::string> DesktopNotify::Arguments(const std::string& title, const std::string& text) const {
    // "--" ends the options: a title starting with "-" is still a title.
    return {command_, "--app-name=" + appName_, "--", title, text};
}

bool DesktopNotify::Show(const std::string& title, const std::string& text) {
    reap();
    // The command's own complaints (no notification daemon) stay out of the game's output.
    ChildSpawnAttributes attributes;
    int rc = 0;
    pid_t pid = spawnQuiet(Arguments(title, text), &attributes.attr, &rc);
    if (pid < 0) {
        Log::error("cannot start " + command_ + " (error " + std::to_string(rc) + ")");
        return false;
    }
    running_.push_back(pid);
    return true;
}

void DesktopNotify::Wait() {
    for (pid_t pid : running_) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running_.clear();
}

void DesktopNotify::reap() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      return waitpid(pid, &status, WNOHANG) != 0;
                                  }),
                   running_.end());
}

namespace {

nlohmann::json pendingJson(const LocalNotifications& service, const Clock& clock) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& n : service.Pending())
        out.push_back({{"id", n.id},
                       {"title", n.title},
                       {"text", n.text},
                       {"fireAt", n.fireAtUtc},
                       {"secondsLeft", n.fireAtUtc - clock.utcNow()}});
    return out;
}

}  // namespace

// After the preference store; headless runs record what is due instead of showing it.
void installDesktopNotifications(engine::AppContext& c) {
    auto* prefs = c.services.find<PreferenceStore>();
    auto* clock = c.services.find<Clock>();
    if (!prefs || !clock) {
        Log::error("local notifications need the preference store and the clock; none installed");
        return;
    }
    StoredLocalNotifications::Deliverer deliver;
    if (!c.headless) {
        auto desktop = std::make_shared<DesktopNotify>(c.settings.getString("displayName", "Nonogram"));
        c.own(desktop);
        deliver = [d = desktop.get()](const LocalNotification& n) { return d->Show(n.title, n.text); };
    }
    auto service = std::make_shared<StoredLocalNotifications>(*prefs, *clock, deliver);
    c.own(service);
    if (!c.headless) {
        // Reminders are for a player who is away: the user's scheduler shows them while the
        // game is closed.
        std::string app = c.settings.getString("displayName", "Nonogram");
        std::string unit = c.settings.getString("applicationIdentifier", "com.velmor.nonogram");
        for (char& ch : unit)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '-';
        auto timers = std::make_shared<SystemdUserTimers>(
            unit + "-reminder", std::vector<std::string>{"notify-send", "--app-name=" + app, "--"});
        c.own(timers);
        if (!timers->available())
            Log::info("reminders: no user scheduler (systemd-run); a reminder is shown only while the game runs");
        // Owned after the timers, so it stops (running what is left) before they go.
        auto queue = std::make_shared<UserTimerQueue>(*timers);
        c.own(queue);
        auto* q = queue.get();
        service->setHandoff({[q](const LocalNotification& n, double s) { return q->Schedule(n, s); },
                             [q](int id) { q->Cancel(id); }, [q] { q->CancelAll(); }, [q] { return q->TakeRefused(); }});
    }
    c.services.provide<LocalNotifications>(service.get());
    c.services.provide<StoredLocalNotifications>(service.get());
    if (auto* snapshot = c.services.find<engine::SnapshotRegistry>())
        snapshot->add("notifications", [s = service.get(), clock] { return pendingJson(*s, *clock); });
}

}  // namespace platform
