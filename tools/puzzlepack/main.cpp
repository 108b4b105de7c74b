// main.cpp: command line of puzzlepack, the puzzle-pack builder and checker.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Builder.h"
#include "Checker.h"
#include "Drawn.h"
#include "Sheet.h"
#include "Tracks.h"

namespace {

// Keep this in step with main: the argument counts are tested there, and the defaults in brackets
// repeat its starting values, such as 40 for the count of --sheet and 60 for --review.
constexpr const char* kUsage =
    "usage:\n"
    "  puzzlepack --check ASSETS\n"
    "      verify the lists and pictures of a pack; exit 1 naming each problem\n"
    "  puzzlepack --build SOURCES CURATION ASSETS\n"
    "      build the pack from rasterised artwork (see tools/puzzlepack/make-pack)\n"
    "  puzzlepack --metrics ASSETS\n"
    "      figures of each track (runs per line, sweeps of line logic) as a Markdown table\n"
    "  puzzlepack --sheet ASSETS SIZE OUT.png [COUNT [SEED]]\n"
    "      contact sheet of COUNT (40) random SIZE (10 or 15) puzzles, twin beside solution\n"
    "  puzzlepack --sheet-range ASSETS SIZE OUT.png FIRST COUNT\n"
    "      the same for puzzles FIRST to FIRST + COUNT - 1, to review a whole list\n"
    "  puzzlepack --sheet-pick ASSETS SIZE OUT.png I,J,...\n"
    "      the same for the listed puzzles, to review what a rebuild brought in\n"
    "  puzzlepack --sheet-track ASSETS TRACK OUT.png [FIRST COUNT]\n"
    "      the same for a track (Easy, Normal, Hard, Daily) in play order, from its FIRST puzzle (0)\n"
    "  puzzlepack --blind ASSETS TRACK DIR\n"
    "      numbered sheets of a track's coloured twins without names, the key in a separate file\n"
    "  puzzlepack --review ASSETS SIZE DIR [COUNT [SEED]]\n"
    "      blind review: COUNT (60) reached SIZE puzzles, coloured and black-and-white sheets without\n"
    "      names, the keys and empty guess sheets beside them\n"
    "  puzzlepack --drawn-sheet FILE OUT.png\n"
    "      the drawn 10-by-10 pictures of FILE large, coloured and black-and-white, with sweeps\n"
    "  puzzlepack --blind-files LIST DIR PREFIX\n"
    "      the same for the twin pictures named in LIST, one file a line (e.g. a build's pool)\n";

// Accepts text only when all of it is a decimal number from low to high, both included. out is
// written even when the result is false, so callers must stop on false and not use it.
bool parseNumber(const std::string& text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the first character it cannot use, so "12x" fails on the x. Empty text
    // would leave end on the terminator and pass as 0, hence its own test. A number too large for
    // long is clamped to the limit of long, which lies outside the ranges used here.
    return !text.empty() && *end == '\0' && out >= low && out <= high;
}

}  // namespace

