// Metrics.cpp: sweep counting on top of the game's line solver, and the eight-fold grid distance.
#include "Metrics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/LineSolver.h"

namespace pack {

namespace {

using Cell = LineSolver::Cell;

// One sweep over every row, then every column; false on a contradiction.
bool sweep(const std::vector<LineSolver::Clue>& rows, const std::vector<LineSolver::Clue>& cols, int n,
           std::vector<Cell>& cells) {
    // One buffer serves all lines. Each solved line is written back at once, so the columns
    // already profit from what the rows gave in the same sweep.
    std::vector<Cell> line(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::copy_n(cells.begin() + r * n, n, line.begin());
        if (!LineSolver::solveLine(rows[static_cast<size_t>(r)], line)) return false;
        std::copy(line.begin(), line.end(), cells.begin() + r * n);
    }
    for (int c = 0; c < n; ++c) {
        // A column is not contiguous in the row-major cells, so it is gathered here and scattered
        // back below.
        for (int r = 0; r < n; ++r) line[static_cast<size_t>(r)] = cells[static_cast<size_t>(r * n + c)];
        if (!LineSolver::solveLine(cols[static_cast<size_t>(c)], line)) return false;
        for (int r = 0; r < n; ++r) cells[static_cast<size_t>(r * n + c)] = line[static_cast<size_t>(r)];
    }
    return true;
}

// Cell (r, c) of grid b seen through symmetry k (0 identity, 1-3 rotations, 4-7 mirror images).
bool transformed(const std::vector<bool>& b, int n, int k, int r, int c) {
    int rr = r, cc = c;
    // Mirroring comes first, then k % 4 quarter turns.
    if (k >= 4) cc = n - 1 - cc;
    // A turn maps (r, c) to (c, n - 1 - r): at n = 10 the corner (0, 0) goes to (0, 9), (9, 9),
    // (9, 0) and back.
    for (int t = 0; t < k % 4; ++t) {
        const int next = cc;
        cc = n - 1 - rr;
        rr = next;
    }
    return b[static_cast<size_t>(rr * n + cc)];
}

}  // namespace

Difficulty measure(const std::vector<bool>& grid, int n) {
    Difficulty d;
    const auto rows = LineSolver::rowClues(grid, n, n);
    const auto cols = LineSolver::columnClues(grid, n, n);
    // Rows and columns are counted together, so a 10-by-10 grid has 20 lines.
    for (const auto* clues : {&rows, &cols})
        for (const auto& clue : *clues) {
            ++d.lines;
            int sum = 0;
            for (int run : clue) sum += run;
            d.runs += static_cast<int>(clue.size());
            // Empty lines count as sparse too.
            if (clue.size() <= 1) ++d.sparseLines;
            if (clue.size() == 1 && clue[0] == n) ++d.fullLines;
            // Runs plus the single gaps between them fill the line, leaving one arrangement: at n
            // = 10, clue 3 2 3 needs 8 + 2 = 10 cells and is fixed, 3 2 2 needs 9 and is not.
            if (clue.empty() || sum + static_cast<int>(clue.size()) - 1 == n) ++d.fixedLines;
        }
    std::vector<Cell> cells(grid.size(), Cell::Unknown);
    for (;;) {
        // A sweep that changes nothing would change nothing the next time either; comparing with
        // this copy is what ends the loop on a grid line logic cannot finish.
        const std::vector<Cell> before = cells;
        if (!sweep(rows, cols, n, cells)) return d;
        // Counted before the comparison, so the last, fruitless sweep on an unsolved grid is
        // included.
        ++d.sweeps;
        const int unknown = static_cast<int>(std::count(cells.begin(), cells.end(), Cell::Unknown));
        if (d.sweeps == 1) d.unknownAfterFirst = unknown;
        if (unknown == 0) {
            d.solved = true;
            return d;
        }
        if (cells == before) return d;
    }
}

long difficultyKey(const Difficulty& d) {
    // Sweeps decide first, then the cells left after the first sweep, then the runs: 3, 42 and 57
    // give 3042057. The order holds while the last two stay below 1000, as they do at 15 by 15
    // with its 225 cells.
    return (static_cast<long>(d.sweeps) * 1000 + d.unknownAfterFirst) * 1000 + d.runs;
}

// In whole numbers: of 20 lines, 18 sparse ones give 180 >= 180 and make a blob, 17 do not.
bool isBlob(const Difficulty& d) { return d.sparseLines * 10 >= d.lines * 9; }

namespace {

// The distance from a to b's symmetries, b shifted by one cell in each direction. One-sided: b
// shifted loses its edge cells, so a copy moved right is found from the copy's side only.
int closestOneWay(const std::vector<bool>& a, const std::vector<bool>& b, int n) {
    // One bit per column, 1023 for n = 10. The shift requires n to be below 32.
    const std::uint32_t full = (1u << n) - 1;
    std::vector<std::uint32_t> mine(static_cast<size_t>(n)), seen(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (a[static_cast<size_t>(r * n + c)]) mine[static_cast<size_t>(r)] |= 1u << c;
    int best = n * n;
    for (int k = 0; k < 8; ++k) {
        // The symmetry is turned into row masks once, then reused for its nine shifts.
        for (int r = 0; r < n; ++r) {
            std::uint32_t row = 0;
            for (int c = 0; c < n; ++c)
                if (transformed(b, n, k, r, c)) row |= 1u << c;
            seen[static_cast<size_t>(r)] = row;
        }
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int differ = 0;
                // Stopping once differ reaches best is harmless: a partial count that high cannot
                // lower the minimum.
                for (int r = 0; r < n && differ < best; ++r) {
                    // Row r of the shifted picture was row r - dy before; rows from outside the
                    // grid are empty.
                    const int from = r - dy;
                    std::uint32_t other = from >= 0 && from < n ? seen[static_cast<size_t>(from)] : 0;
                    // Shifting left moves cells to higher columns, and the mask drops those past
                    // the right edge. Shifting right loses column 0 by itself.
                    other = (dx > 0 ? other << dx : dx < 0 ? other >> -dx : other) & full;
                    differ += std::popcount(mine[static_cast<size_t>(r)] ^ other);
                }
                best = std::min(best, differ);
            }
    }
    return best;
}

}  // namespace

int closestDistance(const std::vector<bool>& a, const std::vector<bool>& b, int n) {
    // A drawing moved by one cell is the same drawing to a player: every symmetry is also tried
    // shifted by one cell in each direction (cells shifted off the grid count as empty). Both
    // ways round, so the answer does not depend on which of the two is listed first. Rows are
    // bit masks, so a comparison is a few XORs.
    return std::min(closestOneWay(a, b, n), closestOneWay(b, a, n));
}

// The limit is inclusive in checkVariety: 5 of 100 cells, or 7 of 225, still make a near-copy.
int nearCopyCells(int n) { return n <= 10 ? 5 : 7; }

std::string normalFloor(const Difficulty& d) {
    return d.sweeps < 3 ? "solves in " + std::to_string(d.sweeps) + " sweeps, a Normal puzzle needs at least 3" : "";
}

std::string hardFloor(const Difficulty& d) {
    if (d.sweeps < 4) return "solves in " + std::to_string(d.sweeps) + " sweeps, a Hard puzzle needs at least 4";
    if (d.fullLines > 2) return std::to_string(d.fullLines) + " full lines, a Hard puzzle has at most 2";
    // Of 30 lines, 3 fixed ones pass (30 > 30 is false) and 4 do not. Full and empty lines are
    // fixed as well, so they count towards this limit.
    if (d.fixedLines * 10 > d.lines)
        return std::to_string(d.fixedLines) + " of " + std::to_string(d.lines) +
               " lines fixed by their clue alone, a Hard puzzle has at most 10 %";
    return "";
}

std::string easyFloor(const Difficulty& d) {
    return d.sweeps < 2 ? "solves in 1 sweep, an Easy puzzle needs at least 2" : "";
}

std::string easyOpeningFloor(const Difficulty& d) {
    if (d.sweeps < 2) return "solves in 1 sweep, the first ten Easy puzzles need at least 2";
    // Full lines are judged only here for Easy; easyFloor looks at sweeps alone.
    if (d.fullLines > 3) return std::to_string(d.fullLines) + " full lines, the first ten Easy puzzles have at most 3";
    return "";
}

DailyYear dailyYear(const std::vector<int>& sweepsByPuzzle, bool leap) {
    static constexpr int kCommon[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    DailyYear y;
    y.leap = leap;
    y.days = leap ? 366 : 365;
    // Days are numbered from 1 and used directly as indices, so entry 0 is not read. A day past
    // the end of the list counts as 0 sweeps.
    auto at = [&](int day) {
        return day < static_cast<int>(sweepsByPuzzle.size()) ? sweepsByPuzzle[static_cast<size_t>(day)] : 0;
    };
    long total = 0, change = 0;
    for (int day = 1; day <= y.days; ++day) {
        total += at(day);
        // The first day has no day before it, which is why the mean change is divided by days - 1.
        if (day == 1) continue;
        const int step = std::abs(at(day) - at(day - 1));
        change += step;
        // Strictly greater, so among equal jumps the earliest day is kept.
        if (step > y.largestChange) {
            y.largestChange = step;
            y.largestChangeDay = day;
        }
    }
    y.yearMean = static_cast<double>(total) / y.days;
    y.meanChange = static_cast<double>(change) / (y.days - 1);
    // Runs on across the months: February starts at day 32, March at day 60 in a common year and
    // 61 in a leap year.
    int day = 1;
    for (int m = 0; m < 12; ++m) {
        // The condition adds 1 to February in a leap year, which makes the months add up to
        // y.days.
        y.monthDays[m] = kCommon[m] + (leap && m == 1);
        long sum = 0;
        for (int d = 0; d < y.monthDays[m]; ++d, ++day) sum += at(day);
        y.monthMean[m] = static_cast<double>(sum) / y.monthDays[m];
    }
    return y;
}

std::vector<std::string> dailyProblems(const DailyYear& y) {
    std::vector<std::string> out;
    const std::string year = y.leap ? "a leap year" : "a common year";
    char text[200];
    // All limits are inclusive: a value exactly on the limit gives no problem.
    if (y.meanChange > kDailyMeanChange) {
        std::snprintf(text, sizeof text,
                      "in %s consecutive days differ by %.2f sweeps on average, at most %.1f allowed", year.c_str(),
                      y.meanChange, kDailyMeanChange);
        out.push_back(text);
    }
    if (y.largestChange > kDailyLargestChange) {
        std::snprintf(text, sizeof text, "in %s day %d differs from the day before by %d sweeps, at most %d allowed",
                      year.c_str(), y.largestChangeDay, y.largestChange, kDailyLargestChange);
        out.push_back(text);
    }
    static constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
    // A month may stray in either direction, so one that is too easy is reported just like one
    // that is too hard.
    for (int m = 0; m < 12; ++m)
        if (std::abs(y.monthMean[m] - y.yearMean) > kDailyMonthSpread) {
            std::snprintf(text, sizeof text, "in %s %s averages %.2f sweeps, the year %.2f: more than %.1f apart",
                          year.c_str(), kMonths[m], y.monthMean[m], y.yearMean, kDailyMonthSpread);
            out.push_back(text);
        }
    return out;
}

}  // namespace pack
