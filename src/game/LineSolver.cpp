// LineSolver.cpp: complete single-line deduction by dynamic programming over run placements.
#include "game/LineSolver.h"

#include <algorithm>

// Turns filled cells into clues and clues back into cells. rowClues and columnClues copy each line
// out of the row-major grid and hand it to runs. solve goes the other way: it passes every row and
// column through solveLine and writes the findings into one shared grid, so what a row learns
// narrows the columns crossing it and the reverse. A line that admits no placement ends the whole
// solve.
LineSolver::Clue LineSolver::runs(const std::vector<bool>& line) {
    Clue out;
    int run = 0;
    for (bool filled : line) {
        if (filled) {
            ++run;
        } else if (run > 0) {
            out.push_back(run);
            run = 0;
        }
    }
    // A run that touches the end has no empty cell after it to close it: 1 1 0 1 pushes 2 inside
    // the loop and the last 1 here.
    if (run > 0) out.push_back(run);
    return out;
}

// One buffer serves all rows, since each pass overwrites its cols cells. With 3 columns, row 1,
// column 2 is read from index 1 * 3 + 2 = 5.
std::vector<LineSolver::Clue> LineSolver::rowClues(const std::vector<bool>& grid, int rows, int cols) {
    std::vector<Clue> out;
    std::vector<bool> line(static_cast<size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) line[static_cast<size_t>(c)] = grid[static_cast<size_t>(r * cols + c)];
        out.push_back(runs(line));
    }
    return out;
}

std::vector<LineSolver::Clue> LineSolver::columnClues(const std::vector<bool>& grid, int rows, int cols) {
    std::vector<Clue> out;
    std::vector<bool> line(static_cast<size_t>(rows));
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) line[static_cast<size_t>(r)] = grid[static_cast<size_t>(r * cols + c)];
        out.push_back(runs(line));
    }
    return out;
}

// Walks the line once from each end, marking which splits of cells and runs are possible, then
// joins the two tables to see which cells can be filled and which can be empty. The work grows
// with cells times runs, not with the number of placements. On false the line is left untouched.
bool LineSolver::solveLine(const Clue& clue, std::vector<Cell>& line) {
    // A virtual empty cell past the end lets every run be followed by one empty cell, so a run
    // placement always spans run + 1 cells.
    const int n = static_cast<int>(line.size());
    const int k = static_cast<int>(clue.size());
    const int m = n + 1;
    auto canEmpty = [&](int i) { return i == n || line[static_cast<size_t>(i)] != Cell::Filled; };
    // emptyBefore[i]: known-empty cells among the first i, so "run fits at [s, s+len)" is O(1).
    std::vector<int> emptyBefore(static_cast<size_t>(n + 1), 0);
    for (int i = 0; i < n; ++i)
        emptyBefore[static_cast<size_t>(i + 1)] =
            emptyBefore[static_cast<size_t>(i)] + (line[static_cast<size_t>(i)] == Cell::Empty ? 1 : 0);
    auto fits = [&](int s, int len) {
        return s + len <= n && emptyBefore[static_cast<size_t>(s + len)] == emptyBefore[static_cast<size_t>(s)] &&
               canEmpty(s + len);
    };
    for (int len : clue) {
        // A line without runs has an empty clue, so a 0 is refused here; let through, it would
        // take up a cell as a run of no length.
        if (len <= 0 || len > n) return false;
    }

    const size_t width = static_cast<size_t>(k + 1);
    auto at = [width](std::vector<char>& t, int i, int j) -> char& {
        return t[static_cast<size_t>(i) * width + static_cast<size_t>(j)];
    };
    // before[i][j]: cells [0, i) can hold exactly the first j runs, each with its trailing empty.
    std::vector<char> before(static_cast<size_t>(m + 1) * width, 0);
    at(before, 0, 0) = 1;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j <= k; ++j) {
            if (!at(before, i, j)) continue;
            if (canEmpty(i)) at(before, i + 1, j) = 1;
            if (j < k) {
                const int len = clue[static_cast<size_t>(j)];
                if (fits(i, len)) at(before, i + len + 1, j + 1) = 1;
            }
        }
    }
    // All k runs must be placed with all m cells used, the virtual one included; otherwise no
    // placement exists.
    if (!at(before, m, k)) return false;

    // after[i][j]: cells [i, m) can hold runs j..k-1.
    std::vector<char> after(static_cast<size_t>(m + 1) * width, 0);
    at(after, m, k) = 1;
    for (int i = m - 1; i >= 0; --i) {
        for (int j = k; j >= 0; --j) {
            bool ok = canEmpty(i) && at(after, i + 1, j);
            if (!ok && j < k) {
                const int len = clue[static_cast<size_t>(j)];
                ok = fits(i, len) && i + len + 1 <= m && at(after, i + len + 1, j + 1);
            }
            at(after, i, j) = ok ? 1 : 0;
        }
    }

    std::vector<char> mayEmpty(static_cast<size_t>(n), 0);
    // A placement adds 1 where its run starts and takes 1 off just past its end, so the running
    // sum counts the placements covering a cell. Clue 3 in five unknown cells starts at 0, 1 or 2
    // and gives 1 2 3 2 1; only the middle cell can never be empty, so it alone becomes filled.
    std::vector<int> fillCover(static_cast<size_t>(n + 1), 0);  // difference array of run spans
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= k; ++j) {
            if (!at(before, i, j)) continue;
            if (canEmpty(i) && at(after, i + 1, j)) mayEmpty[static_cast<size_t>(i)] = 1;
            if (j < k) {
                const int len = clue[static_cast<size_t>(j)];
                if (fits(i, len) && at(after, i + len + 1, j + 1)) {
                    ++fillCover[static_cast<size_t>(i)];
                    --fillCover[static_cast<size_t>(i + len)];
                    // The empty cell that closes the run is part of the placement, not a skipped cell.
                    if (i + len < n) mayEmpty[static_cast<size_t>(i + len)] = 1;
                }
            }
        }
    }
    int cover = 0;
    for (int i = 0; i < n; ++i) {
        cover += fillCover[static_cast<size_t>(i)];
        const bool mayFill = cover > 0;
        const bool empty = mayEmpty[static_cast<size_t>(i)] != 0;
        // A cell that can be both stays as it was. Known cells never flip, because canEmpty and
        // fits already rule out placements that disagree with them.
        if (mayFill && !empty)
            line[static_cast<size_t>(i)] = Cell::Filled;
        else if (empty && !mayFill)
            line[static_cast<size_t>(i)] = Cell::Empty;
    }
    return true;
}

