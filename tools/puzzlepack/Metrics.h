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

// The fewest differing cells between a and any of the eight rotations and mirror images of b.
int closestDistance(const std::vector<bool>& a, const std::vector<bool>& b, int n);

// Grids at most this many cells apart (in some rotation or mirror image) are near-copies.
int nearCopyCells(int n);

// Difficulty floors of the tracks, shared by the builder (which places puzzles to meet them) and
// the checker (which refuses a pack that misses them). An empty text means the floor is met.
std::string normalFloor(const Difficulty& d);
std::string hardFloor(const Difficulty& d);
std::string easyOpeningFloor(const Difficulty& d);

}  // namespace pack
