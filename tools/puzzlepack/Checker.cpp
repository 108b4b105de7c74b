// Checker.cpp: list layout, picture format and line-logic solvability of every shipped puzzle.
#include "Checker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BasePictures.h"
#include "Image.h"
#include "Metrics.h"
#include "PackLayout.h"
#include "Subjects.h"
#include "game/LineSolver.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// Walks a finished assets folder and gathers problems as text instead of stopping at the first
// one. A single Report is passed by reference through the checks, and checkPack hands its messages
// back at the end. For each big list, checkList takes a line through name, twin, files and pixels,
// and stores the solution as a flat row-major grid at the line's own index. An entry that fails on
// the way leaves its grid empty, which the checks over the whole list skip. Those run after the
// loop because they compare entries with one another, and the calendar check needs the grids of
// the 15-by-15 list.
class Report {
public:
    void add(const std::string& where, const std::string& what) { problems_.push_back(where + ": " + what); }
    // Moves the messages out, so it has to be the last call on a report.
    std::vector<std::string> take() { return std::move(problems_); }

private:
    std::vector<std::string> problems_;
};

// Only a failed open returns false. An empty file gives true with empty text, so it is reported
// for its line count and not as missing.
bool readText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Loads a picture and checks its size; reports and returns false when it is unusable.
bool loadPicture(const fs::path& path, int n, const std::string& where, Report& report, Image& image) {
    std::string error;
    if (!fs::is_regular_file(path)) {
        report.add(where, "missing picture " + path.string());
        return false;
    }
    if (!readPng(path.string(), image, error)) {
        report.add(where, path.string() + ": " + error);
        return false;
    }
    // Later code indexes the pixels and cuts the clues with the expected size, not the picture's
    // own, so a picture of another size must not get past this point.
    if (image.width != n || image.height != n) {
        report.add(where, path.string() + " is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                              ", expected " + std::to_string(n) + "x" + std::to_string(n));
        return false;
    }
    return true;
}

// Pure white is empty, pure black filled; anything else would be read as filled by the game
// while looking empty to the eye.
bool solutionGrid(const Image& image, const std::string& where, Report& report, std::vector<bool>& grid) {
    grid.assign(image.pixels.size(), false);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgba& p = image.pixels[i];
        // The comparison covers alpha as well: a fully transparent white pixel matches neither
        // colour and is reported.
        if (p == Rgba{255, 255, 255, 255}) continue;
        if (p == Rgba{0, 0, 0, 255}) {
            grid[i] = true;
            continue;
        }
        // Column first, then row, both from zero: in a picture 10 wide, index 23 is pixel (3, 2).
        report.add(where, "pixel (" + std::to_string(i % static_cast<size_t>(image.width)) + ", " +
                              std::to_string(i / static_cast<size_t>(image.width)) +
                              ") is neither pure black nor pure white");
        // One bad pixel rejects the picture, so it yields one message, not one per pixel. The grid
        // is then only partly filled and callers drop it.
        return false;
    }
    return true;
}

void checkSolvable(const std::vector<bool>& grid, int n, const std::string& where, Report& report) {
    // A blank picture has nothing but empty clues, so asking whether they lead to one solution
    // would tell nothing about it.
    if (std::none_of(grid.begin(), grid.end(), [](bool b) { return b; })) {
        report.add(where, "no filled cell");
        return;
    }
    // The solver receives the clues alone, not the grid, so its outcome shows what can be deduced
    // from the numbers a player sees.
    const auto result = LineSolver::solve(LineSolver::rowClues(grid, n, n), LineSolver::columnClues(grid, n, n));
    if (result.outcome != LineSolver::Outcome::Solved)
        report.add(where, "line logic leaves " + std::to_string(result.unknown) +
                              " cells unknown: needs a guess or has several solutions");
}

