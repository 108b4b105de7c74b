// PlayStats.h: the player's statistics as plain data and arithmetic, apart from any scene:
// boards solved per track, the time a board took per board size, and the days whose daily
// puzzle was won (from which the medals per month and the streaks follow).
//
// Stored as its own save object under "PlayStatsSave" with a format version. The board on
// show keeps its running time in the object too, so a kill loses at most the last moments and
// the same board started again (a kill leaves its track where it was) carries on from there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sdk/core/GameSaveData.h"

struct PlayStatsSave {
    static constexpr int kVersion = 1;
    static inline const std::string SaveName = "PlayStatsSave";

    int version = kVersion;
    std::vector<int> solved{0, 0, 0, 0, 0};  // boards solved per track, Base to Daily
    std::vector<int> timed{0, 0, 0};         // solved boards with a time, per size 5, 10, 15
    std::vector<int64_t> totalMs{0, 0, 0};   // their summed times
    std::vector<int64_t> bestMs{-1, -1, -1};  // the shortest, -1 while there is none
    std::vector<int> dailyDays;              // days (since 1970-01-01) whose daily puzzle was won, ascending
    int boardDiff = -1;                      // the board being timed: track and level, -1 for none
    int boardLevel = 0;
    int64_t boardMs = 0;                     // its time on screen so far
    // The furthest the Base track has reached: the record starts Base over after its ninth
    // board and then no longer knows how many of the nine were solved.
    int baseReached = 0;

    GAMESAVE_FIELDS_INTRUSIVE(PlayStatsSave, version, solved, timed, totalMs, bestMs, dailyDays, boardDiff,
                              boardLevel, boardMs, baseReached)
};

namespace PlayStats {

// 0 for 5 by 5, 1 for 10 by 10, 2 for 15 by 15, as the track plays.
int sizeIndex(int difficulty);

// Makes a loaded object sound: lists of their lengths, no negative counts or times, days
// ascending and once each. An object of a later format reads as a fresh one.
PlayStatsSave fit(PlayStatsSave s);

// A board starts: a different board than the one being timed starts at zero; the same one
// (started again after a kill or a lost board) carries on.
void beginBoard(PlayStatsSave& s, int difficulty, int level);
// Time on screen and in the foreground; false when no board is being timed.
bool addTime(PlayStatsSave& s, int64_t ms);
// The board on show is solved: counted once, with its time if it was being timed.
void solveBoard(PlayStatsSave& s, int difficulty, int level);
// The daily puzzle of `day` (days since 1970-01-01) was won.
void winDaily(PlayStatsSave& s, int64_t day);
// The Base track's record entry after a solved Base board.
void noteBaseTrack(PlayStatsSave& s, int stored);

struct Streaks {
    int current = 0;  // consecutive won days ending today, or yesterday while today is open
    int longest = 0;
};
Streaks streaks(const std::vector<int>& days, int64_t today);
// Daily medals per calendar month, keyed "yyyy-mm".
std::map<std::string, int> medalsPerMonth(const std::vector<int>& days);
// Mean time of a size in whole milliseconds, -1 while none is timed.
int64_t meanMs(const PlayStatsSave& s, int size);

// Days since 1970-01-01 of a calendar date.
int64_t dayNumber(int year, int month, int day);
// "1:05" (minutes and seconds), "1:02:05" from an hour on, "-" for none.
std::string formatTime(int64_t ms);

}  // namespace PlayStats
