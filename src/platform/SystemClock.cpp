// SystemClock.cpp: wall clock and steady clock readings.
#include "platform/SystemClock.h"

#include <algorithm>
#include <ctime>

namespace platform {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

double SystemClock::utcNow() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::utcOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

void SystemClock::beginFrame() {
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // A frame longer than a quarter second (a stall, a debugger) counts as a quarter second,
    // so timed animations do not jump to their end.
    delta_ = frames_ == 0 ? 0.0 : std::min(now - lastReal_, 0.25);
    lastReal_ = now;
    time_ += delta_;
    ++frames_;
}

}  // namespace platform
