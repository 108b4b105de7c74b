// Ref.h: a reference to a scene object or component that reads as null once its target is
// destroyed. Anything that keeps a target across frames (a queued step, a button's dialogs,
// a completion that arrives later) holds one of these instead of a plain pointer, so a target
// destroyed in the meantime is seen as missing rather than read after it is freed.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

// The flag a Ref watches: true while the target lives. Components and objects own one.
class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<bool>(true)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { end(); }
    void end() { *alive_ = false; }
    bool alive() const { return *alive_; }
    std::shared_ptr<const bool> token() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }  // NOLINT: stands in for a plain pointer
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset(nullptr);
        return *this;
    }

    // The target, or null once it is destroyed.
    T* get() const { return alive_ && *alive_ ? target_ : nullptr; }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
    T* operator->() const { return get(); }

private:
    void reset(T* target) {
        target_ = target;
        alive_ = target ? target->lifetime().token() : nullptr;
    }
    T* target_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

}  // namespace engine
