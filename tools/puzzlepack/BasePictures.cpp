// BasePictures.cpp: the 5-by-5 artwork, chosen so each reads at a glance and solves by line logic.
#include "BasePictures.h"

namespace pack {

namespace {

// Callers filter out '.' first, as it has no colour of its own. Any letter not listed comes out as
// an opaque dark grey instead of failing.
Rgba paletteColour(char letter) {
    switch (letter) {
        case 'R': return {222, 56, 60, 255};    // red
        case 'P': return {246, 132, 150, 255};  // pink highlight
        case 'Y': return {250, 196, 45, 255};   // yellow
        case 'O': return {240, 140, 40, 255};   // orange
        case 'G': return {84, 170, 72, 255};    // green
        case 'D': return {48, 120, 64, 255};    // dark green
        case 'B': return {140, 90, 52, 255};    // brown
        case 'N': return {52, 78, 120, 255};    // navy
        case 'S': return {70, 140, 220, 255};   // sky blue
        case 'I': return {150, 205, 240, 255};  // ice blue
        case 'W': return {250, 250, 244, 255};  // white spot
        case 'C': return {236, 214, 176, 255};  // cream
        case 'V': return {150, 90, 200, 255};   // violet
        default: return {90, 90, 90, 255};
    }
}

}  // namespace

// In the rows '.' is an empty cell and any letter a filled one, so changing a letter recolours the
// twin but leaves the puzzle alone. "RPRRR" is one run of five despite its two colours. The list
// is built on the first call, and the reference stays valid afterwards.
const std::vector<BasePicture>& basePuzzles() {
    static const std::vector<BasePicture> puzzles = {
        {"heart", {".R.R.", "RPRRR", "RRRRR", ".RRR.", "..R.."}},
        {"star", {"..Y..", ".YYY.", "YYYYY", ".YOY.", ".O.O."}},
        {"anchor", {"..N..", ".NNN.", "..N..", "N.N.N", ".NNN."}},
        {"trophy", {"YYYYY", "YOYYY", ".YYY.", "..Y..", ".BBB."}},
        {"apple", {"...B.", ".RGR.", "RPRRR", "RRRRR", ".RRR."}},
        {"mushroom", {".RRR.", "RWRWR", "RRRRR", "..C..", ".CCC."}},
        {"shirt", {"SS.SS", "SSSSS", ".SSS.", ".SIS.", ".SSS."}},
        {"snowflake", {"I.S.I", ".ISI.", "SSSSS", ".ISI.", "I.S.I"}},
        {"umbrella", {".VVV.", "VVVVV", "..B..", "..B..", ".BB.."}},
    };
    return puzzles;
}

// Its filled cells must agree with tutorialBoard, so the two have to be edited together.
const BasePicture& tutorialTree() {
    static const BasePicture tree{"tree", {"GGDGG", "GDGG.", "DG.GD", "G.GDG", "..B.."}};
    return tree;
}

// F stands where the tree has a letter and X where it has a dot: the tree's second row "GDGG." is
// "FFFFX" here.
const std::vector<std::string>& tutorialBoard() {
    static const std::vector<std::string> board = {"FFFFF", "FFFFX", "FFXFF", "FXFFF", "XXFXX"};
    return board;
}

// The side is taken from the number of rows, so every row needs at least that many characters.
// Cells start white, and only those with a letter turn black.
Image solutionOf(const BasePicture& picture) {
    const int n = static_cast<int>(picture.rows.size());
    Image image(n, n, {255, 255, 255, 255});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (picture.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '.') image.at(x, y) = {0, 0, 0, 255};
    return image;
}

// Tests for the same '.' as solutionOf, so solution and twin agree on which cells are filled.
// Empty cells keep kTwinBackground.
Image twinOf(const BasePicture& picture) {
    const int n = static_cast<int>(picture.rows.size());
    Image image(n, n, kTwinBackground);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const char letter = picture.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (letter != '.') image.at(x, y) = paletteColour(letter);
        }
    return image;
}

}  // namespace pack
