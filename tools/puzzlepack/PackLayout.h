// PackLayout.h: where the pack's lists and pictures live and how a list line names a puzzle.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pack {

// One board size of the catalogue: the list file, its picture folder and the fixed line offset
// of the coloured twins.
struct ListSpec {
    int size;
    const char* list;    // "level10"
    const char* folder;  // "levels/10X10"
    int twinOffset;      // 435: line w + 435 is the twin of line w
};

inline constexpr ListSpec kList10{10, "level10", "levels/10X10", 435};
inline constexpr ListSpec kList15{15, "level15", "levels/15X15", 447};

// The 5-by-5 pictures are board assets: picture w of the list is "levels/5X5/<w>_<name>#b.png"
// (solution) and "#c.png" (coloured twin); the tutorial's tree is "levels/5X5/tree#b.png" and
// "tree#c.png".
inline constexpr const char* kList5 = "level5";
inline constexpr const char* kFolder5 = "levels/5X5";
inline constexpr int kBaseCount = 9;

inline constexpr const char* kSolutionSuffix = "#b.png";
inline constexpr const char* kTwinSuffix = "#c.png";

// The slots each track plays (list indexes): Easy the even 10-by-10 puzzles 0 to 360, Normal the
// odd ones 21 to 359, Hard the even 15-by-15 puzzles 0 to 160 and Daily the 15-by-15 puzzle of the
// day of the year, 1 to 366. The other slots are in the lists but no track reaches them.
struct Track {
    const char* name;
    int size;
    int first, last, step;
    std::vector<int> slots() const {
        std::vector<int> out;
        for (int s = first; s <= last; s += step) out.push_back(s);
        return out;
    }
};
inline constexpr Track kEasy{"Easy", 10, 0, 360, 2};
inline constexpr Track kNormal{"Normal", 10, 21, 359, 2};
inline constexpr Track kHard{"Hard", 15, 0, 160, 2};
inline constexpr Track kDaily{"Daily", 15, 1, 366, 1};

// A display name shows in small type under a picture: short, letters (accented Latin ones too),
// digits, single spaces, "-", "." and "'"; never a "/", "#" or "_" that would change the path or
// the name the catalogue reads from a line.
inline constexpr size_t kMaxNameLength = 22;
bool isGoodName(const std::string& name);

// The file name a pack line holds: "<index>_<name>#b.png" or "#c.png".
std::string lineFor(int index, const std::string& name, bool twin);

// The display name the catalogue derives from a line (text between the first "_" and the first
// "#"; without "#", from after the "_" up to the last five characters).
std::optional<std::string> displayName(const std::string& line);

// The resource path of a line: the line without its last "." and what follows.
std::string resourceStem(const std::string& line);

// Splits at line feeds only, as the catalogue does; a final empty piece after the last line
// feed is dropped.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace pack
