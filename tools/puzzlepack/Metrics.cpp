// Metrics.cpp: sweep counting on top of the game's line solver, and the eight-fold grid distance.
#include "Metrics.h"

#include <algorithm>

#include "game/LineSolver.h"

namespace pack {

namespace {

using Cell = LineSolver::Cell;

// One sweep over every row, then every column; false on a contradiction.
bool sweep(const std::vector<LineSolver::Clue>& rows, const std::vector<LineSolver::Clue>& cols, int n,
           std::vector<Cell>& cells) {
    // One buffer serves rows and columns alike because the grid is square.
    std::vector<Cell> line(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::copy_n(cells.begin() + r * n, n, line.begin());
        if (!LineSolver::solveLine(rows[static_cast<size_t>(r)], line)) return false;
        std::copy(line.begin(), line.end(), cells.begin() + r * n);
    }
    // The columns start from what the rows of this same sweep have just settled, so swapping the
    // two passes could change the sweep counts.
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) line[static_cast<size_t>(r)] = cells[static_cast<size_t>(r * n + c)];
        if (!LineSolver::solveLine(cols[static_cast<size_t>(c)], line)) return false;
        for (int r = 0; r < n; ++r) cells[static_cast<size_t>(r * n + c)] = line[static_cast<size_t>(r)];
    }
    return true;
}

// Cell (r, c) of grid b seen through symmetry k (0 identity, 1-3 rotations, 4-7 mirror images).
bool transformed(const std::vector<bool>& b, int n, int k, int r, int c) {
    // Mirrors first, then turns k % 4 times. With n = 10, cell (0, 0) reads (0, 9) for k = 1, and
    // (9, 9) for k = 5.
    int rr = r, cc = c;
    if (k >= 4) cc = n - 1 - cc;
    for (int t = 0; t < k % 4; ++t) {
        const int next = cc;
        cc = n - 1 - rr;
        rr = next;
    }
    return b[static_cast<size_t>(rr * n + cc)];
}

}  // namespace

// Derives the clues from the solution, counts their shapes, then sweeps an unknown grid until it
// is solved, stalls or contradicts itself. After a stall solved stays false, and the last sweep,
// which changed nothing, is in the count.
Difficulty measure(const std::vector<bool>& grid, int n) {
    Difficulty d;
    const auto rows = LineSolver::rowClues(grid, n, n);
    const auto cols = LineSolver::columnClues(grid, n, n);
    for (const auto* clues : {&rows, &cols})
        for (const auto& clue : *clues) {
            ++d.lines;
            int sum = 0;
            for (int run : clue) sum += run;
            d.runs += static_cast<int>(clue.size());
            if (clue.size() <= 1) ++d.sparseLines;
            if (clue.size() == 1 && clue[0] == n) ++d.fullLines;
            // Runs plus the single gaps between them fill the line: 4 and 5 in a line of 10 give 9
            // + 2 - 1 = 10.
            if (clue.empty() || sum + static_cast<int>(clue.size()) - 1 == n) ++d.fixedLines;
        }
    std::vector<Cell> cells(grid.size(), Cell::Unknown);
    for (;;) {
        const std::vector<Cell> before = cells;
        if (!sweep(rows, cols, n, cells)) return d;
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
    // Unknown cells (at most 225) and runs stay below 1000 on these boards, so the fields never
    // overlap: 3 sweeps, 40 unknown and 70 runs give 3040070.
    return (static_cast<long>(d.sweeps) * 1000 + d.unknownAfterFirst) * 1000 + d.runs;
}

bool isBlob(const Difficulty& d) { return d.sparseLines * 10 >= d.lines * 9; }

int closestDistance(const std::vector<bool>& a, const std::vector<bool>& b, int n) {
    int best = n * n;
    for (int k = 0; k < 8; ++k) {
        int differ = 0;
        // Stops a symmetry once it can no longer beat the best; its partial count is then at least
        // best, so the minimum stays right.
        for (int r = 0; r < n && differ < best; ++r)
            for (int c = 0; c < n; ++c) differ += a[static_cast<size_t>(r * n + c)] != transformed(b, n, k, r, c);
        best = std::min(best, differ);
    }
    return best;
}

int nearCopyCells(int n) { return n <= 10 ? 4 : 6; }

std::string normalFloor(const Difficulty& d) {
    return d.sweeps < 3 ? "solves in " + std::to_string(d.sweeps) + " sweeps, a Normal puzzle needs at least 3" : "";
}

std::string hardFloor(const Difficulty& d) {
    if (d.sweeps < 4) return "solves in " + std::to_string(d.sweeps) + " sweeps, a Hard puzzle needs at least 4";
    if (d.fullLines > 2) return std::to_string(d.fullLines) + " full lines, a Hard puzzle has at most 2";
    // Integer form of the 10 % limit: of 30 lines, 3 fixed ones pass and 4 do not.
    if (d.fixedLines * 10 > d.lines)
        return std::to_string(d.fixedLines) + " of " + std::to_string(d.lines) +
               " lines fixed by their clue alone, a Hard puzzle has at most 10 %";
    return "";
}

std::string easyOpeningFloor(const Difficulty& d) {
    if (d.sweeps < 2) return "solves in 1 sweep, the first ten Easy puzzles need at least 2";
    if (d.fullLines > 3) return std::to_string(d.fullLines) + " full lines, the first ten Easy puzzles have at most 3";
    return "";
}

}  // namespace pack
