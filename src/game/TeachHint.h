// TeachHint.h: the hint that teaches: the one row or column where line logic, from what the
// board shows now, fixes the most cells, and which cells follow. It reasons only from the
// line's clue and its shown cells (the line solver), so every cell it names is one the player
// could have deduced from that line alone.
#pragma once

#include <utility>
#include <vector>

namespace TeachHint {

struct Hint {
    bool found = false;  // false: no single line fixes a cell
    bool row = true;     // a row (true) or a column
    int index = 0;       // which row (from the bottom) or column (from the left)
    // (row, column) and the value line logic gives it: 2 filled, 1 empty; in line order.
    std::vector<std::pair<int, int>> cells;
    std::vector<int> values;
};

// solution and type are row-major n * n grids with the board's values; the clues are the
// solution's runs. Ties go to the first line: rows from the bottom, then columns from the left.
Hint find(int n, const std::vector<int>& solution, const std::vector<int>& type);

}  // namespace TeachHint
