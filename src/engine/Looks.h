// Looks.h: which objects changed how they look since the draw list last read them.
//   Watched<T>   a field that drawing reads (a transform, a graphic's tint, sprite, text):
//                reads as a T, and an assignment that changes it notes its object
//   LookJournal  the objects noted since the draw list last took them, on this thread; the
//                one way drawing hears of a change in the scene (the hierarchy's changes
//                come as "everything")
// Between frames the caches go cold, and reading every drawn object again for a frame that
// moved one cell was most of a frame's cost: the draw list reads only what was noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

class LookJournal {
public:
    // The journal of the calling thread (a scene lives and draws on one thread).
    static LookJournal& here();

    // `object` looks different now; null for an owner not yet on an object, which nothing
    // can place: the next reader reads everything.
    void note(GameObject* object);
    // What is drawn may be other objects now (one made, destroyed or moved in the hierarchy,
    // a component added or switched): the next reader reads everything.
    void noteEverything();

    // What was noted since the last take, and the take's number. `everything` when the list
    // could not hold it all. The list stays as it is until the next take.
    struct Taken {
        uint64_t take = 0;
        bool everything = false;
        const std::vector<GameObject*>* objects = nullptr;
    };
    Taken take();
    // The number of the last take: a reader that took last knows nothing was taken since.
    uint64_t lastTake() const { return take_; }

private:
    static constexpr size_t kMostNoted = 4096;  // past this, reading everything is cheaper
    uint64_t take_ = 1;  // the last take's number: an object noted since carries it
    bool everything_ = false;
    std::vector<GameObject*> noted_, handed_;
};

// A value whose owner is found through a pointer to the owner's object pointer (a component's
// object is set when it is attached). Copies are of the value only.
template <class T>
class Watched {
public:
    Watched(GameObject* const* owner, T value) : owner_(owner), value_(std::move(value)) {}
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched& other) { return *this = other.value_; }
    Watched& operator=(const T& v) {
        if (!(value_ == v)) {
            value_ = v;
            LookJournal::here().note(*owner_);
        }
        return *this;
    }
    template <class U>
    Watched& operator+=(const U& u) {
        return *this = static_cast<T>(value_ + u);
    }
    template <class U>
    Watched& operator-=(const U& u) {
        return *this = static_cast<T>(value_ - u);
    }
    template <class U>
    Watched& operator*=(const U& u) {
        return *this = static_cast<T>(value_ * u);
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    template <class U>
    bool operator==(const U& u) const {
        return value_ == u;
    }

private:
    GameObject* const* owner_;
    T value_;
};

}  // namespace engine
