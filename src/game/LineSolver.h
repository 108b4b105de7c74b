// LineSolver.h: nonogram line logic, shared by the puzzle-pack builder, the game and the tests.
#pragma once

#include <cstdint>
#include <vector>

// A solver that only ever reasons about one row or one column at a time, never guesses. When it
// leaves no cell unknown the puzzle has exactly one solution and a player can reach it without
// guessing, which is the promise the shipped pack makes: a wrong guess costs a life.
class LineSolver {
public:
    enum class Cell : std::uint8_t { Unknown, Empty, Filled };
    using Clue = std::vector<int>;  // run lengths in line order; empty for a line without runs

    enum class Outcome {
        Solved,         // every cell determined, consistent with all clues
        Stuck,          // no contradiction, but some cells stay unknown: a guess would be needed
        Contradiction,  // the clues admit no grid at all
    };

    struct Result {
        Outcome outcome = Outcome::Stuck;
        int passes = 0;           // sweeps over all rows then all columns, until nothing changed
        int unknown = 0;          // cells left unknown
        std::vector<Cell> cells;  // row-major, rows * cols
    };

    // Runs of filled cells of one line, first index first.
    static Clue runs(const std::vector<bool>& line);

    // Row clues (each row from column 0) and column clues (each column from row 0) of a row-major
    // grid of rows * cols cells.
    static std::vector<Clue> rowClues(const std::vector<bool>& grid, int rows, int cols);
    static std::vector<Clue> columnClues(const std::vector<bool>& grid, int rows, int cols);

    // Solves by line logic from the clues alone; rows.size() and columns.size() give the size.
    static Result solve(const std::vector<Clue>& rows, const std::vector<Clue>& columns);

    // Refines one line in place: every cell that all placements of the clue consistent with the
    // known cells agree on becomes known. Returns false when no placement fits.
    static bool solveLine(const Clue& clue, std::vector<Cell>& line);
};
