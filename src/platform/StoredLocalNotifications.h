// StoredLocalNotifications.h: local notifications kept in the preference store (so they
// survive restarts) and shown, while the game runs, by a deliverer that the back end gives
// (the desktop's notification command). Poll, once a second or so, shows what is due. With a
// hand-off (the user's own scheduler), a notification it accepts is shown by the system even
// while the game is closed, and the game does not show it again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/LocalNotifications.h"
#include "platform/PreferenceStore.h"

namespace platform {

class StoredLocalNotifications : public LocalNotifications {
public:
    // The preference key of the pending list (a JSON array).
    static constexpr const char* kStoreKey = "LocalNotificationsPending";
    // Shows one notification; false when it could not be shown (it is dropped all the same).
    using Deliverer = std::function<bool(const LocalNotification&)>;

    StoredLocalNotifications(PreferenceStore& store, const Clock& clock, Deliverer deliver = {});

    struct Handoff {
        std::function<bool(const LocalNotification&, double secondsFromNow)> schedule;  // false: not taken
        std::function<void(int id)> cancel;
        std::function<void()> cancelAll;
        // Ids it said it would take and then refused (it may answer later than schedule).
        std::function<std::vector<int>()> refused = {};
    };
    void setHandoff(Handoff handoff) { handoff_ = std::move(handoff); }

    void Initialize(bool handleReceived, int startId, bool incrementalId) override;
    void Schedule(const LocalNotification& notification, double secondsFromNow) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<LocalNotification> Pending() const override;
    void AddClickedHandler(ClickHandler handler) override { clicked_.push_back(std::move(handler)); }
    size_t clickedHandlerCount() const override { return clicked_.size(); }

    // Shows and removes every notification whose time has come; returns how many.
    int Poll() override;
    // What Poll has shown so far (headless runs and tests read it).
    const std::vector<LocalNotification>& delivered() const { return delivered_; }

private:
    std::vector<LocalNotification> load() const;
    void store(const std::vector<LocalNotification>& list);

    PreferenceStore& store_;
    const Clock& clock_;
    Deliverer deliver_;
    Handoff handoff_;
    std::vector<ClickHandler> clicked_;
    std::vector<LocalNotification> delivered_;
    bool handleReceived_ = false;
};

}  // namespace platform
