// AutoCross.h: which cells the auto-cross option crosses: the still-blank cells of every
// finished line (a line none of whose filled cells is still blank). Those cells are empty in
// the solution, so crossing them is never a wrong mark.
#pragma once

#include <utility>
#include <vector>

namespace AutoCross {

// solution and type are row-major n * n grids (row r from the bottom, column c from the left)
// with the board's values (solution 1 empty, 2 filled; type 0 blank, 1 marked, 2 filled).
// Returns (row, column) of each cell to cross, once each, row-major.
std::vector<std::pair<int, int>> cellsToCross(int n, const std::vector<int>& solution, const std::vector<int>& type);

}  // namespace AutoCross
