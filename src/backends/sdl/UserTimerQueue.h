// UserTimerQueue.h: hands reminders to the user's scheduler (SystemdUserTimers) on a worker
// thread, so the game never waits on systemd-run or systemctl (a slow user bus once held
// the first picture back by half a minute). Only the latest wish per id is kept, and a
// "cancel all" drops the wishes before it, so a burst of requests runs the commands once;
// a wish the scheduler already holds (the same reminder due at the same second) runs none.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/LocalNotifications.h"

namespace platform {

class SystemdUserTimers;

class UserTimerQueue {
public:
    // `timers` must outlive this object; from here on only the worker calls it.
    explicit UserTimerQueue(SystemdUserTimers& timers);
    // Runs what is still wished (a reminder asked for just before quitting still counts),
    // then stops the worker.
    ~UserTimerQueue();
    UserTimerQueue(const UserTimerQueue&) = delete;
    UserTimerQueue& operator=(const UserTimerQueue&) = delete;

    // Never wait. Schedule answers whether the scheduler is expected to take the reminder
    // (it is there and has not refused); a refusal found later is reported by TakeRefused.
    bool Schedule(const LocalNotification& n, double secondsFromNow);
    void Cancel(int id);
    void CancelAll();
    // Ids whose reminder the scheduler refused since the last call; the game shows those itself.
    std::vector<int> TakeRefused();
    // Blocks until every wish so far has been run (tests).
    void WaitUntilIdle();

private:
    using Moment = std::chrono::steady_clock::time_point;
    struct Wish {
        std::optional<LocalNotification> schedule;  // none: cancel
        Moment due{};
    };
    void work();
    void apply(int id, const Wish& w);
    static bool same(const Wish& a, const Wish& b);

    SystemdUserTimers& timers_;
    std::atomic<bool> accepting_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    bool busy_ = false;  // the worker runs a batch
    std::map<int, Wish> wishes_;  // waiting for the worker
    bool cancelAll_ = false;
    bool stopping_ = false;
    std::vector<int> refused_;
    std::map<int, Wish> held_;  // what the scheduler holds, as this run left it (worker only)
    std::thread worker_;
};

}  // namespace platform
