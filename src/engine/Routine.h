// Routine.h: routines as C++20 coroutines. A routine is a function returning `Routine` that
// waits with `co_await`:
//   co_await NextFrame{};          resume in the next frame's routine phase
//   co_await FixedTick{};          resume in the next frame in which a fixed step elapsed
//   co_await WaitSeconds{1.5};     resume once 1.5 s of game time have passed
//   co_await WaitUntil{[&]{...}};  resume in the first routine phase in which it holds
//   co_await Subroutine(...);      run another routine to its end
// Every routine has an owner (a component); the owner's disabling or destruction destroys the
// coroutine frame, so cleanup belongs in RAII guards, not after the last co_await.
// GCC 12 destroys a lambda temporary that is created inside a co_await expression twice when
// the lambda owns memory (captures a string or a function by value): name such a lambda in a
// local first (`auto done = [s] {...}; co_await WaitUntil{done};`). Capturing only `this` or
// references is safe.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

struct NextFrame {};
struct FixedTick {};
struct WaitSeconds {
    double seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

using RoutineHandle = uint64_t;

// A routine that is never started never runs: dropping one is always a mistake.
class [[nodiscard]] Routine {
public:
    enum class WaitKind { None, NextFrame, FixedTick, Seconds, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitUntilTime = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;  // a nested routine being awaited
        std::coroutine_handle<promise_type> parent;
        RoutineScheduler* scheduler = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(FixedTick) {
            wait = WaitKind::FixedTick;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitUntil w) {
            wait = WaitKind::Until;
            condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(Routine&& sub);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Runs routines once per frame in the order they were started. Owned by the scene.
class RoutineScheduler {
public:
    explicit RoutineScheduler(std::function<double()> now) : now_(std::move(now)) {}
    ~RoutineScheduler();

    [[nodiscard]] RoutineHandle start(Component* owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(Component* owner);
    bool running(RoutineHandle handle) const;
    size_t count() const;

    // One routine phase: resumes every routine whose wait is over. `fixedTicks` is how many
    // fixed steps elapsed this frame.
    void step(int fixedTicks);
    // Routines resumed so far (counts every resume, in a phase or started outside one).
    uint64_t resumes() const { return resumes_; }
    // Whether some routine waits on time or a condition.
    bool anyWaiting() const { return count() > 0; }
    // Whether some routine must be looked at in every frame: it waits for the next frame, a
    // fixed step or a condition. Those that wait on time alone need a frame only then.
    bool wantsEveryFrame() const;
    // The soonest time (as now() reads it) at which a routine's wait on time ends; -1 when
    // no routine waits on time.
    double soonestTimedWait() const;

    double now() const { return now_(); }

private:
    uint64_t resumes_ = 0;
    struct Entry {
        RoutineHandle id;
        Component* owner;
        Routine::Handle root;
        bool dead = false;
    };
    // Resumes the innermost awaited routine of a chain; returns false when the chain ended.
    bool advance(Entry& e);
    bool ready(Routine::promise_type& p, int fixedTicks) const;
    void destroyChain(Routine::Handle root);
    void resumeEntry(size_t index);
    void kill(Entry& e);
    void compact();
    bool isResuming(RoutineHandle id) const {
        for (RoutineHandle r : resumingStack_)
            if (r == id) return true;
        return false;
    }

    std::function<double()> now_;
    std::vector<Entry> entries_;
    RoutineHandle nextId_ = 1;
    bool stepping_ = false;
    RoutineHandle resumingId_ = 0;
    std::vector<RoutineHandle> resumingStack_;
};

}  // namespace engine
