// Drawn.cpp: reading the drawn pictures and showing them large for review.
#include "Drawn.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "BasePictures.h"
#include "Metrics.h"
#include "PackLayout.h"
#include "Subjects.h"

namespace pack {

// Turns the text drawings into pictures and judges whether they can serve as puzzles. readDrawn
// works in two passes: the first collects palette colours and raw rows, the second builds each
// picture's solution grid and coloured twin once the whole file has been read. drawnProblem needs
// that grid, so it can only be asked after a successful read. makeDrawnSheet runs both, paints
// every picture into one image and prints a verdict for each.
bool readDrawn(const std::string& path, int n, std::vector<DrawnPicture>& out) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "puzzlepack: cannot read " << path << "\n";
        return false;
    }
    std::map<char, Rgba> palette;
    std::string line;
    int number = 0;
    // Captures number by reference, so the message names the line being read at that moment. It
    // returns false so that callers can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        std::cerr << path << ":" << number << ": " << why << "\n";
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // The cut applies anywhere in a line, so '#' can be neither a palette letter nor part of a
        // name.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        std::stringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "palette") {
            std::string letter;
            // A number left off the end of the line leaves its variable at -1, which the range
            // test below refuses.
            int r = -1, g = -1, b = -1;
            words >> letter >> r >> g >> b;
            if (letter.size() != 1 || letter == "." || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                return fail("a palette line reads 'palette LETTER R G B'");
            // Defining a letter again replaces its colour for every picture, earlier ones
            // included, because colours are looked up only after the whole file has been read.
            palette[letter[0]] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(b), 255};
        } else if (verb == "picture") {
            std::string name;
            // Takes the rest of the line, not one word, so a name may contain spaces.
            std::getline(words, name);
            name.erase(0, name.find_first_not_of(' '));
            out.push_back({name, number, {}, {}, {}});
        } else if (!out.empty() && static_cast<int>(out.back().rows.size()) < n &&
                   line.size() == static_cast<size_t>(n) && line.find(' ') == std::string::npos) {
            // A letter needs its palette line above the first row that uses it.
            for (char ch : line)
                if (ch != '.' && !palette.count(ch)) return fail(std::string("no palette colour '") + ch + "'");
            out.back().rows.push_back(line);
        } else {
            // Also reached by a row that comes before any picture, and by a row too many for the
            // current one.
            return fail("expected a palette line, a picture line or a row of " + std::to_string(n) + " cells");
        }
    }
    for (auto& p : out) {
        // Only too few rows can get here, as surplus ones fail above. The message is pointed back
        // at the line where the picture starts.
        if (static_cast<int>(p.rows.size()) != n) {
            number = p.line;
            return fail("picture '" + p.name + "' has " + std::to_string(p.rows.size()) + " rows");
        }
        p.grid.assign(static_cast<size_t>(n * n), false);
        p.twin = Image(n, n, kTwinBackground);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const char ch = p.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (ch == '.') continue;
                p.grid[static_cast<size_t>(r * n + c)] = true;
                // at() takes the column first, while the grid index is row * n + column.
                p.twin.at(c, r) = palette[ch];
            }
    }
    return true;
}

std::string drawnProblem(const DrawnPicture& picture, int n) {
    if (!isGoodName(picture.name)) return "'" + picture.name + "' is not a short plain display name";
    if (const std::string why = nameProblem(picture.name); !why.empty()) return why;
    const long filled = std::count(picture.grid.begin(), picture.grid.end(), true);
    // Multiplying avoids a rounded division: at n = 10, 19 filled cells give 95 < 100 and are
    // refused, 20 pass.
    if (filled * 5 < n * n) return "fewer than a fifth of the cells filled";
    const Difficulty d = measure(picture.grid, n);
    // Name and ink are tested before this, so the first reason found is the one returned.
    if (!d.solved) return "line logic does not solve it: it needs a guess or has several solutions";
    if (isBlob(d)) return "a blob: 90 % or more of its lines have at most one run";
    return "";
}

bool makeDrawnSheet(const std::string& path, const std::string& output) {
    const int n = 10;
    std::vector<DrawnPicture> pictures;
    if (!readDrawn(path, n, pictures)) return false;
    if (pictures.empty()) {
        std::cerr << "puzzlepack: no picture in " << path << "\n";
        return false;
    }
    // With these numbers a picture is 160 pixels wide and a tile, holding two of them and their
    // margins, is 356 by 184.
    const int cell = 16, side = cell * n, gap = 12, perRow = 4;
    const int tileW = side * 2 + gap * 3, tileH = side + gap * 2;
    // Rounds up, so a last row that is not full still gets its space: 5 pictures give (5 + 3) / 4
    // = 2 rows.
    const int rows = (static_cast<int>(pictures.size()) + perRow - 1) / perRow;
    Image sheet(tileW * perRow, tileH * rows, {255, 255, 255, 255});
    for (size_t k = 0; k < pictures.size(); ++k) {
        const auto& p = pictures[k];
        const int x = static_cast<int>(k % perRow) * tileW + gap, y = static_cast<int>(k / perRow) * tileH + gap;
        for (int py = 0; py < n; ++py)
            for (int px = 0; px < n; ++px)
                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx) {
                        // The last pixel column and row of a cell become its grid line, in the
                        // black-and-white half only.
                        const bool edge = dx == cell - 1 || dy == cell - 1;
                        sheet.at(x + px * cell + dx, y + py * cell + dy) = p.twin.at(px, py);
                        const bool on = p.grid[static_cast<size_t>(py * n + px)];
                        sheet.at(x + side + gap + px * cell + dx, y + py * cell + dy) = edge ? Rgba{200, 200, 200, 255}
                                                                                        : on ? Rgba{30, 30, 30, 255}
                                                                                             : Rgba{255, 255, 255, 255};
                    }
        // A picture with a problem is still painted and listed; it does not make the function
        // fail.
        const std::string why = drawnProblem(p, n);
        // The families beside the sweeps: a list takes at most two pictures of a family.
        std::string families;
        for (const auto& f : familiesOf(p.name)) families += (families.empty() ? "" : ",") + f;
        if (why.empty())
            std::printf("%zu %s: %d sweeps [%s]\n", k + 1, p.name.c_str(), measure(p.grid, n).sweeps, families.c_str());
        else
            std::printf("%zu %s: %s\n", k + 1, p.name.c_str(), why.c_str());
    }
    std::string error;
    if (!writePng(output, sheet, error)) {
        std::cerr << "puzzlepack: " << output << ": " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace pack
