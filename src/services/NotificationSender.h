// NotificationSender.h: the game's one local notification, a reminder 24 hours ahead to
// come back for the daily challenge, scheduled through the platform's local-notification
// service (nothing happens when none is installed). While the game runs it also asks the
// service, once a second, to show whatever has come due.
#pragma once

#include <string>

#include "sdk/core/Singleton.h"

namespace VelmorGame {

class NotificationSender : public Singleton<NotificationSender> {
public:
    static constexpr int LONG_TIME_NO_SEE = 10003;
    static inline const std::string LONG_TIME_NO_SEE_TEXT =
        "Up for a challenge? Only 7 %25 of users can finish today's daily challenge!";
    static constexpr int HARVEST_READY = 10001;
    static inline const std::string HARVEST_READY_TEXT = "🎁 You got a gift, come to check it ou";
    static constexpr double kReminderDelaySeconds = 86400;

    // Subscribes a (do-nothing) click handler, then three times: initialise the service and
    // schedule the reminder.
    void Init();
    // Only LONG_TIME_NO_SEE is known; any other id schedules nothing.
    void Send(int id);
    void Cancel(int id);
    void CancelAll();

    void Update() override;

private:
    double lastPoll_ = -1;
};

}  // namespace VelmorGame

// The game's other classes live at the top level; callers name this one either way.
using VelmorGame::NotificationSender;