// Each command is matched by its option and its exact number of arguments, and returns from its
// own block. The exit code is 0 for success, 1 when the work itself failed or found problems, and
// 2 for a wrong command line.
int main(int argc, char** argv) {
    // The program's name is dropped, so args[0] is the option and args.size() counts it too:
    // "--check ASSETS" is 2.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("puzzlepack %s\n", NONOGRAM_VERSION);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--check") {
        const auto problems = pack::checkPack(args[1]);
        // Problems go to standard error, one a line, so standard output carries only the line of
        // success.
        for (const auto& p : problems) std::cerr << p << "\n";
        if (!problems.empty()) {
            std::cerr << "puzzlepack: " << problems.size() << " problem(s) in " << args[1] << "\n";
            return 1;
        }
        std::printf("puzzlepack: %s is a good pack\n", args[1].c_str());
        return 0;
    }
    if (args.size() == 2 && args[0] == "--metrics") return pack::printTrackMetrics(args[1]) ? 0 : 1;
    if (args.size() == 4 && args[0] == "--build") {
        // The three paths are passed on in the order the usage text gives them: sources, curation,
        // assets.
        return pack::buildPack({args[1], args[2], args[3]}) ? 0 : 1;
    }
    if (args.size() >= 4 && args.size() <= 6 && args[0] == "--sheet") {
        pack::SheetOptions options;
        // The starting values of count and seed stand when the optional arguments are left out.
        long size = 0, count = 40, seed = 1;
        // The range alone would let 11 to 14 through, so the two sizes are also tested by value.
        // The size() tests come first in each pair and keep args[4] and args[5] from being read
        // when they are absent.
        if (!parseNumber(args[2], 10, 15, size) || (size != 10 && size != 15) ||
            (args.size() > 4 && !parseNumber(args[4], 1, 1000, count)) ||
            (args.size() > 5 && !parseNumber(args[5], 0, 1L << 30, seed))) {
            std::cerr << kUsage;
            return 2;
        }
        options.assets = args[1];
        options.size = static_cast<int>(size);
        options.output = args[3];
        options.count = static_cast<int>(count);
        // The seed was held between 0 and 2 to the power 30, so the cast to unsigned keeps its
        // value.
        options.seed = static_cast<unsigned>(seed);
        return pack::makeSheet(options) ? 0 : 1;
    }
    // FIRST and COUNT are both required here. FIRST may be 0, COUNT must be at least 1.
    if (args.size() == 6 && args[0] == "--sheet-range") {
        pack::SheetOptions options;
        long size = 0, first = 0, count = 0;
        if (!parseNumber(args[2], 10, 15, size) || (size != 10 && size != 15) ||
            !parseNumber(args[4], 0, 1000, first) || !parseNumber(args[5], 1, 1000, count)) {
            std::cerr << kUsage;
            return 2;
        }
        options.assets = args[1];
        options.size = static_cast<int>(size);
        options.output = args[3];
        options.first = static_cast<int>(first);
        options.count = static_cast<int>(count);
        return pack::makeSheet(options) ? 0 : 1;
    }
    // Five arguments match nothing and end at the usage text: FIRST and COUNT are given together
    // or not at all.
    if ((args.size() == 4 || args.size() == 6) && args[0] == "--sheet-track") {
        pack::SheetOptions options;
        // Without the two numbers the sheet starts at the track's first puzzle and asks for 1000,
        // the largest count the command line accepts.
        long first = 0, count = 1000;
        if (args.size() == 6 && (!parseNumber(args[4], 0, 1000, first) || !parseNumber(args[5], 1, 1000, count))) {
            std::cerr << kUsage;
            return 2;
        }
        options.assets = args[1];
        // A track name takes the place of a size here, so options.size keeps its default. The name
        // is passed on unchecked.
        options.track = args[2];
        options.output = args[3];
        options.first = static_cast<int>(first);
        options.count = static_cast<int>(count);
        return pack::makeSheet(options) ? 0 : 1;
    }
    if (args.size() >= 4 && args.size() <= 6 && args[0] == "--review") {
        long size = 0, count = 60, seed = 1;
        // The same tests as for --sheet, but args[3] is a directory and the default count is 60.
        if (!parseNumber(args[2], 10, 15, size) || (size != 10 && size != 15) ||
            (args.size() > 4 && !parseNumber(args[4], 1, 1000, count)) ||
            (args.size() > 5 && !parseNumber(args[5], 0, 1L << 30, seed))) {
            std::cerr << kUsage;
            return 2;
        }
        return pack::makeReview(args[1], static_cast<int>(size), args[3], static_cast<int>(count),
                                static_cast<unsigned>(seed))
                   ? 0
                   : 1;
    }
    if (args.size() == 3 && args[0] == "--drawn-sheet") return pack::makeDrawnSheet(args[1], args[2]) ? 0 : 1;
    if (args.size() == 4 && args[0] == "--blind-files")
        return pack::makeBlindSheetsOf(args[1], args[2], args[3]) ? 0 : 1;
    if (args.size() == 4 && args[0] == "--blind") return pack::makeBlindSheets(args[1], args[2], args[3]) ? 0 : 1;
    if (args.size() == 5 && args[0] == "--sheet-pick") {
        pack::SheetOptions options;
        long size = 0;
        if (!parseNumber(args[2], 10, 15, size) || (size != 10 && size != 15)) {
            std::cerr << kUsage;
            return 2;
        }
        std::stringstream items(args[4]);
        std::string item;
        // "3,7,12" gives three items. "3,,7" gives an empty one, which parseNumber refuses, while
        // a comma at the very end adds no item. An empty argument runs the loop zero times and
        // leaves chosen empty.
        while (std::getline(items, item, ',')) {
            long index = 0;
            // One bad item ends the whole command before any sheet is made.
            if (!parseNumber(item, 0, 1000, index)) {
                std::cerr << kUsage;
                return 2;
            }
            // Indices are kept in the order typed, and a repeated one is kept twice.
            options.chosen.push_back(static_cast<int>(index));
        }
        options.assets = args[1];
        options.size = static_cast<int>(size);
        options.output = args[3];
        return pack::makeSheet(options) ? 0 : 1;
    }
    // Reached with no arguments, an unknown option, or a known one with the wrong number of
    // arguments.
    std::cerr << kUsage;
    return 2;
}
