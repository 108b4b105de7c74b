// Drawn.h: the pack's own 10-by-10 pictures, drawn cell by cell as text (drawn10.txt).
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace pack {

// One drawn picture: its display name and its rows, top first; '.' is an empty cell, a letter a
// filled cell of that palette colour.
struct DrawnPicture {
    std::string name;
    int line = 0;  // where it starts in the file, for messages
    std::vector<std::string> rows;
    std::vector<bool> grid;
    Image twin;
};

// Reads the file: "palette LETTER R G B" lines, then "picture NAME" each followed by ten rows of
// ten cells; "#" starts a comment. Returns false after saying why (file and line) on stderr.
bool readDrawn(const std::string& path, int n, std::vector<DrawnPicture>& out);

// Why a drawn picture cannot be a puzzle (not unique by line logic, too little ink, a bad
// name), or empty.
std::string drawnProblem(const DrawnPicture& picture, int n);

// A sheet of every picture of the file drawn large, coloured beside black and white, and a line
// per picture on stdout: number, name, sweeps or the problem. For drawing by looking.
bool makeDrawnSheet(const std::string& path, const std::string& output);

}  // namespace pack
