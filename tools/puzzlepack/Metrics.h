// Metrics.h: how a puzzle plays (sweeps of line logic, clue shapes) and how alike two grids are.
#pragma once

#include <string>
#include <vector>

namespace pack {

// Measured as a player meets the puzzle: one sweep refines every row, then every column.
struct Difficulty {
    bool solved = false;
    int sweeps = 0;             // sweeps until no cell is unknown (the confirming sweep not counted)
    int unknownAfterFirst = 0;  // cells still unknown after the first sweep
    int runs = 0;               // runs over all row and column clues
    int fullLines = 0;          // lines filled from end to end
    int fixedLines = 0;         // lines whose clue alone decides every cell (blank lines included)
    int sparseLines = 0;        // lines with at most one run
    int lines = 0;
};

Difficulty measure(const std::vector<bool>& grid, int n);

// Sort key of the difficulty order: sweeps, then cells unknown after the first sweep, then runs;
// a larger key is a harder puzzle.
long difficultyKey(const Difficulty& d);

// A picture made of lines with at most one run (90 % or more of them) is a blob: it reads as
// its outline alone.
bool isBlob(const Difficulty& d);

// The fewest differing cells between a and any of the eight rotations and mirror images of b,
// each also moved by one cell in any direction.
int closestDistance(const std::vector<bool>& a, const std::vector<bool>& b, int n);

// Grids at most this many cells apart (in some rotation, mirror image or one-cell shift) are
// near-copies: 5 cells at 10 by 10, 7 at 15 by 15.
int nearCopyCells(int n);

// Difficulty floors of the tracks, shared by the builder (which places puzzles to meet them) and
// the checker (which refuses a pack that misses them). An empty text means the floor is met.
std::string normalFloor(const Difficulty& d);
std::string hardFloor(const Difficulty& d);
std::string easyOpeningFloor(const Difficulty& d);
std::string easyFloor(const Difficulty& d);  // every Easy puzzle: at least 2 sweeps

// The daily calendar of one year as a player meets it: day d of the year plays puzzle d of the
// 15-by-15 list, 365 days in a common year and 366 in a leap year.
struct DailyYear {
    bool leap = false;
    int days = 0;
    double yearMean = 0;
    double meanChange = 0;  // mean of |sweeps(d + 1) - sweeps(d)| over the year
    int largestChange = 0;
    int largestChangeDay = 0;  // the day d + 1 of the largest change
    double monthMean[12] = {};
    int monthDays[12] = {};
};
DailyYear dailyYear(const std::vector<int>& sweepsByPuzzle, bool leap);

// The calendar's smoothness rules: consecutive days at most 3 sweeps apart and 1.5 on average,
// each month's mean within 0.6 sweeps of the year's. Every problem of the year, or none.
inline constexpr double kDailyMeanChange = 1.5;
inline constexpr int kDailyLargestChange = 3;
inline constexpr double kDailyMonthSpread = 0.6;
std::vector<std::string> dailyProblems(const DailyYear& year);

}  // namespace pack
