// TrackProgress.h: how far the player has come in each level track, read from the player
// record's track entries as they stand (the record already knows it; nothing new is stored).
//
// A track is the arithmetic run of puzzles it plays: Base every 5-by-5 puzzle from 0 to 8,
// Easy the even 10-by-10 puzzles from 0, Normal the odd ones from 21, Hard every other
// 15-by-15 puzzle from 0 up to 160. Past its end a track plays puzzle 0 for ever (the record
// keeps its value), and that board counts as the track's first again.
#pragma once

#include <string>

namespace TrackProgress {

struct Progress {
    int next = 1;    // number of the board the track plays next, 1 = its first board
    int solved = 0;  // how many of the track's boards have been solved
    int total = 0;   // boards in the track
};

// Boards in track d (0 to 3); 0 for any other track.
int boardsIn(int difficulty);
// Number (from 1) of the puzzle `level` in track d; a puzzle the track does not list (the
// wrapped-round puzzle 0 of Normal) is its first board.
int boardNumber(int difficulty, int level);
// Track d with the record's entry `stored`. Base starts over in the record after its ninth
// board, so its count also takes `baseReached`, the furthest its entry ever got (statistics).
Progress of(int difficulty, int stored, int baseReached = 0);

// "Easy · 12 of 181": the next board's number and the track's size.
std::string menuLine(const Progress& p);
// "11 solved"
std::string solvedLine(const Progress& p);
// "Easy · 12 of 181" for a board that has just been solved.
std::string boardLine(int difficulty, int level);

}  // namespace TrackProgress
