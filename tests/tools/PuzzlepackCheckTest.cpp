// PuzzlepackCheckTest.cpp: the shipped pack passes puzzlepack --check, and broken packs do not.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/LineSolver.h"

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CheckRun {
    int exitCode;
    std::string output;
};

// Runs the tool through the shell with both output streams sent to one log, which is read and then
// deleted. The log is named by process id alone, so calls within one process must follow one
// another.
CheckRun runCheck(const fs::path& assets) {
    const fs::path log = fs::temp_directory_path() / ("puzzlepack-check-" + std::to_string(::getpid()) + ".log");
    const std::string command =
        std::string("\"") + PUZZLEPACK_EXE + "\" --check \"" + assets.string() + "\" > \"" + log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(log);
    // The tests expect exactly 0 or 1, so a crash fails them whether it shows up here as -1 or as
    // the shell's code of 128 plus the signal number.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// Binary mode, here and in writeFile, keeps the bytes of a list unchanged when a case edits it. A
// file that cannot be opened reads as empty text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Line `index` of a list, so the cases do not depend on which pictures the pack holds.
std::string lineOf(const fs::path& dir, const char* list, int index) {
    std::stringstream lines(readFile(dir / list));
    std::string line;
    // The index starts at 0 while the tool's reports count from 1: index 0 reads a single line,
    // and a fault in it is expected as "level10:1".
    for (int i = 0; i <= index; ++i) std::getline(lines, line);
    return line;
}

void writeGrey(const fs::path& path, int w, int h, unsigned char value) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h), value);
    ASSERT_TRUE(png_image_write_to_file(&image, path.string().c_str(), 0, pixels.data(), 0, nullptr));
}

// The solution grid of a list line, read as the checker reads it (dark pixels filled).
std::vector<bool> gridOf(const fs::path& picture, int n) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Sized from `n`, not from the picture's header, so `n` must be the picture's real side.
    std::vector<unsigned char> pixels(static_cast<size_t>(n * n));
    if (!png_image_begin_read_from_file(&image, picture.string().c_str())) return {};
    // Set only after the header is read, because beginning the read fills in the file's own
    // format. This value asks libpng to convert to one grey byte per pixel.
    image.format = PNG_FORMAT_GRAY;
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    std::vector<bool> grid(pixels.size());
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = pixels[i] < 128;
    return grid;
}

void writeGrid(const fs::path& picture, const std::vector<bool>& grid, int n) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = static_cast<png_uint_32>(n);
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(grid.size());
    // 0 and 255 lie on either side of the 128 at which gridOf splits, so a written grid reads back
    // unchanged.
    for (size_t i = 0; i < grid.size(); ++i) pixels[i] = grid[i] ? 0 : 255;
    ASSERT_TRUE(png_image_write_to_file(&image, picture.string().c_str(), 0, pixels.data(), 0, nullptr));
}

// Puzzle `from` of the 10-by-10 list turned a quarter turn and mirrored, written over puzzle
// `to`, with `changed` cells of its first row flipped.
void copyTurned(const fs::path& d, int from, int to, int changed) {
    const int n = 10;
    const auto grid = gridOf(d / "levels/10X10" / lineOf(d, "level10", from), n);
    // gridOf returns an empty grid when the picture cannot be read, and the loops below index 100
    // cells.
    ASSERT_EQ(grid.size(), 100u);
    std::vector<bool> turned(grid.size());
    // Swapping row and column gives the turn and the mirroring in one step: the cell at row 2,
    // column 7 moves from index 27 to index 72.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) turned[static_cast<size_t>(c * n + r)] = grid[static_cast<size_t>(r * n + c)];
    // Flipping after the turn makes `changed` the exact number of cells that differ from the
    // turned source: 0 leaves a true copy, 3 a near-copy.
    for (int c = 0; c < changed; ++c) turned[static_cast<size_t>(c)] = !turned[static_cast<size_t>(c)];
    writeGrid(d / "levels/10X10" / lineOf(d, "level10", to), turned, n);
}