// No blob (a picture of lines with at most one run reads as nothing) and no two pictures the same
// or nearly so in any rotation or mirror image.
void checkVariety(const std::vector<std::vector<bool>>& grids, const ListSpec& spec, Report& report) {
    const int n = spec.size;
    for (size_t w = 0; w < grids.size(); ++w) {
        if (grids[w].empty()) continue;
        const std::string where = std::string(spec.list) + ":" + std::to_string(w + 1);
        if (isBlob(measure(grids[w], n))) report.add(where, "a blob: 90 % or more of its lines have at most one run");
        // Looking only at earlier entries compares each pair once and puts the message on the
        // later line.
        for (size_t other = 0; other < w; ++other) {
            if (grids[other].empty()) continue;
            const int apart = closestDistance(grids[w], grids[other], n);
            if (apart == 0)
                report.add(where, "same grid as line " + std::to_string(other + 1) + " (up to rotation and mirroring)");
            else if (apart <= nearCopyCells(n))
                report.add(where, "near-copy of line " + std::to_string(other + 1) + ": " + std::to_string(apart) +
                                      " cells apart in some rotation, mirror image or one-cell shift");
        }
    }
}

// What the names say: a player's word for every picture, no subject twice in a list, at most
// kFamilyCap of a family, and nothing of the tutorial among the first ten puzzles of a track.
void checkNames(const std::vector<std::string>& names, const ListSpec& spec, Report& report) {
    std::map<std::string, size_t> subjects;
    std::map<std::string, std::vector<size_t>> families;
    for (size_t w = 0; w < names.size(); ++w) {
        // checkList leaves the name empty for a line it rejected, and that line already has its
        // own message.
        if (names[w].empty()) continue;
        const std::string where = std::string(spec.list) + ":" + std::to_string(w + 1);
        if (const std::string why = nameProblem(names[w]); !why.empty()) report.add(where, why);
        // emplace keeps the entry that is already there, so a second and a third repeat both point
        // to the first line with that subject.
        const auto [seen, fresh] = subjects.emplace(subjectOf(names[w]), w);
        if (!fresh)
            report.add(where, "'" + names[w] + "' is the same subject as '" + names[seen->second] + "' on line " +
                                  std::to_string(seen->second + 1));
        for (const auto& f : familiesOf(names[w])) {
            auto& members = families[f];
            members.push_back(w);
            // Testing for equality reports a family once, when it first passes the cap; further
            // members add no message. The words "a third" and the two lines quoted suit a cap of
            // two, so they must change along with kFamilyCap.
            if (members.size() == static_cast<size_t>(kFamilyCap) + 1)
                report.add(where, "a third '" + f + "' in the list (lines " + std::to_string(members[0] + 1) + " and " +
                                      std::to_string(members[1] + 1) + "), at most " + std::to_string(kFamilyCap) +
                                      " of a family");
        }
    }
    // Several tracks can share a list. The size picks those that draw on this one, and a track's
    // slots are zero-based indices into it, in playing order.
    for (const Track& track : {kEasy, kNormal, kHard, kDaily}) {
        if (track.size != spec.size) continue;
        const auto slots = track.slots();
        for (size_t i = 0; i < std::min<size_t>(10, slots.size()); ++i) {
            const std::string& name = names[static_cast<size_t>(slots[i])];
            if (!name.empty() && repeatsTutorial(name))
                report.add(std::string(spec.list) + ":" + std::to_string(slots[i] + 1),
                           std::string(track.name) + " puzzle " + std::to_string(i + 1) + " '" + name +
                               "' repeats a tutorial picture among the first ten");
        }
    }
}

// The daily calendar in a leap and in a common year (Metrics.h).
void checkDaily(const std::vector<std::vector<bool>>& grids, Report& report) {
    // Kept by list index because dailyYear looks up day d at index d. An unreadable picture counts
    // as 0 sweeps, which can add calendar problems to the picture's own message.
    std::vector<int> sweeps(grids.size());
    for (size_t w = 0; w < grids.size(); ++w)
        if (!grids[w].empty()) sweeps[w] = measure(grids[w], kList15.size).sweeps;
    // From the end of February on, the same date falls on a different day number in the two years,
    // so a month averages different puzzles and both have to pass.
    for (const bool leap : {true, false})
        for (const auto& problem : dailyProblems(dailyYear(sweeps, leap))) report.add("Daily", problem);
}

