// ClockTest.cpp: calendar arithmetic and the virtual clock.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/sim/SimClock.h"

namespace {

TEST(DateTime, ConvertsUnixSecondsBothWays) {
    struct Case {
        int64_t unix;
        int y, mo, d, h, mi, s, dow, doy;
    };
    // Weekdays count from 0 for Sunday and days of the year from 1, so 31 March 2024 is day 31 +
    // 29 + 31 = 91. The negative row needs rounding down to the earlier day, not towards zero.
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4, 1},
        {100, 1970, 1, 1, 0, 1, 40, 4, 1},
        {951782400, 2000, 2, 29, 0, 0, 0, 2, 60},   // leap day of a year divisible by 400
        {1711843200, 2024, 3, 31, 0, 0, 0, 0, 91},  // 31 March of a leap year, a Sunday
        {1735689599, 2024, 12, 31, 23, 59, 59, 2, 366},
        {-86400, 1969, 12, 31, 0, 0, 0, 3, 365},
    };
    for (const auto& c : cases) {
        auto t = platform::DateTime::fromUnix(c.unix);
        EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.dayOfWeek, t.dayOfYear}),
                  (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s, c.dow, c.doy}))
            << c.unix;
        EXPECT_EQ(t.toUnix(), c.unix);
    }
    EXPECT_EQ(platform::DateTime::daysInMonth(2024, 2), 29);
    // 1900 is divisible by 100 but not by 400, so it has no leap day.
    EXPECT_EQ(platform::DateTime::daysInMonth(1900, 2), 28);
}

TEST(SimClock, StepsExactlyOneSixtiethPerFrame) {
    platform::SimClock c(1000.0, 3600);
    // The first frame starts at time 0 without a step, so it takes 61 calls in all to reach one
    // second.
    c.beginFrame();
    EXPECT_EQ(c.time(), 0.0);
    for (int i = 0; i < 60; ++i) c.beginFrame();
    EXPECT_NEAR(c.time(), 1.0, 1e-12);
    EXPECT_NEAR(c.deltaTime(), 1.0 / 60, 1e-12);
    EXPECT_NEAR(c.utcNow(), 1001.0, 1e-9);
    // 1001 s plus the 3600 s offset is 4601 s, which is 01:16:41.
    EXPECT_EQ(c.localDateTime().hour, 1) << "local time is UTC plus the offset";
}

TEST(Random, SameSeedSameNumbersAndRangesHold) {
    platform::Pcg32 a(100), b(100), c(101);
    int differs = 0;
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(0, 7);
        EXPECT_EQ(x, b.range(0, 7));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 7);
        differs += c.range(0, 7) != x;
    }
    // Two unrelated sequences over seven values agree about once in seven draws, so about 857 of
    // 1000 should differ; 500 leaves a wide margin.
    EXPECT_GT(differs, 500) << "another seed gives another sequence";
    // An empty range gives its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
