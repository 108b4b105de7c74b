// Routine.cpp: the routine scheduler.
#include "engine/Routine.h"

#include <algorithm>
#include <string>

#include "engine/Scene.h"
#include "platform/Log.h"

namespace engine {
namespace {
// Time comparisons tolerate the rounding of summed frame steps.
constexpr double kTimeEpsilon = 1e-9;

// Runs coroutines as chains of awaited routines, one entry per started root, and resumes the
// innermost frame of a chain when its wait is over. Each await_transform records the kind of wait
// in the promise; step asks ready about it, and resumeEntry lets advance run the chain until it
// waits again or ends. Entries are addressed by index while routines run, so a stopped one is only
// marked dead at first and compact erases it later.
Routine::Handle innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Seconds;
    waitUntilTime = (scheduler ? scheduler->now() : 0.0) + w.seconds;
    return {};
}

// The nested body has not begun yet, so it gets its scheduler and parent before its first resume;
// without the scheduler a WaitSeconds in it would count from time zero. The handle is released
// from the Routine, so the chain owns the frame from here on.
std::suspend_always Routine::promise_type::await_transform(Routine&& sub) {
    Handle h = sub.release();
    // An empty Routine has nothing to run; awaiting it waits for the next frame.
    if (!h) {
        wait = WaitKind::NextFrame;
        return {};
    }
    h.promise().scheduler = scheduler;
    h.promise().parent = Handle::from_promise(*this);
    child = h;
    wait = WaitKind::Child;
    return {};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) destroyChain(e.root);
}

void RoutineScheduler::destroyChain(Routine::Handle root) {
    if (!root) return;
    // The link to the child lives in the parent's promise, so it is read before the parent's frame
    // is destroyed.
    Routine::Handle child = root.promise().child;
    root.destroy();
    while (child) {
        Routine::Handle next = child.promise().child;
        child.destroy();
        child = next;
    }
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    h.promise().scheduler = this;
    RoutineHandle id = nextId_++;
    entries_.push_back(Entry{id, owner, h});
    // A routine runs at once up to its first wait, like a plain call.
    resumeEntry(entries_.size() - 1);
    // A routine that ended or was stopped before its first wait yields 0, which is no routine's id
    // because ids begin at 1.
    return running(id) ? id : 0;
}

void RoutineScheduler::resumeEntry(size_t index) {
    ++resumes_;
    // A running routine may start another, so resumes nest: the outer id is restored afterwards,
    // and the stack holds every routine now being resumed, for kill to check.
    RoutineHandle outer = resumingId_;
    resumingId_ = entries_[index].id;
    resumingStack_.push_back(resumingId_);
    Entry e = entries_[index];  // entries_ may grow while the routine runs
    bool alive = advance(e);
    resumingStack_.pop_back();
    resumingId_ = outer;
    // Fetched again by index, since a start inside the routine may have moved the entries. A stop
    // made inside it shows as dead here, where the frame is suspended and can be destroyed.
    Entry& now = entries_[index];
    if (!alive || now.dead) {
        destroyChain(now.root);
        now.root = {};
        now.dead = true;
    }
    if (!stepping_ && resumingId_ == 0) compact();
}

void RoutineScheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

bool RoutineScheduler::advance(Entry& e) {
    Routine::Handle h = innermost(e.root);
    for (;;) {
        h.promise().wait = Routine::WaitKind::None;
        h.resume();
        auto& p = h.promise();
        // An error ends the whole chain: it is logged and not passed to the awaiting routine, and
        // false makes resumeEntry destroy the frames that are left.
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                platform::Log::error("routine of " + Scene::describe(e.owner) + " failed: " + ex.what());
            } catch (...) {
                platform::Log::error("routine of " + Scene::describe(e.owner) + " failed");
            }
            return false;
        }
        if (p.wait == Routine::WaitKind::Child) {
            // Run the awaited routine at once up to its first wait.
            h = p.child;
            continue;
        }
        if (!h.done()) return true;
        // Finished: hand control back to the awaiting routine, which resumes at once.
        Routine::Handle parent = p.parent;
        if (!parent) return false;
        // Unlinked before the child is destroyed, so that innermost and destroyChain do not follow
        // a handle to a freed frame.
        parent.promise().child = {};
        h.destroy();
        h = parent;
    }
}

bool RoutineScheduler::ready(Routine::promise_type& p, int fixedTicks) const {
    switch (p.wait) {
        case Routine::WaitKind::NextFrame: return true;
        case Routine::WaitKind::FixedTick: return fixedTicks > 0;
        // A wait until 1.5 is already over at 1.4999999999, so rounding does not cost it one more
        // frame.
        case Routine::WaitKind::Seconds: return now() + kTimeEpsilon >= p.waitUntilTime;
        case Routine::WaitKind::Until: return !p.condition || p.condition();
        default: return true;
    }
}

void RoutineScheduler::step(int fixedTicks) {
    stepping_ = true;
    // Routines started during this phase wait for the next one.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        Routine::Handle h = innermost(entries_[i].root);
        if (!ready(h.promise(), fixedTicks)) continue;
        resumeEntry(i);
    }
    stepping_ = false;
    compact();
}

void RoutineScheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    // A routine that stops itself is destroyed once it has suspended, never while it runs.
    if (e.id == resumingId_ || isResuming(e.id)) return;
    destroyChain(e.root);
    e.root = {};
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e.id == handle) kill(e);
    // During a phase or a resume the dead entry stays in place, as erasing it would shift the
    // indices in use.
    if (!stepping_ && resumingId_ == 0) compact();
}

void RoutineScheduler::stopAll(Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) kill(e);
    if (!stepping_ && resumingId_ == 0) compact();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle && !e.dead; });
}

bool RoutineScheduler::wantsEveryFrame() const {
    // The dead check must come first: a dead entry can have an empty root, which innermost cannot
    // read.
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
        return !e.dead && innermost(e.root).promise().wait != Routine::WaitKind::Seconds;
    });
}

double RoutineScheduler::soonestTimedWait() const {
    double soonest = -1;
    for (const Entry& e : entries_) {
        if (e.dead) continue;
        const auto& p = innermost(e.root).promise();
        // A negative value means no timed wait was found yet; with waits ending at 4.0 and 2.5 the
        // result is 2.5.
        if (p.wait == Routine::WaitKind::Seconds && (soonest < 0 || p.waitUntilTime < soonest))
            soonest = p.waitUntilTime;
    }
    return soonest;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace engine
