// PlayStats.cpp: the statistics arithmetic.
#include "game/PlayStats.h"

#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"

namespace PlayStats {

// Does the arithmetic on a PlayStatsSave that the caller owns and stores. A save goes through fit
// first, since the other functions index its lists unchecked and rely on dailyDays being sorted
// without duplicates. beginBoard opens a board, addTime adds to it, and solveBoard books its time
// under one of three size groups and closes it. A boardDiff of -1 means no board is open.
int sizeIndex(int d) { return d == 0 ? 0 : (d == 1 || d == 2) ? 1 : 2; }

PlayStatsSave fit(PlayStatsSave s) {
    // A save of a newer format is replaced by the defaults as a whole.
    if (s.version > PlayStatsSave::kVersion) return PlayStatsSave{};
    s.version = PlayStatsSave::kVersion;
    s.solved.resize(5, 0);
    s.timed.resize(3, 0);
    s.totalMs.resize(3, 0);
    // -1 stands for no best time yet, as 0 would beat any real time.
    s.bestMs.resize(3, -1);
    for (int& v : s.solved) v = std::max(v, 0);
    s.baseReached = std::clamp(s.baseReached, 0, 9);
    for (int i = 0; i < 3; ++i) {
        if (s.timed[i] <= 0 || s.totalMs[i] < 0) s.timed[i] = 0, s.totalMs[i] = 0;
        if (s.bestMs[i] < 0 || s.timed[i] == 0) s.bestMs[i] = -1;
    }
    std::sort(s.dailyDays.begin(), s.dailyDays.end());
    s.dailyDays.erase(std::unique(s.dailyDays.begin(), s.dailyDays.end()), s.dailyDays.end());
    if (s.boardDiff < 0 || s.boardDiff > 4 || s.boardMs < 0) s.boardDiff = -1, s.boardMs = 0;
    return s;
}

void beginBoard(PlayStatsSave& s, int d, int level) {
    // The same board again is a resume and keeps its time.
    if (s.boardDiff == d && s.boardLevel == level) return;
    s.boardDiff = d;
    s.boardLevel = level;
    s.boardMs = 0;
}

bool addTime(PlayStatsSave& s, int64_t ms) {
    if (s.boardDiff < 0 || ms <= 0) return false;
    s.boardMs += ms;
    return true;
}

void solveBoard(PlayStatsSave& s, int d, int level) {
    if (d < 0 || d > 4) return;
    s.solved[d] += 1;
    // The solve counts in any case, but time is booked only when the solved board is the one being
    // timed.
    if (s.boardDiff == d && s.boardLevel == level) {
        const int k = sizeIndex(d);
        s.timed[k] += 1;
        s.totalMs[k] += s.boardMs;
        if (s.bestMs[k] < 0 || s.boardMs < s.bestMs[k]) s.bestMs[k] = s.boardMs;
    }
    s.boardDiff = -1;
    s.boardLevel = 0;
    s.boardMs = 0;
}

void winDaily(PlayStatsSave& s, int64_t day) {
    const int d = static_cast<int>(day);
    // Inserting at the lower bound keeps the days sorted, and a day already won is not added
    // twice.
    auto at = std::lower_bound(s.dailyDays.begin(), s.dailyDays.end(), d);
    if (at == s.dailyDays.end() || *at != d) s.dailyDays.insert(at, d);
}

void noteBaseTrack(PlayStatsSave& s, int stored) { s.baseReached = std::clamp(std::max(s.baseReached, stored), 0, 9); }

// Days 10, 11, 13 give runs of 1, 2, 1, so longest is 2. With today 14 the current streak is 1;
// with today 15 it is 0.
Streaks streaks(const std::vector<int>& days, int64_t today) {
    Streaks out;
    int run = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        run = (i > 0 && days[i] == days[i - 1] + 1) ? run + 1 : 1;
        out.longest = std::max(out.longest, run);
    }
    // The run that ends at the last won day is current while that day is today or yesterday.
    if (!days.empty() && (days.back() == today || days.back() == today - 1)) out.current = run;
    return out;
}

std::map<std::string, int> medalsPerMonth(const std::vector<int>& days) {
    std::map<std::string, int> out;
    for (int d : days) {
        // A day number times 86400 is that day's midnight in Unix seconds, the reverse of
        // dayNumber.
        platform::DateTime t = platform::DateTime::fromUnix(static_cast<int64_t>(d) * 86400);
        char key[32];
        std::snprintf(key, sizeof key, "%04d-%02d", t.year, t.month);
        out[key] += 1;
    }
    return out;
}

int64_t meanMs(const PlayStatsSave& s, int k) {
    if (k < 0 || k > 2 || s.timed[k] <= 0) return -1;
    return s.totalMs[k] / s.timed[k];
}

int64_t dayNumber(int year, int month, int day) {
    platform::DateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    return t.toUnix() / 86400;
}

std::string formatTime(int64_t ms) {
    if (ms < 0) return "-";
    // 3725000 ms is 3725 s, so h is 1, m is 62 % 60 = 2 and x is 5, shown as "1:02:05". Under an
    // hour the hours are left out: 65000 ms gives "1:05".
    const int64_t sec = ms / 1000, h = sec / 3600, m = sec / 60 % 60, x = sec % 60;
    char out[32];
    if (h > 0)
        std::snprintf(out, sizeof out, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(x));
    else
        std::snprintf(out, sizeof out, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(x));
    return out;
}

}  // namespace PlayStats
