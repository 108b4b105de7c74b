// Tracks.cpp: track figures of a pack, read from its lists and solution pictures.
#include "Tracks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Image.h"
#include "Metrics.h"
#include "PackLayout.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// Entry w of both vectors comes from line w of the list, so a track slot can index the result
// directly. Returns false at the first failure with the reason in error; the vectors may then hold
// only the puzzles read so far.
bool loadSolutions(const std::string& assets, const ListSpec& spec, std::vector<std::vector<bool>>& grids,
                   std::vector<std::string>& names, std::string& error) {
    std::ifstream in(fs::path(assets) / spec.list, std::ios::binary);
    if (!in) {
        error = std::string(spec.list) + ": missing list";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto lines = splitLines(text.str());
    // The loop below indexes lines without checking, so a short list is turned away here. Lines
    // from twinOffset on are not read.
    if (lines.size() < static_cast<size_t>(spec.twinOffset)) {
        error = std::string(spec.list) + ": too few lines";
        return false;
    }
    grids.clear();
    names.clear();
    for (int w = 0; w < spec.twinOffset; ++w) {
        const std::string& line = lines[static_cast<size_t>(w)];
        Image image;
        if (!readPng((fs::path(assets) / spec.folder / (resourceStem(line) + ".png")).string(), image, error) ||
            image.width != spec.size || image.height != spec.size) {
            error = std::string(spec.list) + ":" + std::to_string(w + 1) + ": unreadable solution " + error;
            return false;
        }
        std::vector<bool> grid(image.pixels.size());
        // A cell is true when its pixel is dark, judged by the red channel alone: 127 is true, 128
        // is false.
        for (size_t i = 0; i < grid.size(); ++i) grid[i] = image.pixels[i].r < 128;
        grids.push_back(std::move(grid));
        // A line without a display name still adds an empty one, which keeps names in step with
        // grids.
        names.push_back(displayName(line).value_or(""));
    }
    return true;
}

}  // namespace

bool printTrackMetrics(const std::string& assets) {
    std::vector<std::vector<bool>> grids10, grids15;
    std::vector<std::string> names;
    std::string error;
    // Both lists are loaded before anything is printed, so a failure leaves no half table on
    // standard output.
    if (!loadSolutions(assets, kList10, grids10, names, error) ||
        !loadSolutions(assets, kList15, grids15, names, error)) {
        std::fprintf(stderr, "puzzlepack: %s\n", error.c_str());
        return false;
    }
    std::printf(
        "| track | puzzles | runs per line | lines with 0 or 1 run | solved in at most 2 sweeps | mean / max sweeps "
        "|\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Track& track : {kEasy, kNormal, kHard, kDaily}) {
        const auto& grids = track.size == 10 ? grids10 : grids15;
        long runs = 0, lines = 0, sparse = 0, quick = 0, sweeps = 0;
        int most = 0, count = 0;
        for (int slot : track.slots()) {
            // Slots are positions in the list of the track's size and must lie below its length,
            // as the index is not checked.
            const Difficulty d = measure(grids[static_cast<size_t>(slot)], track.size);
            runs += d.runs;
            lines += d.lines;
            sparse += d.sparseLines;
            // The comparison adds 1 or 0: a puzzle of 2 sweeps counts, one of 3 does not.
            quick += d.sweeps <= 2;
            sweeps += d.sweeps;
            most = std::max(most, d.sweeps);
            ++count;
        }
        // Runs and sparse lines are divided by the track's total lines, quick puzzles and sweeps
        // by its puzzles. With 50 runs over 20 lines the third column reads 2.50.
        std::printf("| %s | %d | %.2f | %.0f %% | %.0f %% | %.2f / %d |\n", track.name, count,
                    static_cast<double>(runs) / lines, 100.0 * sparse / lines, 100.0 * quick / count,
                    static_cast<double>(sweeps) / count, most);
    }

    // Normal against Easy at the same track position, by the fine difficulty order.
    const auto easy = kEasy.slots(), normal = kNormal.slots();
    int normalHarder = 0;
    const size_t positions = std::min(easy.size(), normal.size());
    // Only a strictly greater key counts, so a tie is not harder. Both tracks are looked up in
    // grids10, which holds only while both are 10 by 10.
    for (size_t i = 0; i < positions; ++i)
        normalHarder += difficultyKey(measure(grids10[static_cast<size_t>(normal[i])], 10)) >
                        difficultyKey(measure(grids10[static_cast<size_t>(easy[i])], 10));
    std::printf("\nNormal is harder than Easy at %d of %zu track positions.\n", normalHarder, positions);

    // Daily as a player meets it, in a leap and in a common year (day d plays puzzle d).
    std::vector<int> sweeps;
    // Sweeps stay in list order, because the position in this vector is what ties a puzzle to its
    // day.
    for (const auto& grid : grids15) sweeps.push_back(measure(grid, 15).sweeps);
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::printf("\n| Daily | mean | mean change | largest change |");
    for (const char* m : kMonths) std::printf(" %s |", m);
    std::printf("\n|---|---|---|---|");
    for (int m = 0; m < 12; ++m) std::printf("---|");
    // Each row opens with its own line break, since the header was left unfinished for the months;
    // the last break comes after the loop.
    for (const bool leap : {true, false}) {
        const DailyYear y = dailyYear(sweeps, leap);
        std::printf("\n| %s | %.2f | %.2f | %d (day %d) |", leap ? "leap year" : "common year", y.yearMean,
                    y.meanChange, y.largestChange, y.largestChangeDay);
        for (int m = 0; m < 12; ++m) std::printf(" %.2f |", y.monthMean[m]);
    }
    std::printf("\n");
    return true;
}

}  // namespace pack
