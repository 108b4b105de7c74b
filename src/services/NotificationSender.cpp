// NotificationSender.cpp: the daily reminder's schedule and the service's polling.
#include "services/NotificationSender.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/LocalNotifications.h"

namespace VelmorGame {

// Schedules the reminder and keeps the notification service polled. The service is looked up
// afresh by each method, and without it each one does nothing. Init registers the click handler
// before it initialises the service, and initialises before each Send.
void NotificationSender::Init() {
    auto* service = services().find<platform::LocalNotifications>();
    if (!service) return;
    service->AddClickedHandler([](const platform::LocalNotification&) {});
    for (int round = 0; round < 3; ++round) {
        service->Initialize(false, 0, false);
        Send(LONG_TIME_NO_SEE);
    }
}

void NotificationSender::Send(int id) {
    if (id != LONG_TIME_NO_SEE) return;
    auto* service = services().find<platform::LocalNotifications>();
    if (!service) return;
    platform::LocalNotification reminder;
    // The fixed id is what a later Cancel(LONG_TIME_NO_SEE) refers to.
    reminder.id = LONG_TIME_NO_SEE;
    auto* host = services().find<platform::Host>();
    reminder.title = host ? host->displayName() : "";
    reminder.text = LONG_TIME_NO_SEE_TEXT;
    reminder.badgeNumber = -1;
    service->Schedule(reminder, kReminderDelaySeconds);
}

void NotificationSender::Cancel(int id) {
    if (auto* service = services().find<platform::LocalNotifications>()) service->Cancel(id);
}

void NotificationSender::CancelAll() {
    if (auto* service = services().find<platform::LocalNotifications>()) service->CancelAll();
}

void NotificationSender::Update() {
    auto* clock = services().find<platform::Clock>();
    auto* service = services().find<platform::LocalNotifications>();
    if (!clock || !service) return;
    double now = clock->time();
    // lastPoll_ starts at -1, so the first update polls at once; after that a poll needs a full
    // second since the last one.
    if (lastPoll_ >= 0 && now - lastPoll_ < 1.0) return;
    lastPoll_ = now;
    service->Poll();
    // An idle window sleeps without a timer: ask for a frame when the soonest one falls due.
    auto pending = service->Pending();
    // The UTC difference gives the seconds left, which are added to the running clock's time. The
    // floor of one second matches the poll limit: a reminder due in 0.3 s wakes the scene at now +
    // 1, since a frame at now + 0.3 would not poll.
    if (!pending.empty()) scene().WakeAt(now + std::max(1.0, pending.front().fireAtUtc - clock->utcNow()));
}

}  // namespace VelmorGame