LineSolver::Result LineSolver::solve(const std::vector<Clue>& rows, const std::vector<Clue>& columns) {
    const int nr = static_cast<int>(rows.size());
    const int nc = static_cast<int>(columns.size());
    Result result;
    result.cells.assign(static_cast<size_t>(nr * nc), Cell::Unknown);
    auto cell = [&](int r, int c) -> Cell& { return result.cells[static_cast<size_t>(r * nc + c)]; };

    std::vector<Cell> line;
    bool changed = true;
    // Ends because a cell only ever goes from unknown to known. The last sweep, which changes
    // nothing, is counted too: a single cell with clues 1 and 1 is filled in the first sweep and
    // reports 2 passes.
    while (changed) {
        changed = false;
        ++result.passes;
        for (int r = 0; r < nr; ++r) {
            line.assign(result.cells.begin() + r * nc, result.cells.begin() + (r + 1) * nc);
            if (!solveLine(rows[static_cast<size_t>(r)], line)) {
                // Leaves before the count below, so unknown stays 0 on a contradiction and only
                // outcome tells it from a solved grid.
                result.outcome = Outcome::Contradiction;
                return result;
            }
            for (int c = 0; c < nc; ++c) {
                if (cell(r, c) != line[static_cast<size_t>(c)]) {
                    cell(r, c) = line[static_cast<size_t>(c)];
                    changed = true;
                }
            }
        }
        for (int c = 0; c < nc; ++c) {
            line.resize(static_cast<size_t>(nr));
            for (int r = 0; r < nr; ++r) line[static_cast<size_t>(r)] = cell(r, c);
            if (!solveLine(columns[static_cast<size_t>(c)], line)) {
                result.outcome = Outcome::Contradiction;
                return result;
            }
            for (int r = 0; r < nr; ++r) {
                if (cell(r, c) != line[static_cast<size_t>(r)]) {
                    cell(r, c) = line[static_cast<size_t>(r)];
                    changed = true;
                }
            }
        }
    }
    // The final sweep ran every line against these very cells and found a placement, so no unknown
    // cell left means that all clues are met.
    result.unknown = static_cast<int>(std::count(result.cells.begin(), result.cells.end(), Cell::Unknown));
    result.outcome = result.unknown == 0 ? Outcome::Solved : Outcome::Stuck;
    return result;
}
