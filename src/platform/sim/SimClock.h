// SimClock.h: virtual time for tests and headless runs: every frame is exactly 1/60 s, unless
// the run sleeps between frames the way an idle window does (Sleep).
#pragma once

#include <algorithm>

#include "platform/Clock.h"

namespace platform {

class SimClock : public Clock {
public:
    explicit SimClock(double utcStart = 1717200000.0 /* 2024-06-01 00:00 UTC */, int utcOffset = 0)
        : utcStart_(utcStart), utcOffset_(utcOffset) {}

    double time() const override { return static_cast<double>(ticks_) * step_ + slept_; }
    double deltaTime() const override { return frames_ > 0 ? delta_ : 0.0; }
    double utcNow() const override { return utcStart_ + time() + extraUtc_; }
    int utcOffsetSeconds() const override { return utcOffset_; }
    int64_t frameCount() const override { return frames_; }

    // Each frame advances time by one step, except the very first, which starts at 0.
    void beginFrame() override {
        if (frames_ > 0) {
            if (sleep_ > step_) {
                // As the system clock counts it: the frame after a sleep is as long as the
                // sleep, but never longer than a quarter second; the wall clock moves on in full.
                delta_ = std::clamp(sleep_, step_, kLongestFrame);
                slept_ += delta_;
                extraUtc_ += sleep_ - delta_;
                sleep_ = 0;
            } else {
                delta_ = step_;
                ++ticks_;
                sleep_ = 0;  // shorter than a frame: the frame's own pause covers it
            }
        }
        ++frames_;
    }
    // The run sleeps this long before the next frame, like a window waiting for input.
    void Sleep(double seconds) {
        if (seconds > 0) sleep_ += seconds;
    }
    // Seconds of wall-clock time since start, sleeps included.
    double wallSeconds() const { return time() + extraUtc_ + sleep_; }
    // The wall-clock second at which the next frame begins.
    double nextFrameWallSeconds() const {
        return time() + extraUtc_ + (sleep_ > step_ ? sleep_ : frames_ > 0 ? step_ : 0.0);
    }
    static constexpr double kLongestFrame = 0.25;

    void setStep(double seconds) {
        step_ = seconds;
        delta_ = seconds;
    }
    void setUtc(double utcSeconds) {
        utcStart_ = utcSeconds - time();
        extraUtc_ = 0;
    }
    void setUtcOffset(int seconds) { utcOffset_ = seconds; }
    // Moves the wall clock without moving game time (a phone left in a pocket).
    void skipWallClock(double seconds) { extraUtc_ += seconds; }

private:
    double step_ = 1.0 / 60.0;
    double delta_ = 1.0 / 60.0;
    double slept_ = 0;
    double sleep_ = 0;
    int64_t ticks_ = 0;
    int64_t frames_ = 0;
    double utcStart_;
    int utcOffset_;
    double extraUtc_ = 0;
};

}  // namespace platform