// The tracks' difficulty floors: every Normal puzzle, every Hard puzzle and every Easy one.
void checkFloors(const std::vector<std::vector<bool>>& grids, const ListSpec& spec, Report& report) {
    // Applies one floor to the first count puzzles of a track, in playing order. A floor answers
    // with an empty string when it is met.
    auto apply = [&](const Track& track, size_t count, std::string (*floor)(const Difficulty&)) {
        const auto slots = track.slots();
        for (size_t i = 0; i < std::min(count, slots.size()); ++i) {
            const auto& grid = grids[static_cast<size_t>(slots[i])];
            if (grid.empty()) continue;
            if (const std::string why = floor(measure(grid, spec.size)); !why.empty())
                report.add(std::string(spec.list) + ":" + std::to_string(slots[i] + 1),
                           std::string(track.name) + " puzzle " + std::to_string(i + 1) + " " + why);
        }
    };
    // Easy and Normal share the 10-by-10 list. Daily has no floor per puzzle here; its difficulty
    // is judged over the calendar in checkDaily.
    if (spec.size == 10) {
        apply(kEasy, kEasy.slots().size(), easyFloor);
        // The opening puzzles have to meet this floor on top of the general Easy one.
        apply(kEasy, 10, easyOpeningFloor);
        apply(kNormal, kNormal.slots().size(), normalFloor);
    } else {
        apply(kHard, kHard.slots().size(), hardFloor);
    }
}

void checkList(const fs::path& assets, const ListSpec& spec, Report& report, std::vector<std::vector<bool>>& grids) {
    std::string text;
    const std::string list = spec.list;
    // Returning here leaves grids empty, and checkPack relies on that to skip the calendar.
    if (!readText(assets / spec.list, text)) {
        report.add(list, "missing list");
        return;
    }
    const auto lines = splitLines(text);
    const size_t expected = static_cast<size_t>(spec.twinOffset) * 2;
    if (lines.size() != expected) {
        report.add(list, std::to_string(lines.size()) + " lines, expected " + std::to_string(spec.twinOffset) +
                             " solutions followed by as many coloured twins");
        // Surplus lines are reported and then ignored, but with too few the twin lookup below
        // would read past the end.
        if (lines.size() < expected) return;
    }
    std::map<std::string, size_t> names;
    grids.assign(static_cast<size_t>(spec.twinOffset), {});  // empty where unreadable
    std::vector<std::string> displayNames(static_cast<size_t>(spec.twinOffset));
    for (int w = 0; w < spec.twinOffset; ++w) {
        const std::string& line = lines[static_cast<size_t>(w)];
        const std::string& twinLine = lines[static_cast<size_t>(w + spec.twinOffset)];
        const std::string where = list + ":" + std::to_string(w + 1);
        const std::string twinWhere = list + ":" + std::to_string(w + spec.twinOffset + 1);
        const auto name = displayName(line);
        if (!name || !isGoodName(*name)) {
            report.add(where, "'" + line + "' does not give a short plain display name");
            continue;
        }
        // The 6 is the length of both suffixes and must follow them. The size test comes first
        // because size() - 6 would wrap round on a shorter line.
        if (line.size() < 6 || line.compare(line.size() - 6, 6, kSolutionSuffix) != 0) {
            report.add(where, "'" + line + "' does not end in " + kSolutionSuffix);
            continue;
        }
        // Equal length is tested first: it guarantees the twin line has the 6 characters the
        // suffix comparison needs. After that the display name and the part before the first
        // underscore must agree too.
        if (twinLine.size() != line.size() || twinLine.compare(twinLine.size() - 6, 6, kTwinSuffix) != 0 ||
            displayName(twinLine) != name || twinLine.substr(0, twinLine.find('_')) != line.substr(0, line.find('_'))) {
            report.add(twinWhere, "'" + twinLine + "' is not the coloured twin of '" + line + "'");
            continue;
        }
        // A repeated line is dropped before its name and grid are stored, so the subject and
        // near-copy checks do not report it again.
        if (auto seen = names.find(line); seen != names.end()) {
            report.add(where, "same file as line " + std::to_string(seen->second + 1));
            continue;
        }
        names[line] = static_cast<size_t>(w);
        // Stored before the pictures are loaded, so checkNames still judges the name when a
        // picture turns out to be missing.
        displayNames[static_cast<size_t>(w)] = *name;
        // Paths follow the catalogue: the stem of the line plus the extension it carries.
        const fs::path folder = assets / spec.folder;
        Image solution, twin;
        std::vector<bool> grid;
        if (!loadPicture(folder / (resourceStem(line) + ".png"), spec.size, where, report, solution)) continue;
        if (!loadPicture(folder / (resourceStem(twinLine) + ".png"), spec.size, twinWhere, report, twin)) continue;
        if (!solutionGrid(solution, where, report, grid)) continue;
        // The result does not stop the entry: a grid that line logic cannot solve is still kept
        // and goes through the variety and floor checks.
        checkSolvable(grid, spec.size, where, report);
        grids[static_cast<size_t>(w)] = std::move(grid);
    }
    checkVariety(grids, spec, report);
    checkFloors(grids, spec, report);
    checkNames(displayNames, spec, report);
}

