// SimClock.h: virtual time for tests and headless runs: every frame is exactly 1/60 s.
#pragma once

#include "platform/Clock.h"

namespace platform {

class SimClock : public Clock {
public:
    explicit SimClock(double utcStart = 1717200000.0 /* 2024-06-01 00:00 UTC */, int utcOffset = 0)
        : utcStart_(utcStart), utcOffset_(utcOffset) {}

    double time() const override { return static_cast<double>(ticks_) * step_; }
    double deltaTime() const override { return frames_ > 0 ? step_ : 0.0; }
    double utcNow() const override { return utcStart_ + time() + extraUtc_; }
    int utcOffsetSeconds() const override { return utcOffset_; }
    int64_t frameCount() const override { return frames_; }

    // Each frame advances time by one step, except the very first, which starts at 0.
    void beginFrame() override {
        if (frames_ > 0) ++ticks_;
        ++frames_;
    }

    void setStep(double seconds) { step_ = seconds; }
    void setUtc(double utcSeconds) {
        utcStart_ = utcSeconds - time();
        extraUtc_ = 0;
    }
    void setUtcOffset(int seconds) { utcOffset_ = seconds; }
    // Moves the wall clock without moving game time (a phone left in a pocket).
    void skipWallClock(double seconds) { extraUtc_ += seconds; }

private:
    double step_ = 1.0 / 60.0;
    int64_t ticks_ = 0;
    int64_t frames_ = 0;
    double utcStart_;
    int utcOffset_;
    double extraUtc_ = 0;
};

}  // namespace platform
