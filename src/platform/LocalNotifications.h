// LocalNotifications.h: the platform's local-notification service: notifications scheduled
// some seconds ahead under an id, shown by the system when due, cancelled by id or all.
// Scheduling again under an id that is pending replaces that notification.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    double fireAtUtc = 0;  // seconds since 1970, UTC
    std::string userData;
    std::string profile;
    int badgeNumber = -1;  // -1 leaves the badge as it is
    std::vector<std::string> buttons;
    bool handedOff = false;  // the user's own scheduler shows it (the game does not)
};

class LocalNotifications {
public:
    using ClickHandler = std::function<void(const LocalNotification&)>;

    virtual ~LocalNotifications() = default;

    // handleReceived: whether notifications arriving while the game runs are handed to it;
    // startId / incrementalId: how the service numbers notifications scheduled without an id.
    virtual void Initialize(bool handleReceived, int startId, bool incrementalId) = 0;
    virtual void Schedule(const LocalNotification& notification, double secondsFromNow) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    // Scheduled and not yet shown, soonest first.
    virtual std::vector<LocalNotification> Pending() const = 0;
    // Shows what is due, for services that only work while the game runs (called about once
    // a second); returns how many were shown. A service the system runs itself does nothing.
    virtual int Poll() { return 0; }
    // The notification-clicked announcement.
    virtual void AddClickedHandler(ClickHandler handler) = 0;
    virtual size_t clickedHandlerCount() const = 0;
};

}  // namespace platform
