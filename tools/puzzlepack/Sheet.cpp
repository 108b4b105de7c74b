// Sheet.cpp: contact sheet drawing with a tiny built-in digit font, so it needs no other tool.
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "Image.h"
#include "PackLayout.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// 3-by-5 digits, one row of three bits per entry, top row first.
constexpr int kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Each digit takes three columns plus one blank, so digit k starts k * 4 * scale pixels right of
// x: at scale 2 the digits are 6 by 10 pixels and start 8 apart. The value must not be negative,
// since a minus sign has no row in kDigits. Callers pass list indexes or numbers counted from 1.
void drawNumber(Image& sheet, int x, int y, int value, int scale) {
    const std::string text = std::to_string(value);
    for (size_t k = 0; k < text.size(); ++k) {
        const int d = text[k] - '0';
        // The mask 4 >> col reads a row's bits from left to right. The second row of the digit 1
        // holds 6, binary 110, so its left and middle columns get ink.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[d][row] & (4 >> col))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            sheet.at(x + (static_cast<int>(k) * 4 + col) * scale + dx, y + row * scale + dy) = {
                                40, 40, 40, 255};
    }
}

// Paints each picture pixel as a square one pixel smaller than the cell, 11 by 11 at cell 12. The
// last row and column of a cell keep what the sheet held before, which gives the grid lines, so
// any ground must be painted before this call.
void blit(Image& sheet, const Image& picture, int x, int y, int cell) {
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
            for (int dy = 0; dy < cell - 1; ++dy)
                for (int dx = 0; dx < cell - 1; ++dx)
                    sheet.at(x + px * cell + dx, y + py * cell + dy) = picture.at(px, py);
}

// Matches the exact spelling, capitals included. The pointer refers to a constant of PackLayout.h,
// which lasts for the whole run, so nobody frees it; an unknown or empty name gives nullptr.
const Track* trackNamed(const std::string& name) {
    for (const Track* t : {&kEasy, &kNormal, &kHard, &kDaily})
        if (name == t->name) return t;
    return nullptr;
}

// On success, lines[w] and lines[w + twinOffset] both exist for each w from 0 to twinOffset - 1,
// and callers index without further tests. For the 10-by-10 list that takes 870 lines: puzzle 434
// has its twin at 869.
bool readLines(const std::string& assets, const ListSpec& spec, std::vector<std::string>& lines) {
    std::ifstream in(fs::path(assets) / spec.list, std::ios::binary);
    if (!in) {
        std::cerr << "puzzlepack: cannot read " << (fs::path(assets) / spec.list).string() << "\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    lines = splitLines(text.str());
    if (lines.size() < static_cast<size_t>(spec.twinOffset) * 2) {
        std::cerr << "puzzlepack: " << spec.list << " is too short; run --check\n";
        return false;
    }
    return true;
}

}  // namespace

