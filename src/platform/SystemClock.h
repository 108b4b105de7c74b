// SystemClock.h: the real clock of a windowed run.
#pragma once

#include <chrono>

#include "platform/Clock.h"

namespace platform {

// Gives frame time and wall time. beginFrame must run once per frame: time() and deltaTime() only
// return what it last stored, so they hold still within a frame, while utcNow() reads afresh.
class SystemClock : public Clock {
public:
    SystemClock();
    double time() const override { return time_; }
    double deltaTime() const override { return delta_; }
    double utcNow() const override;
    int utcOffsetSeconds() const override;
    int64_t frameCount() const override { return frames_; }
    void beginFrame() override;

private:
    std::chrono::steady_clock::time_point start_;
    double time_ = 0, delta_ = 0, lastReal_ = 0;
    int64_t frames_ = 0;
};

}  // namespace platform
