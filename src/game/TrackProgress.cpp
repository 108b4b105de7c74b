// TrackProgress.cpp: track positions as board numbers.
#include "game/TrackProgress.h"

#include <algorithm>

#include "game/BoardRules.h"

namespace TrackProgress {

namespace {

const char* const kCaptions[] = {"Base", "Easy", "Normal", "Hard", "Daily"};

// Track 2 starts at puzzle 21, which is also the entry a new record gets for it.
int firstLevel(int d) { return d == 2 ? 21 : 0; }

// The last puzzle the track reaches before it wraps.
int lastLevel(int d) {
    const int limit = BoardRules::wrapLimit(d), step = BoardRules::levelStep(d), first = firstLevel(d);
    // The limit is exclusive, and the integer division rounds down onto the track's grid: from 0
    // with limit 10 and step 2, 9 / 2 * 2 gives 8.
    return first + (limit - 1 - first) / step * step;
}

bool isTrack(int d) { return d >= 0 && d <= 3; }

}  // namespace

// Both ends are boards, hence the + 1: puzzles 0 to 8 in steps of 2 make 5.
int boardsIn(int d) { return isTrack(d) ? (lastLevel(d) - firstLevel(d)) / BoardRules::levelStep(d) + 1 : 0; }

int boardNumber(int d, int level) {
    if (!isTrack(d)) return 1;
    const int first = firstLevel(d), step = BoardRules::levelStep(d);
    if (level < first || level > lastLevel(d) || (level - first) % step != 0) return 1;
    return (level - first) / step + 1;
}

Progress of(int d, int stored, int baseReached) {
    Progress p;
    if (!isTrack(d)) return p;
    p.total = boardsIn(d);
    // The entry is wrapped before it is numbered, while the solved count below uses it unwrapped,
    // so a finished track shows board 1 next and still keeps its full count.
    p.next = boardNumber(d, BoardRules::wrapLevel(d, stored));
    const int first = firstLevel(d), step = BoardRules::levelStep(d);
    // Entries only grow by a step per solved board from the track's first puzzle.
    p.solved = stored <= first ? 0 : std::min(p.total, (stored - first) / step);
    // The larger of the two counts wins, so a Base entry that has started over does not lower it;
    // the cap holds for baseReached too.
    if (d == 0) p.solved = std::min(p.total, std::max(p.solved, baseReached));
    return p;
}

std::string menuLine(const Progress& p) {
    return "Board " + std::to_string(p.next) + " of " + std::to_string(p.total);
}

std::string solvedLine(const Progress& p) { return std::to_string(p.solved) + " solved"; }

std::string boardLine(int d, int level) {
    // A track outside 0 to 4 borrows the caption of track 3, and its numbers read 1 of 0.
    const char* caption = d >= 0 && d <= 4 ? kCaptions[d] : kCaptions[3];
    if (d == 4) return std::string(caption);
    return std::string(caption) + " \xC2\xB7 " + std::to_string(boardNumber(d, level)) + " of " +
           std::to_string(boardsIn(d));
}

}  // namespace TrackProgress
