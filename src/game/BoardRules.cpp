// BoardRules.cpp: the board's rules as plain functions.
#include "game/BoardRules.h"

namespace BoardRules {

// Answers questions about board size, level order, dragging, clue runs, line flashes and
// pre-marked cells. The functions keep no changing state: results depend on the arguments alone. A
// drag is the one multi-step case, where the caller passes the lock returned by one dragStep into
// the next.
const BoardSize& sizeFor(int difficulty) {
    static const BoardSize kSizes[3] = {
        {5, 0, 0.06f, 0.94f, 1.2f, "(Base 5X5)"},
        {10, 1, 0.04f, 1.0f, 2.0f, "(Base 10X10)"},
        {15, 2, 0.02f, 0.94f, 2.6f, "(Base 15X15)"},
    };
    // Difficulties 1 and 2 share the 10-cell board; any value outside 0 to 2, negative ones
    // included, gets the 15-cell one.
    if (difficulty == 0) return kSizes[0];
    if (difficulty == 1 || difficulty == 2) return kSizes[1];
    return kSizes[2];
}

int wrapLimit(int difficulty) {
    switch (difficulty) {
        case 0: return 9;
        case 1:
        case 2: return 361;
        case 3: return 161;
        default: return 0;
    }
}

int wrapLevel(int difficulty, int stored) {
    const int limit = wrapLimit(difficulty);
    // At difficulty 0 a stored 8 stays and 9 becomes 0. A limit of 0 means no wrapping.
    return limit > 0 && stored >= limit ? 0 : stored;
}

int levelStep(int difficulty) { return difficulty == 0 ? 1 : 2; }

DragStep dragStep(DragLock lock, int r0, int c0, int r, int c) {
    switch (lock) {
        case DragLock::None:
            // The row is tested first, so a step that stays on the starting cell locks to the row.
            // From (2,3), a diagonal move to (3,4) gives no cell and no lock.
            if (r == r0) return {true, DragLock::Row, r, c};
            if (c == c0) return {true, DragLock::Column, r, c};
            return {false, DragLock::None, r, c};
        case DragLock::Row:
            // Straight up or down the starting column while locked to the row: no cell.
            if (r != r0 && c == c0) return {false, lock, r, c};
            // Strays are pulled back to the locked line: starting in row 2, a touch at (4,6) gives
            // (2,6).
            return {true, lock, r0, c};
        case DragLock::Column:
            if (c != c0 && r == r0) return {false, lock, r, c};
            return {true, lock, r, c0};
    }
    return {false, lock, r, c};
}

Runs runsOf(const std::vector<int>& solutions) {
    Runs runs;
    int length = 0;
    const int n = static_cast<int>(solutions.size());
    auto close = [&](int last) {
        std::vector<int> pos;
        pos.reserve(length);
        // Positions run from the last cell back to the first: filled, filled, empty, filled gives
        // lengths 2, 1 and positions {1,0}, {3}.
        for (int k = 0; k < length; ++k) pos.push_back(last - k);
        runs.positions.push_back(std::move(pos));
        runs.lengths.push_back(length);
        length = 0;
    };
    for (int k = 0; k < n; ++k) {
        if (solutions[k] == kSolutionFilled) {
            ++length;
            // A run touching the end has no empty cell after it to close it.
            if (k == n - 1) close(k);
        } else if (solutions[k] == kSolutionEmpty && length > 0) {
            close(k - 1);
        }
    }
    return runs;
}

// The first column below the corner is always true and the first row beyond it always false; t
// decides only for the corner and the inner cells.
bool flashesRow(int r, int c, int t) {
    if (r != 0 && c == 0) return true;
    if (r == 0 && c != 0) return false;
    return t != 1;
}

int premarkCount(int difficulty, int level, int emptyCells) {
    if (difficulty > 1 || level > 3) return 0;
    // Integer division rounds down, so 7 empty cells give 3.
    return emptyCells / 2;
}

}  // namespace BoardRules
