// Clock.h: every notion of time the game reads, injected so tests run on virtual time.
#pragma once

#include <cstdint>

namespace platform {

// A calendar date and time of day (no time zone attached).
struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4;  // 0 = Sunday
    int dayOfYear = 1;  // 1..366

    static DateTime fromUnix(int64_t seconds);  // proleptic Gregorian, no zone
    int64_t toUnix() const;
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);
};

class Clock {
public:
    virtual ~Clock() = default;
    // Game time in seconds since start: constant during a frame, advanced between frames.
    virtual double time() const = 0;
    // Length of the last frame in seconds.
    virtual double deltaTime() const = 0;
    // Seconds since start, not paused or scaled (equals time() here).
    virtual double realtimeSinceStartup() const { return time(); }
    // Seconds since 1970-01-01 00:00:00 UTC, with fraction.
    virtual double utcNow() const = 0;
    // Offset of local wall-clock time from UTC, in seconds.
    virtual int utcOffsetSeconds() const = 0;
    // Frames begun since start.
    virtual int64_t frameCount() const = 0;

    DateTime utcDateTime() const { return DateTime::fromUnix(static_cast<int64_t>(utcNow())); }
    DateTime localDateTime() const { return DateTime::fromUnix(static_cast<int64_t>(utcNow()) + utcOffsetSeconds()); }

    // Called by the frame loop once at the start of every frame.
    virtual void beginFrame() = 0;
};

}  // namespace platform