// Sheets of numbered twins, sixty to a sheet, the key lines kept apart.
bool writeBlindSheets(const std::vector<Image>& twins, const std::vector<std::string>& keys, const std::string& dir,
                      const std::string& prefix) {
    // With an error_code, create_directories does not throw, and a directory that already exists
    // is no error.
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::ofstream key(fs::path(dir) / (prefix + "-key.tsv"));
    // The first picture sets the tile size for the whole run. The 10 merely avoids front() on an
    // empty list; the loop below is then skipped, leaving a key file without rows and a result of
    // true.
    const int n = twins.empty() ? 10 : twins.front().width;
    const int cell = 8, picture = cell * n, gap = 8, label = 14, perRow = 10, perSheet = 60;
    // At 10 by 10 a tile is 88 by 102 pixels, so a full sheet of six rows of ten measures 888 by
    // 620 with its closing gap.
    const int tileW = picture + gap, tileH = picture + label + gap;
    for (size_t start = 0; start < twins.size(); start += perSheet) {
        const size_t count = std::min(twins.size() - start, static_cast<size_t>(perSheet));
        // Rounds up, so the last sheet is only as tall as it needs to be. The 181 Easy puzzles
        // make three sheets of 60 and a fourth with one tile in one row.
        const int rows = static_cast<int>((count + perRow - 1) / perRow);
        Image sheet(tileW * perRow + gap, tileH * rows + gap, {255, 255, 255, 255});
        for (size_t k = 0; k < count; ++k) {
            // Numbers run on from sheet to sheet: the first tile of the second sheet is 60 + 0 + 1
            // = 61. The key row below uses the same number, which is the link between picture and
            // name.
            const int number = static_cast<int>(start + k) + 1;
            const int x = static_cast<int>(k % perRow) * tileW + gap, y = static_cast<int>(k / perRow) * tileH + gap;
            const Image& twin = twins[start + k];
            // A grey frame shows where the picture ends (a solution's empty cells are white).
            for (int d = -2; d < picture + 1; ++d) {
                // The frame leaves one white pixel on each side: at the left and top that is
                // offset -1, at the right and bottom the strip blit leaves free in the last cell.
                // Both corner offsets, -2 and picture, are in the loop's range, so the corners
                // close.
                sheet.at(x + d, y - 2) = sheet.at(x + d, y + picture) = {190, 190, 190, 255};
                sheet.at(x - 2, y + d) = sheet.at(x + picture, y + d) = {190, 190, 190, 255};
            }
            // A picture of another size would spill over its neighbours, so its frame stays empty.
            // Its number and key row are still written, which keeps later numbers in step.
            if (twin.width == n && twin.height == n) blit(sheet, twin, x, y, cell);
            drawNumber(sheet, x, y + picture + 3, number, 2);
            // The entry keys[start + k] belongs to twins[start + k], so a caller must pass lists
            // of equal length in the same order.
            key << number << '\t' << keys[start + k] << '\n';
        }
        const std::string out =
            (fs::path(dir) / (prefix + "-" + std::to_string(start / perSheet + 1) + ".png")).string();
        std::string error;
        if (!writePng(out, sheet, error)) {
            std::cerr << "puzzlepack: " << out << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

// Loads the whole track before drawing, so one unusable picture stops the run before any sheet or
// key is written. The track's name doubles as the file prefix.
bool makeBlindSheets(const std::string& assets, const std::string& trackName, const std::string& dir) {
    const Track* track = trackNamed(trackName);
    if (!track) {
        std::cerr << "puzzlepack: no track '" << trackName << "' (Easy, Normal, Hard, Daily)\n";
        return false;
    }
    const ListSpec& spec = track->size == 15 ? kList15 : kList10;
    std::vector<std::string> lines;
    if (!readLines(assets, spec, lines)) return false;
    std::vector<Image> twins;
    std::vector<std::string> keys;
    for (int w : track->slots()) {
        Image twin;
        std::string error;
        // The highest slots stay inside the length readLines guarantees: 360 + 435 = 795 of 870
        // lines, and 366 + 447 = 813 of 894. The list line itself is the picture's file name.
        const std::string& twinLine = lines[static_cast<size_t>(w + spec.twinOffset)];
        if (!readPng((fs::path(assets) / spec.folder / twinLine).string(), twin, error) || twin.width != spec.size ||
            twin.height != spec.size) {
            std::cerr << "puzzlepack: " << twinLine << ": unusable picture; run --check\n";
            return false;
        }
        twins.push_back(std::move(twin));
        // The tab splits index from name, so a key row reads number, index, name. A line from
        // which displayName gets nothing shows "?" instead of stopping the run.
        keys.push_back(std::to_string(w) + "\t" + displayName(lines[static_cast<size_t>(w)]).value_or("?"));
    }
    return writeBlindSheets(twins, keys, dir, trackName);
}

// Blank lines are skipped and use up no number. Any square size will do, but the first picture
// fixes it for the rest, because writeBlindSheets lays out its tiles from that one.
bool makeBlindSheetsOf(const std::string& listFile, const std::string& dir, const std::string& prefix) {
    std::ifstream in(listFile);
    if (!in) {
        std::cerr << "puzzlepack: cannot read " << listFile << "\n";
        return false;
    }
    std::vector<Image> twins;
    std::vector<std::string> keys;
    for (std::string file; std::getline(in, file);) {
        if (file.empty()) continue;
        Image twin;
        std::string error;
        if (!readPng(file, twin, error) || twin.width != twin.height ||
            (!twins.empty() && twin.width != twins.front().width)) {
            std::cerr << "puzzlepack: " << file << ": not a twin of the sheet's size\n";
            return false;
        }
        twins.push_back(std::move(twin));
        keys.push_back(file);
    }
    return writeBlindSheets(twins, keys, dir, prefix);
}

// The choice of puzzles goes by precedence: a track, then the chosen list, then a range from
// first, then a random draw. A track also overrides options.size.
bool makeSheet(const SheetOptions& options) {
    const Track* track = options.track.empty() ? nullptr : trackNamed(options.track);
    if (!options.track.empty() && !track) {
        std::cerr << "puzzlepack: no track '" << options.track << "' (Easy, Normal, Hard, Daily)\n";
        return false;
    }
    const ListSpec& spec = (track ? track->size : options.size) == 15 ? kList15 : kList10;
    std::ifstream in(fs::path(options.assets) / spec.list, std::ios::binary);
    if (!in) {
        std::cerr << "puzzlepack: cannot read " << (fs::path(options.assets) / spec.list).string() << "\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto lines = splitLines(text.str());
    if (lines.size() < static_cast<size_t>(spec.twinOffset) * 2) {
        std::cerr << "puzzlepack: " << spec.list << " is too short; run --check\n";
        return false;
    }
    std::vector<int> picks;
    // Here first and count are positions within the track, not list indexes: on Normal, first 2
    // and count 3 pick slots 25, 27 and 29. The unset value -1 becomes 0, the start of the track.
    if (track) {
        const auto slots = track->slots();
        const int first = std::max(0, options.first);
        for (int i = first; i < std::min(static_cast<int>(slots.size()), first + options.count); ++i)
            picks.push_back(slots[static_cast<size_t>(i)]);
    } else if (!options.chosen.empty()) {
        // Keeps the caller's order and repeats, and drops indexes outside the puzzle half of the
        // list, whose twin line would not be at i + twinOffset.
        for (int i : options.chosen)
            if (i >= 0 && i < spec.twinOffset) picks.push_back(i);
    } else if (options.first >= 0) {
        for (int i = options.first; i < std::min(spec.twinOffset, options.first + options.count); ++i)
            picks.push_back(i);
    } else {
        for (int i = 0; i < spec.twinOffset; ++i) picks.push_back(i);
        // The shuffle is written out because the standard fixes the output of mt19937 but not how
        // std::shuffle uses it, so a seed gives the same sheet with any library. Sorting after the
        // cut restores list order without changing which puzzles were drawn.
        std::mt19937 random(options.seed);
        for (size_t i = picks.size() - 1; i > 0; --i) std::swap(picks[i], picks[random() % (i + 1)]);
        picks.resize(static_cast<size_t>(std::clamp(options.count, 1, spec.twinOffset)));
        std::sort(picks.begin(), picks.end());
    }
    // Reached when first lies past the end or no chosen index is in range; the sheet would
    // otherwise have no rows.
    if (picks.empty()) {
        std::cerr << "puzzlepack: no puzzle in that range\n";
        return false;
    }

    // Both sizes give a picture 120 pixels wide: 10 cells of 12 or 15 cells of 8. A tile holds two
    // of them and three gaps, 258 pixels.
    const int cell = 120 / spec.size, picture = cell * spec.size, gap = 6, label = 14;
    const int tileW = picture * 2 + gap * 3, tileH = picture + label + gap * 2, perRow = 5;
    const int rows = (static_cast<int>(picks.size()) + perRow - 1) / perRow;
    Image sheet(tileW * perRow, tileH * rows, {255, 255, 255, 255});
    for (size_t k = 0; k < picks.size(); ++k) {
        const int w = picks[k];
        const int x = static_cast<int>(k % perRow) * tileW + gap, y = static_cast<int>(k / perRow) * tileH + gap;
        Image solution, twin;
        std::string error;
        const fs::path folder = fs::path(options.assets) / spec.folder;
        const std::string& line = lines[static_cast<size_t>(w)];
        const std::string& twinLine = lines[static_cast<size_t>(w + spec.twinOffset)];
        if (!readPng((folder / line).string(), solution, error) ||
            !readPng((folder / twinLine).string(), twin, error) || solution.width != spec.size ||
            twin.width != spec.size || solution.height != spec.size || twin.height != spec.size) {
            std::cerr << "puzzlepack: " << line << ": unusable picture; run --check\n";
            return false;
        }
        // A grey ground shows where the twin's light background ends.
        for (int dy = -1; dy < picture; ++dy)
            for (int dx = -1; dx < picture; ++dx) {
                // The ground starts one pixel up and left of the picture, which draws the outer
                // grid lines on those sides. It must come before blit, whose gaps let it show
                // through.
                sheet.at(x + dx, y + dy) = {200, 200, 200, 255};
                sheet.at(x + picture + gap + dx, y + dy) = {200, 200, 200, 255};
            }
        blit(sheet, twin, x, y, cell);
        blit(sheet, solution, x + picture + gap, y, cell);
        drawNumber(sheet, x, y + picture + 3, w, 2);
        std::printf("%d %s\n", w, displayName(line).value_or("?").c_str());
    }
    std::string error;
    if (!writePng(options.output, sheet, error)) {
        std::cerr << "puzzlepack: " << options.output << ": " << error << "\n";
        return false;
    }
    return true;
}

// Draws one set of puzzles and writes it twice, as twins and as solutions, each form with its own
// order, key and guess file. The size must be one the tracks use, 10 or 15.
bool makeReview(const std::string& assets, int size, const std::string& dir, int count, unsigned seed) {
    const ListSpec& spec = size == 15 ? kList15 : kList10;
    std::vector<std::string> lines;
    if (!readLines(assets, spec, lines)) return false;
    std::vector<int> reached;
    for (const Track* t : {&kEasy, &kNormal, &kHard, &kDaily})
        if (t->size == size)
            for (int w : t->slots()) reached.push_back(w);
    // Hard and Daily share the even slots 2 to 160, which would otherwise be drawn twice as often
    // and could appear twice. Sorting comes first because unique removes only neighbouring
    // repeats.
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    // One generator serves both shuffles in this method, so the seed settles the selection, the
    // colour order and the grid order together. Adding a draw in between would change the later
    // order.
    std::mt19937 random(seed);
    for (size_t i = reached.size() - 1; i > 0; --i) std::swap(reached[i], reached[random() % (i + 1)]);
    reached.resize(std::min(reached.size(), static_cast<size_t>(std::max(1, count))));
    // The grids are shown in another order than the coloured pictures, so naming one form does
    // not give away the other.
    std::vector<int> gridOrder = reached;
    for (size_t i = gridOrder.size() - 1; i > 0; --i) std::swap(gridOrder[i], gridOrder[random() % (i + 1)]);
    const std::string stem = "review" + std::to_string(size);
    for (const bool twinForm : {true, false}) {
        std::vector<Image> pictures;
        std::vector<std::string> keys;
        for (int w : twinForm ? reached : gridOrder) {
            Image picture;
            std::string error;
            const std::string& line = lines[static_cast<size_t>(w + (twinForm ? spec.twinOffset : 0))];
            if (!readPng((fs::path(assets) / spec.folder / line).string(), picture, error) || picture.width != size ||
                picture.height != size) {
                std::cerr << "puzzlepack: " << line << ": unusable picture; run --check\n";
                return false;
            }
            pictures.push_back(std::move(picture));
            // The name comes from the solution's line in both passes, so the index and name match
            // between the two keys although the numbers differ.
            keys.push_back(std::to_string(w) + "\t" + displayName(lines[static_cast<size_t>(w)]).value_or("?"));
        }
        const std::string prefix = stem + (twinForm ? "-colour" : "-grid");
        if (!writeBlindSheets(pictures, keys, dir, prefix)) return false;
        // The reviewer's sheet: a guess for every number, written before the key is opened.
        std::ofstream guesses(fs::path(dir) / (prefix + "-guesses.tsv"));
        guesses << "# number\tguess (write every guess before opening " << prefix << "-key.tsv)\n";
        // Counts from 1 in the order of pictures, as writeBlindSheets does, so row and tile
        // numbers agree.
        for (size_t k = 0; k < pictures.size(); ++k) guesses << k + 1 << "\t\n";
    }
    std::printf("puzzlepack: %zu puzzles of %d by %d in %s/%s-colour-*.png and %s-grid-*.png; keys in *-key.tsv\n",
                reached.size(), size, size, dir.c_str(), stem.c_str(), stem.c_str());
    return true;
}

}  // namespace pack