// Puzzle `from` of the 10-by-10 list moved one cell to the right (its last column drops off),
// written over puzzle `to`.
void copyShifted(const fs::path& d, int from, int to) {
    const int n = 10;
    const auto grid = gridOf(d / "levels/10X10" / lineOf(d, "level10", from), n);
    ASSERT_EQ(grid.size(), 100u);
    std::vector<bool> shifted(grid.size());
    for (int r = 0; r < n; ++r)
        for (int c = 1; c < n; ++c) shifted[static_cast<size_t>(r * n + c)] = grid[static_cast<size_t>(r * n + c - 1)];
    writeGrid(d / "levels/10X10" / lineOf(d, "level10", to), shifted, n);
}

std::vector<std::string> linesOf(const fs::path& list) {
    std::stringstream in(readFile(list));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLines(const fs::path& list, const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    writeFile(list, text);
}

// Gives puzzle w of the 10-by-10 list another display name: both its lines and both pictures.
void rename10(const fs::path& d, int w, const std::string& name) {
    auto lines = linesOf(d / "level10");
    for (int line : {w, w + 435}) {
        std::string& text = lines[static_cast<size_t>(line)];
        const std::string renamed = text.substr(0, text.find('_') + 1) + name + text.substr(text.find('#'));
        fs::rename(d / "levels/10X10" / text, d / "levels/10X10" / renamed);
        text = renamed;
    }
    writeLines(d / "level10", lines);
}

// The sweeps of line logic each 15-by-15 puzzle takes, by list index.
std::vector<int> sweeps15(const fs::path& d) {
    std::vector<int> out;
    for (int w = 0; w < 447; ++w) {
        const auto grid = gridOf(d / "levels/15X15" / lineOf(d, "level15", w), 15);
        const auto result =
            LineSolver::solve(LineSolver::rowClues(grid, 15, 15), LineSolver::columnClues(grid, 15, 15));
        out.push_back(result.passes - 1);  // the last pass only confirms
    }
    return out;
}

// Reorders the 15-by-15 puzzles of days 161 to 366 (no Hard slot, not among the first ten days):
// `order` receives the days' puzzles with their sweeps and returns them in their new order.
void reorderLateDays(const fs::path& d, const std::function<void(std::vector<std::pair<int, std::string>>&)>& order) {
    auto lines = linesOf(d / "level15");
    const auto sweeps = sweeps15(d);
    std::vector<std::pair<int, std::string>> solutions;
    std::vector<std::string> twins;
    for (int day = 161; day <= 366; ++day) {
        solutions.push_back({sweeps[static_cast<size_t>(day)], lines[static_cast<size_t>(day)]});
        twins.push_back(lines[static_cast<size_t>(day + 447)]);
    }
    // Twins follow their solutions: sort both by the same permutation.
    std::vector<std::pair<std::pair<int, std::string>, std::string>> both;
    for (size_t i = 0; i < twins.size(); ++i) both.push_back({solutions[i], twins[i]});
    std::vector<std::pair<int, std::string>> keyed;
    for (const auto& b : both) keyed.push_back(b.first);
    order(keyed);
    for (size_t i = 0; i < keyed.size(); ++i) {
        lines[static_cast<size_t>(161 + i)] = keyed[i].second;
        for (const auto& b : both)
            if (b.first.second == keyed[i].second) lines[static_cast<size_t>(161 + i + 447)] = b.second;
    }
    writeLines(d / "level15", lines);
}

// A copy of the real pack's lists and pictures that a case may damage.
class BrokenPack : public ::testing::Test {
protected:
    // The tests also call this before each of their cases, so it first deletes the copy damaged by
    // the previous one. The shipped assets are only read.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("puzzlepack-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* item : {"level5", "level10", "level15", "levels"})
            fs::copy(fs::path(NONOGRAM_ASSETS_DIR) / item, dir_ / item, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST(PuzzlepackCheck, ShippedPackIsGood) {
    const CheckRun run = runCheck(NONOGRAM_ASSETS_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(BrokenPack, EachFaultIsReportedWithItsPlace) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* mentions;  // part of the report that names the place
    };
    const std::vector<Case> cases = {
        {"grey solution pixel",
         [](const fs::path& d) { writeGrey(d / "levels/10X10" / lineOf(d, "level10", 0), 10, 10, 128); }, "level10:1"},
        {"twin of the wrong size",
         [](const fs::path& d) { writeGrey(d / "levels/15X15" / lineOf(d, "level15", 447), 10, 10, 0); },
         "level15:448"},
        {"picture that is not a PNG",
         [](const fs::path& d) { writeFile(d / "levels/10X10" / lineOf(d, "level10", 1), "not a picture"); },
         "level10:2"},
        {"missing twin line",
         [](const fs::path& d) {
             std::string text = readFile(d / "level10");
             text.erase(text.rfind('\n'));
             writeFile(d / "level10", text);
         },
         "level10: 869 lines"},
        {"ambiguous picture",
         [](const fs::path& d) {
             // A checkerboard 10 by 10: every line reads 1 1 1 1 1, satisfied by two grids.
             png_image image{};
             image.version = PNG_IMAGE_VERSION;
             image.width = image.height = 10;
             image.format = PNG_FORMAT_GRAY;
             std::vector<unsigned char> pixels(100);
             for (int i = 0; i < 100; ++i) pixels[static_cast<size_t>(i)] = ((i / 10 + i % 10) % 2) ? 255 : 0;
             png_image_write_to_file(&image, (d / "levels/10X10" / lineOf(d, "level10", 2)).string().c_str(), 0,
                                     pixels.data(), 0, nullptr);
         },
         "level10:3"},
        {"name with a slash",
         [](const fs::path& d) {
             std::string text = readFile(d / "level5");
             text.replace(0, 5, "he/rt");
             writeFile(d / "level5", text);
         },
         "level5:1"},
        {"tree unlike the tutorial board", [](const fs::path& d) { writeGrey(d / "levels/5X5/tree#b.png", 5, 5, 0); },
         "tree"},
        {"list missing", [](const fs::path& d) { fs::remove(d / "level15"); }, "level15: missing list"},
        {"copy turned and mirrored", [](const fs::path& d) { copyTurned(d, 0, 5, 0); },
         "level10:6: same grid as line 1 (up to rotation and mirroring)"},
        {"near-copy turned and mirrored", [](const fs::path& d) { copyTurned(d, 0, 5, 3); },
         "level10:6: near-copy of line 1: 3 cells"},
        {"five cells apart", [](const fs::path& d) { copyTurned(d, 0, 5, 5); }, "level10:6: near-copy of line 1: "},
        {"copy moved by one cell", [](const fs::path& d) { copyShifted(d, 0, 5); }, "level10:6: "},
        {"copy moved by one cell listed first",
         [](const fs::path& d) {
             // Line 6 with a full last column, and line 1 the same moved right: the moved copy lost
             // that column, so only from its own side is it the same grid.
             auto grid = gridOf(d / "levels/10X10" / lineOf(d, "level10", 0), 10);
             for (int r = 0; r < 10; ++r) grid[static_cast<size_t>(r * 10 + 9)] = true;
             writeGrid(d / "levels/10X10" / lineOf(d, "level10", 5), grid, 10);
             copyShifted(d, 5, 0);
         },
         "level10:6: same grid as line 1"},
        {"one subject under two names",
         [](const fs::path& d) {
             rename10(d, 0, "ewe");
             rename10(d, 2, "lamb");
         },
         "level10:3: 'lamb' is the same subject as 'ewe' on line 1"},
        {"a third of a family by a later word",
         [](const fs::path& d) {
             rename10(d, 0, "paper kite");
             rename10(d, 1, "kite with tail");
             rename10(d, 2, "red kite");
         },
         "level10:3: a third 'kite' in the list (lines 1 and 2)"},
        {"the artwork's label for a name", [](const fs::path& d) { rename10(d, 1, "locked"); },
         "level10:2: 'locked' is the artwork's label, a player says 'padlock'"},
        {"a white subject", [](const fs::path& d) { rename10(d, 1, "white flower"); },
         "level10:2: 'white flower' shows a white subject"},
        {"a tutorial picture among the first ten", [](const fs::path& d) { rename10(d, 2, "anchor"); },
         "level10:3: Easy puzzle 2 'anchor' repeats a tutorial picture"},
        {"a daily year of hard months and easy ones",
         [](const fs::path& d) {
             reorderLateDays(d, [](auto& days) { std::stable_sort(days.begin(), days.end(), std::greater<>()); });
         },
         "Daily: in a leap year December averages"},
        {"a daily year that jumps from day to day",
         [](const fs::path& d) {
             reorderLateDays(d, [](auto& days) {
                 std::stable_sort(days.begin(), days.end());
                 std::vector<std::pair<int, std::string>> zigzag;
                 for (size_t lo = 0, hi = days.size(); lo < hi;) {
                     zigzag.push_back(days[lo++]);
                     if (lo < hi) zigzag.push_back(days[--hi]);
                 }
                 days = zigzag;
             });
         },
         "consecutive days differ by"},
    };
    for (const auto& c : cases) {
        SetUp();
        c.damage(dir_);
        const CheckRun run = runCheck(dir_);
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.what << "\n" << run.output;
    }
}

// Swaps puzzles a and b of a list: both solution lines and both twin lines.
void swapSlots(const fs::path& list, int offset, int a, int b) {
    std::stringstream in(readFile(list));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::swap(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)]);
    // A twin sits `offset` lines after its solution and has to move with it: in level10, swapping
    // slot 21 also moves line index 456. Otherwise the pictures would no longer match and the
    // fault would not be the floor alone.
    std::swap(lines[static_cast<size_t>(a + offset)], lines[static_cast<size_t>(b + offset)]);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    writeFile(list, text);
}

// A gentle puzzle moved into a slot of a harder track breaks that track's floor. The gentle one
// is found by solving, so the case does not depend on which pictures sit where.
TEST_F(BrokenPack, SwappingSlotsAcrossTracksBreaksAFloor) {
    struct Case {
        const char* list;
        int n, offset;
        int target;     // first slot of the harder track
        int maxSweeps;  // the floor demands more than this
        const char* track;
    };
    const std::vector<Case> cases = {
        {"level10", 10, 435, 21, 2, "Normal"}, {"level15", 15, 447, 0, 3, "Hard"}, {"level10", 10, 435, 40, 1, "Easy"}};
    for (const auto& c : cases) {
        SetUp();
        const std::string folder = c.n == 10 ? "levels/10X10" : "levels/15X15";
        int gentle = -1;
        for (int slot = c.offset - 1; slot > 0 && gentle < 0; --slot) {
            std::string line = lineOf(dir_, c.list, slot);
            const auto grid = gridOf(dir_ / folder / line, c.n);
            ASSERT_FALSE(grid.empty()) << line;
            const auto result =
                LineSolver::solve(LineSolver::rowClues(grid, c.n, c.n), LineSolver::columnClues(grid, c.n, c.n));
            // The last sweep only confirms that nothing changes.
            if (result.outcome == LineSolver::Outcome::Solved && result.passes - 1 <= c.maxSweeps) gentle = slot;
        }
        ASSERT_GE(gentle, 0) << c.list << " has no puzzle gentle enough to break the floor";
        ASSERT_TRUE(runCheck(dir_).exitCode == 0) << "the copy is good before the swap";
        swapSlots(dir_ / c.list, c.offset, c.target, gentle);
        const CheckRun run = runCheck(dir_);
        EXPECT_EQ(run.exitCode, 1) << c.list << "\n" << run.output;
        const std::string place = std::string(c.list) + ":" + std::to_string(c.target + 1) + ": " + c.track;
        EXPECT_NE(run.output.find(place), std::string::npos) << place << "\n" << run.output;
    }
}

TEST(PuzzlepackCheck, MissingFolderIsAnErrorNotACrash) {
    const CheckRun run = runCheck("/nonexistent/assets");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("not a folder"), std::string::npos);
}

}  // namespace

