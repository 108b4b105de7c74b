// UserTimerQueue.cpp: the wishes under one lock, the commands outside it.
#include "backends/sdl/UserTimerQueue.h"

#include <cmath>
#include <utility>

#include "backends/sdl/SystemdUserTimers.h"

namespace platform {

// accepting_ is settled on the caller's thread, by timers.available(), before the worker exists.
// worker_ is the last member of the class, so work() starts only once the lock, the maps and the
// flags it uses are built; declared earlier, the thread could touch them unconstructed.
UserTimerQueue::UserTimerQueue(SystemdUserTimers& timers)
    : timers_(timers), accepting_(timers.available()), worker_([this] { work(); }) {}

UserTimerQueue::~UserTimerQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

bool UserTimerQueue::Schedule(const LocalNotification& n, double secondsFromNow) {
    Wish w;
    w.schedule = n;
    // The due moment is fixed at the call, so time spent in the queue does not lengthen the delay:
    // a reminder asked for 60 seconds ahead and applied 5 seconds later reaches the scheduler with
    // 55.
    w.due = std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(secondsFromNow));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wishes_[n.id] = std::move(w);
    }
    wake_.notify_one();
    return accepting_;
}

void UserTimerQueue::Cancel(int id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wishes_[id] = Wish{};
    }
    wake_.notify_one();
}

void UserTimerQueue::CancelAll() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wishes_.clear();
        cancelAll_ = true;
    }
    wake_.notify_one();
}

std::vector<int> UserTimerQueue::TakeRefused() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(refused_, {});
}

void UserTimerQueue::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !cancelAll_ && wishes_.empty(); });
}

bool UserTimerQueue::same(const Wish& a, const Wish& b) {
    if (a.schedule.has_value() != b.schedule.has_value()) return false;
    if (!a.schedule) return true;
    const LocalNotification &x = *a.schedule, &y = *b.schedule;
    // The timers count whole seconds: a second apart is the same moment to them.
    return x.title == y.title && x.text == y.text &&
           std::abs(std::chrono::duration<double>(a.due - b.due).count()) < 1.0;
}

void UserTimerQueue::apply(int id, const Wish& w) {
    auto held = held_.find(id);
    if (held != held_.end() && same(held->second, w)) return;
    if (!w.schedule) {
        timers_.Cancel(id);
        held_[id] = w;
        return;
    }
    double seconds = std::chrono::duration<double>(w.due - std::chrono::steady_clock::now()).count();
    if (timers_.Schedule(*w.schedule, seconds)) {
        held_[id] = w;
        return;
    }
    // With the id forgotten, the next wish for it is tried instead of being taken as held.
    // accepting_ is not set back to true, so Schedule answers false from here on, though it still
    // queues the wish.
    held_.erase(id);
    accepting_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    refused_.push_back(id);
}

void UserTimerQueue::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || cancelAll_ || !wishes_.empty(); });
        if (!cancelAll_ && wishes_.empty()) return;  // stopping, nothing left
        bool all = std::exchange(cancelAll_, false);
        std::map<int, Wish> batch = std::exchange(wishes_, {});
        // wishes_ is already empty here, so only busy_ tells WaitUntilIdle that commands are still
        // to run.
        busy_ = true;
        lock.unlock();
        if (all) {
            // CancelAll emptied wishes_ when it set the flag, so the batch holds only wishes made
            // after it. They are applied after this call, or their timers would be stopped too.
            timers_.CancelAll();
            // Whatever this run had scheduled is gone now; asking to cancel it again is no change.
            for (auto& [id, w] : held_) w = Wish{};
        }
        for (auto& [id, w] : batch) apply(id, w);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace platform
