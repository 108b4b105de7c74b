// BasePictures.h: the hand-drawn 5-by-5 puzzles and the tutorial's tree, shared by build and check.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace pack {

// A 5-by-5 picture drawn as text: rows top first, '.' an empty cell, a letter a filled cell of
// that palette colour.
struct BasePicture {
    std::string name;
    std::vector<std::string> rows;
};

const std::vector<BasePicture>& basePuzzles();  // the nine puzzles, in list order
const BasePicture& tutorialTree();

// The tutorial's solved board, row 0 first: 'F' filled, 'X' crossed. Row 0 is the picture's top
// row, so the tree stands upright when the picture is drawn bottom row lowest.
const std::vector<std::string>& tutorialBoard();

// The light colour of empty cells in every coloured twin.
inline constexpr Rgba kTwinBackground{246, 242, 234, 255};

Image solutionOf(const BasePicture& picture);
Image twinOf(const BasePicture& picture);

}  // namespace pack
