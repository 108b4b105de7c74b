// BoardRules.h: the rules of one nonogram board, apart from any view or scene: the size of
// each track's board, the level tracks' wrap limits, the move verdict, the drag lock, runs and
// finished lines, the finish test, the rings of the colour reveal and the pre-marked share.
//
// Standard library only, so the rules are tested as tables without a scene; the board
// controller and the clue views keep their own names and delegate here.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace BoardRules {

// A cell's solution: 1 empty, 2 filled. What the player sees: 0 blank, 1 marked, 2 filled.
inline constexpr int kSolutionEmpty = 1;
inline constexpr int kSolutionFilled = 2;
inline constexpr int kTypeBlank = 0;
inline constexpr int kTypeMarked = 1;
inline constexpr int kTypeFilled = 2;

// Difficulty 0 plays 5 by 5, 1 and 2 play 10 by 10, anything else 15 by 15.
struct BoardSize {
    int n;                   // cells a side
    int frame;               // which board frame and camera step: 0, 1 or 2
    float fadeColorTime;     // seconds between two rings of the colour reveal
    float textSpriteWidth;   // clue background, across the line
    float textSpriteHeight;  // clue background, along the line
    const char* label;       // the size label of the level-complete screen
};
const BoardSize& sizeFor(int difficulty);

// The first level past the end of a track (9 Base, 361 Easy and Normal, 161 Hard); 0 for a
// track that never wraps (Daily plays the day of the year).
int wrapLimit(int difficulty);
// The stored level, or 0 once it has run past the end of its track.
int wrapLevel(int difficulty, int stored);
// How far a solved board moves its track on: Base plays every puzzle, the others every other.
int levelStep(int difficulty);

// A move is wrong when the cell is neither what the current mode puts down (2 fill, 1 cross)
// nor already showing its solution.
inline bool moveIsWrong(int solution, int type, int gameState) { return solution != gameState && solution != type; }

// The drag lock: the first step of a stroke along its row or column locks the stroke to that
// line; later steps move the cell of the locked line beside the finger.
enum class DragLock { None = 0, Row = 1, Column = 2 };
struct DragStep {
    bool moves = false;  // false: the step changes no cell
    DragLock lock = DragLock::None;
    int r = 0, c = 0;  // the cell the step changes
};
// (r0, c0) is where the stroke began, (r, c) the cell under the finger.
DragStep dragStep(DragLock lock, int r0, int c0, int r, int c);

// The runs of filled cells in a line of solutions, in line order. Each run lists its cell
// positions from its last cell back to its first.
struct Runs {
    std::vector<std::vector<int>> positions;
    std::vector<int> lengths;
};
Runs runsOf(const std::vector<int>& solutions);

// A run is solved when every one of its cells shows filled.
template <class TypeAt>
bool runSolved(const std::vector<int>& positions, TypeAt typeAt) {
    return std::all_of(positions.begin(), positions.end(), [&](int p) { return typeAt(p) == kTypeFilled; });
}

// A line is finished when none of its filled cells is still blank (crossed ones do not count).
template <class CellAt>
bool lineFinished(int n, CellAt cellAt) {
    for (int k = 0; k < n; ++k) {
        auto [solution, type] = cellAt(k);
        if (type == kTypeBlank && solution == kSolutionFilled) return false;
    }
    return true;
}

// The board is solved when every filled cell shows filled.
template <class Grid>
bool isFinish(const Grid& rows) {
    for (const auto& line : rows)
        for (const auto& cell : line)
            if (cell->solution == kSolutionFilled && cell->type != kTypeFilled) return false;
    return true;
}

// Which line a finished clue flashes: changeColor(r, 0, _) names row r and (0, c, _) column c;
// for (0, 0) the third argument decides (1: the column, anything else: the row).
bool flashesRow(int r, int c, int t);

// The colour reveal spreads from the last moved cell in square rings: ring 0 is that cell.
inline int revealRing(int r0, int c0, int r, int c) { return std::max(std::abs(r - r0), std::abs(c - c0)); }

// How many empty cells start marked: half of them on the first four Base and Easy levels,
// none elsewhere.
int premarkCount(int difficulty, int level, int emptyCells);

// A black picture's red channel, truncated toward zero, gives the solution: only exactly 1.0
// (white) is empty, anything darker is filled.
inline int solutionFromRed(int truncatedRed) { return truncatedRed == 0 ? kSolutionFilled : kSolutionEmpty; }

}  // namespace BoardRules