void checkBase(const fs::path& assets, Report& report) {
    std::string text;
    if (!readText(assets / kList5, text)) {
        report.add(kList5, "missing list");
        return;
    }
    const auto lines = splitLines(text);
    // A wrong count is only reported, since the loop below runs over the lines that are there.
    if (lines.size() != static_cast<size_t>(kBaseCount))
        report.add(kList5, std::to_string(lines.size()) + " lines, expected " + std::to_string(kBaseCount));
    const fs::path folder = assets / kFolder5;
    for (size_t w = 0; w < lines.size(); ++w) {
        const std::string where = std::string(kList5) + ":" + std::to_string(w + 1);
        if (!isGoodName(lines[w])) {
            report.add(where, "'" + lines[w] + "' is not a short plain display name");
            continue;
        }
        // File names count from zero while messages count from one: the first line, if it read
        // Heart, would have the stem 0_Heart.
        const std::string stem = std::to_string(w) + "_" + lines[w];
        Image solution, twin;
        std::vector<bool> grid;
        if (!loadPicture(folder / (stem + kSolutionSuffix), 5, where, report, solution)) continue;
        if (!loadPicture(folder / (stem + kTwinSuffix), 5, where, report, twin)) continue;
        if (solutionGrid(solution, where, report, grid)) checkSolvable(grid, 5, where, report);
    }

    // The tree must show exactly the tutorial's filled cells, in both pictures.
    const std::string tree = tutorialTree().name;
    const std::string where = (fs::path(kFolder5) / tree).string();
    Image solution, twin;
    std::vector<bool> grid;
    // The cell comparison needs both pictures at full size and a decoded grid, so the first
    // failure ends the check.
    if (!loadPicture(folder / (tree + kSolutionSuffix), 5, where, report, solution) ||
        !loadPicture(folder / (tree + kTwinSuffix), 5, where, report, twin) ||
        !solutionGrid(solution, where, report, grid))
        return;
    const auto& board = tutorialBoard();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const size_t i = static_cast<size_t>(r * 5 + c);
            const bool filled = board[static_cast<size_t>(r)][static_cast<size_t>(c)] == 'F';
            // Any pixel other than the exact background colour, alpha included, counts as a
            // coloured cell.
            const bool coloured = !(twin.pixels[i] == kTwinBackground);
            if (grid[i] != filled || coloured != filled)
                report.add(where, "cell row " + std::to_string(r) + " column " + std::to_string(c) +
                                      " differs from the tutorial board");
        }
}

}  // namespace

std::vector<std::string> checkPack(const std::string& assets) {
    Report report;
    // Stopping here gives one clear message in place of a missing list for each of the three.
    if (!fs::is_directory(assets)) {
        report.add(assets, "not a folder");
        return report.take();
    }
    std::vector<std::vector<bool>> grids10, grids15;
    checkList(assets, kList10, report, grids10);
    checkList(assets, kList15, report, grids15);
    // Empty means the list was missing or too short; the calendar would then be computed from
    // nothing.
    if (!grids15.empty()) checkDaily(grids15, report);
    checkBase(assets, report);
    return report.take();
}

}  // namespace pack
