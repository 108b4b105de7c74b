// Sheet.h: a contact sheet of random puzzles, for judging the pack by eye.
#pragma once

#include <string>
#include <vector>

namespace pack {

struct SheetOptions {
  std::string assets;
  int size = 10;      // 10 or 15
  int count = 40;
  unsigned seed = 1;
  int first = -1;      // when set, puzzles first .. first + count - 1 instead of a random choice
  std::vector<int> chosen;  // when not empty, exactly these puzzles
  std::string output;  // PNG file
};

// Draws each chosen puzzle as its coloured twin beside its solution, labelled with its list
// index, and prints "index name" for each. Returns false after saying why on stderr.
bool makeSheet(const SheetOptions& options);

}  // namespace pack
