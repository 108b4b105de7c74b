// Sheet.h: a contact sheet of random puzzles, for judging the pack by eye.
#pragma once

#include <string>
#include <vector>

namespace pack {

struct SheetOptions {
    std::string assets;
    int size = 10;  // 10 or 15
    int count = 40;
    unsigned seed = 1;
    int first = -1;           // when set, puzzles first .. first + count - 1 instead of a random choice
    std::vector<int> chosen;  // when not empty, exactly these puzzles
    std::string track;        // when set (Easy, Normal, Hard, Daily), that track's puzzles in play order
    std::string output;       // PNG file
};

// Draws each chosen puzzle as its coloured twin beside its solution, labelled with its list
// index, and prints "index name" for each. Returns false after saying why on stderr.
bool makeSheet(const SheetOptions& options);

// A blind review of a track: sheets of its coloured twins alone, numbered 1, 2, ... in play order
// and without names, written as DIR/<track>-1.png, -2.png ... with DIR/<track>-key.tsv (number,
// list index, name) kept apart, so the pictures can be judged before the names are read.
bool makeBlindSheets(const std::string& assets, const std::string& track, const std::string& dir);

// The same for any pictures: `listFile` names one twin PNG per line; the sheets are
// DIR/<prefix>-1.png ... and the key DIR/<prefix>-key.tsv (number, picture file).
bool makeBlindSheetsOf(const std::string& listFile, const std::string& dir, const std::string& prefix);

// A blind review of what players meet: `count` puzzles of `size` drawn at random (`seed`) from
// the slots the tracks reach, as DIR/review<size>-colour-N.png (coloured twins) and
// DIR/review<size>-grid-N.png (the black-and-white solutions, in another order), each numbered
// without names; the keys (number, list index, name) are DIR/review<size>-colour-key.tsv and
// -grid-key.tsv, and an empty DIR/review<size>-colour-guesses.tsv and -grid-guesses.tsv wait for
// the reviewer's guesses.
bool makeReview(const std::string& assets, int size, const std::string& dir, int count, unsigned seed);

}  // namespace pack