namespace {

CheckRun runTool(const std::string& arguments) {
    const fs::path log = fs::temp_directory_path() / ("puzzlepack-run-" + std::to_string(::getpid()) + ".log");
    const std::string command =
        std::string("\"") + PUZZLEPACK_EXE + "\" " + arguments + " > \"" + log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(log);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// The drawn pictures are judged as puzzles: a checkerboard needs a guess, a solid square is a
// blob, a row of the wrong length or an unknown colour is a mistake in the file.
TEST(PuzzlepackDrawn, SheetSaysWhichPicturesCannotBePuzzles) {
    const fs::path dir = fs::temp_directory_path() / ("puzzlepack-drawn-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string checker, solid, good;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) checker += (r + c) % 2 ? 'K' : '.';
        solid += "KKKKKKKKKK";
        checker += '\n';
        solid += '\n';
    }
    // A picture line logic solves: a frame with a cross-bar and a notch.
    good =
        "KKKKKKKKKK\nK........K\nK..KKKK..K\nK........K\nKKKKKKKKKK\n"
        "K....K...K\nK...KK...K\nK....K...K\nK........K\nKKKKKKKKKK\n";
    writeFile(dir / "drawn.txt", "palette K 40 40 40\npicture frame\n" + good + "picture checkerboard\n" + checker +
                                     "picture slab\n" + solid);
    const CheckRun run =
        runTool("--drawn-sheet \"" + (dir / "drawn.txt").string() + "\" \"" + (dir / "s.png").string() + "\"");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("1 frame: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("sweeps"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2 checkerboard: line logic does not solve it"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("3 slab: a blob"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "s.png"));

    for (const auto& [text, why] : std::vector<std::pair<std::string, std::string>>{
             {"palette K 40 40 40\npicture short\nKKKK\n", "drawn.txt:3: expected"},
             {"palette K 40 40 40\npicture odd\n" + good.substr(0, 11) + "ZZZZZZZZZZ\n",
              "drawn.txt:4: no palette colour 'Z'"}}) {
        writeFile(dir / "drawn.txt", text);
        const CheckRun bad =
            runTool("--drawn-sheet \"" + (dir / "drawn.txt").string() + "\" \"" + (dir / "s.png").string() + "\"");
        EXPECT_EQ(bad.exitCode, 1) << bad.output;
        EXPECT_NE(bad.output.find(why), std::string::npos) << bad.output;
    }
    fs::remove_all(dir);
}

// A blind review shows only puzzles a track reaches, the same puzzles in both forms, and keeps
// the names in the key files alone.
TEST(PuzzlepackReview, SamplesReachedPuzzlesWithTheKeysApart) {
    const fs::path dir = fs::temp_directory_path() / ("puzzlepack-review-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const CheckRun run =
        runTool("--review \"" + std::string(NONOGRAM_ASSETS_DIR) + "\" 10 \"" + dir.string() + "\" 60 99");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto keyOf = [&](const char* form) {
        std::vector<int> slots;
        for (const auto& line : linesOf(dir / (std::string("review10-") + form + "-key.tsv"))) {
            std::stringstream fields(line);
            int number = 0, slot = -1;
            fields >> number >> slot;
            slots.push_back(slot);
        }
        return slots;
    };
    auto colour = keyOf("colour"), grid = keyOf("grid");
    ASSERT_EQ(colour.size(), 60u);
    for (int slot : colour) {
        const bool easy = slot % 2 == 0 && slot <= 360, normal = slot % 2 == 1 && slot >= 21 && slot <= 359;
        EXPECT_TRUE(easy || normal) << slot << " is on no track";
    }
    EXPECT_NE(colour, grid) << "the grids come in another order than the coloured pictures";
    std::sort(colour.begin(), colour.end());
    std::sort(grid.begin(), grid.end());
    EXPECT_EQ(colour, grid);
    EXPECT_TRUE(std::adjacent_find(colour.begin(), colour.end()) == colour.end()) << "a puzzle shown twice";
    for (const char* form : {"colour", "grid"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / (std::string("review10-") + form + "-1.png")));
        const auto guesses = linesOf(dir / (std::string("review10-") + form + "-guesses.tsv"));
        ASSERT_EQ(guesses.size(), 61u);  // a heading and one empty guess per number
        EXPECT_EQ(guesses[1], "1\t");
    }
    EXPECT_EQ(run.output.find(lineOf(NONOGRAM_ASSETS_DIR, "level10", 0).substr(4)), std::string::npos)
        << "the tool's own output names no puzzle";
    fs::remove_all(dir);
}

}  // namespace
