// Builder.cpp: candidate pictures, their grid variants, acceptance and the difficulty order.
//
// Sections: curation rules; sampling a picture into cells; grid variants; acceptance; ordering;
// writing.
#include "Builder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "BasePictures.h"
#include "Drawn.h"
#include "Image.h"
#include "Metrics.h"
#include "PackLayout.h"
#include "Subjects.h"
#include "game/LineSolver.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// The artwork sets, in the order they are tried: Fluent first (its artwork is the more even in
// weight), the others fill in what an earlier set lacks or what does not make a good grid or a
// recognisable twin in its drawing. A set's position is its tier in the keep order.
constexpr std::array<const char*, 7> kSets{"fluent", "twemoji", "noto", "fxemoji", "emojione", "streamline", "noto-v1"};

// ---- curation rules --------------------------------------------------------------------------

// Lines of the curation file: "exclude-category C", "exclude-word W" (a dash-separated word of
// the source name), "exclude-suffix S", "exclude NAME", "allow NAME" (overrides the three
// category and word rules), "rename NAME DISPLAY NAME", "drop NAME [10|15]" (curated out after
// looking at the pictures, in one size or both; NAME is the source name or the display name
// with dashes, and means the Fluent picture unless written "SET:NAME" with SET one of the later
// sets of kSets), "shorten FROM TO" (text replaced in names), "smiley-word W" (a word that makes a Smileys & Emotion
// picture a yellow smiley face), "opener TRACK NAME" (the next of the first five puzzles of track easy, normal, hard or
// daily, by display name with dashes), "recognised NAME 10|15" (the puzzle's twin was named right in a blind review;
// tracks take recognised pictures first and openers must be recognised), "recognised NAME 10|15 harder" (the same for
// the harder drawing that Normal or Hard plays).
struct Curation {
    std::set<std::string> categories, words, suffixes, names, allowed, smileyWords;
    std::map<std::string, std::string> renames;
    std::map<std::string, std::vector<std::string>> openers;
    std::vector<std::pair<std::string, std::string>> shortenings;
    std::set<std::pair<std::string, int>> drops;  // size 0 = both sizes
    std::set<std::pair<std::string, int>> recognised;

    bool excluded(const std::string& name, const std::string& category) const {
        if (names.count(name)) return true;
        if (allowed.count(name)) return false;
        if (categories.count(category)) return true;
        for (const auto& s : suffixes)
            if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
        std::stringstream words_in(name);
        std::string word;
        while (std::getline(words_in, word, '-'))
            if (words.count(word)) return true;
        return false;
    }
    bool dropped(const std::string& set, const std::string& name, int size) const {
        const std::string key = set == "fluent" ? name : set + ":" + name;
        return drops.count({key, 0}) || drops.count({key, size});
    }
};

bool loadCuration(const std::string& path, Curation& out) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "puzzlepack: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        std::string verb, arg;
        if (!(words >> verb)) continue;
        if (!(words >> arg)) {
            std::cerr << path << ":" << number << ": '" << verb << "' needs an argument\n";
            return false;
        }
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(' '));
        if (verb == "exclude-category")
            out.categories.insert(arg + (rest.empty() ? "" : " " + rest));
        else if (verb == "exclude-word")
            out.words.insert(arg);
        else if (verb == "exclude-suffix")
            out.suffixes.insert(arg);
        else if (verb == "exclude")
            out.names.insert(arg);
        else if (verb == "allow")
            out.allowed.insert(arg);
        else if (verb == "rename" && !rest.empty())
            out.renames[arg] = rest;
        else if (verb == "shorten") {
            std::string to = rest;
            std::replace(arg.begin(), arg.end(), '-', ' ');
            std::replace(to.begin(), to.end(), '-', ' ');
            out.shortenings.emplace_back(arg, to);
        } else if (verb == "drop")
            out.drops.insert({arg, rest.empty() ? 0 : std::atoi(rest.c_str())});
        else if (verb == "recognised") {
            // "NAME 10 harder" is stored as size -10.
            std::stringstream sizeAndDrawing(rest);
            int size = 0;
            std::string drawing;
            sizeAndDrawing >> size >> drawing;
            out.recognised.insert({arg, drawing == "harder" ? -size : size});
        } else if (verb == "smiley-word")
            out.smileyWords.insert(arg);
        else if (verb == "opener" && !rest.empty()) {
            std::replace(rest.begin(), rest.end(), '-', ' ');
            out.openers[arg].push_back(rest);
        } else {
            std::cerr << path << ":" << number << ": unknown rule '" << verb << "'\n";
            return false;
        }
    }
    return true;
}

// A rename is taken as written (it may hold dashes: "T-shirt"); a set's own name has its dashes
// turned into spaces.
std::string displayNameOf(const std::string& source, const Curation& curation) {
    auto renamed = curation.renames.find(source);
    std::string name = source;
    std::replace(name.begin(), name.end(), '-', ' ');
    if (renamed != curation.renames.end()) name = renamed->second;
    for (const auto& [from, to] : curation.shortenings) {
        const size_t at = name.find(from);
        if (at != std::string::npos) name.replace(at, from.size(), to);
    }
    const size_t first = name.find_first_not_of(' ');
    const size_t last = name.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

struct Candidate {
    std::string set;
    std::string file;
    std::string source;  // the set's own name, e.g. "cloud-with-snow"
    std::string name;    // display name
    std::string category;
    int setRank = 0;  // 0 Fluent, then Twemoji, Noto, Firefox OS
    bool smiley = false;
    std::set<std::string> families;  // every family of the name (Subjects.h)
};

bool isSmiley(const std::string& source, const std::string& category, const Curation& curation) {
    if (category != "Smileys & Emotion") return false;
    std::stringstream words(source);
    std::string word;
    while (std::getline(words, word, '-'))
        if (curation.smileyWords.count(word)) return true;
    return false;
}

std::vector<Candidate> loadCandidates(const std::string& sources, const Curation& curation) {
    std::vector<Candidate> out;
    int rank = 0;
    for (const char* set : kSets) {
        ++rank;
        std::ifstream in(fs::path(sources) / set / "index.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::stringstream fields(line);
            std::string file, source, category;
            std::getline(fields, file, '\t');
            std::getline(fields, source, '\t');
            std::getline(fields, category, '\t');
            if (curation.excluded(source, category)) continue;
            const std::string name = displayNameOf(source, curation);
            // A raw label is renamed in the curation file; a white subject cannot show at all.
            if (!isGoodName(name) || !nameProblem(name).empty()) continue;
            out.push_back(
                {set, file, source, name, category, rank - 1, isSmiley(source, category, curation), familiesOf(name)});
        }
    }
    return out;
}

std::string joined(const std::set<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ",") + w;
    return out;
}

// ---- sampling a picture into cells ------------------------------------------------------------

struct CellSample {
    double coverage = 0;         // mean alpha over the cell, 0..1
    double r = 0, g = 0, b = 0;  // mean colour of the covered part
    double luminance = 0;
};

struct Crop {
    double x0, y0, side;
};

// Area-weighted, alpha-aware: a cell's colour averages only the artwork's own pixels, so soft
// edges do not turn light colours grey.
std::vector<CellSample> sample(const Image& image, const Crop& crop, int n) {
    std::vector<CellSample> cells(static_cast<size_t>(n * n));
    const double step = crop.side / n;
    for (int cy = 0; cy < n; ++cy) {
        const double top = crop.y0 + cy * step, bottom = top + step;
        for (int cx = 0; cx < n; ++cx) {
            const double left = crop.x0 + cx * step, right = left + step;
            double alpha = 0, r = 0, g = 0, b = 0;
            for (int y = std::max(0, static_cast<int>(std::floor(top)));
                 y < std::min(image.height, static_cast<int>(std::ceil(bottom))); ++y) {
                const double wy = std::min<double>(y + 1, bottom) - std::max<double>(y, top);
                if (wy <= 0) continue;
                for (int x = std::max(0, static_cast<int>(std::floor(left)));
                     x < std::min(image.width, static_cast<int>(std::ceil(right))); ++x) {
                    const double wx = std::min<double>(x + 1, right) - std::max<double>(x, left);
                    if (wx <= 0) continue;
                    const Rgba& p = image.at(x, y);
                    const double w = wx * wy * p.a / 255.0;
                    alpha += w;
                    r += w * p.r;
                    g += w * p.g;
                    b += w * p.b;
                }
            }
            CellSample& cell = cells[static_cast<size_t>(cy * n + cx)];
            cell.coverage = alpha / (step * step);
            if (alpha > 0) {
                cell.r = r / alpha / 255.0;
                cell.g = g / alpha / 255.0;
                cell.b = b / alpha / 255.0;
            }
            cell.luminance = 0.2126 * cell.r + 0.7152 * cell.g + 0.0722 * cell.b;
        }
    }
    return cells;
}

// The square around the artwork's opaque part, grown by a margin factor and centred on it.
std::optional<Crop> cropAround(const Image& image, double margin) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).a >= 32) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return std::nullopt;
    const double w = maxX - minX + 1, h = maxY - minY + 1;
    const double side = std::max(w, h) * margin;
    return Crop{minX + w / 2 - side / 2, minY + h / 2 - side / 2, side};
}

// ---- grid variants ---------------------------------------------------------------------------

struct Puzzle {
    int size = 0;
    std::vector<bool> grid;  // row-major, top row first
    Image twin;
    Difficulty difficulty;
    std::string name;
    std::string origin;  // "<set>/<file>", for the summary
    int keep = 0;        // lower is kept first when there are more puzzles than lines
    bool smiley = false;
    bool recognised = false;  // named right in a blind look at its twin (curation file)
    bool drawn = false;       // one of the pack's own drawings (drawn10.txt)
    std::set<std::string> families;
    // The same picture drawn to meet the floor of its size's harder track (Normal, Hard) when this
    // drawing misses it; and, on that drawing, the picture's own.
    const Puzzle* harderVariant = nullptr;
    const Puzzle* base = nullptr;
};

struct Limits {
    double minFill = 0.30, maxFill = 0.75;
    int maxEmptyLines;
};

// A grid is worth shipping when it has enough ink, few blank lines, is more than a blob and line
// logic solves it.
bool acceptable(const std::vector<bool>& grid, int n, const Limits& limits, Difficulty& difficulty) {
    const long filled = std::count(grid.begin(), grid.end(), true);
    const double fill = static_cast<double>(filled) / (n * n);
    if (fill < limits.minFill || fill > limits.maxFill) return false;
    const auto rows = LineSolver::rowClues(grid, n, n);
    const auto cols = LineSolver::columnClues(grid, n, n);
    int empty = 0;
    for (const auto* clues : {&rows, &cols})
        for (const auto& clue : *clues) empty += clue.empty();
    if (empty > limits.maxEmptyLines) return false;
    difficulty = measure(grid, n);
    return difficulty.solved && difficulty.fullLines <= n && !isBlob(difficulty);
}

Image twinFrom(const std::vector<CellSample>& cells, const std::vector<bool>& grid, int n) {
    Image twin(n, n, kTwinBackground);
    for (size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i]) continue;
        const CellSample& c = cells[i];
        // White parts would vanish into the light ground; a touch of grey keeps them visible.
        const double shade = c.luminance > 0.86 ? 0.86 / c.luminance : 1.0;
        auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        twin.pixels[i] = {channel(c.r * shade), channel(c.g * shade), channel(c.b * shade), 255};
    }
    return twin;
}

// A grid that leaves light parts of the artwork empty shows them as the light ground of the
// coloured picture: an egg white in a pan becomes a pan with a dot. More than a fifth of the
// artwork's cells light and empty is refused.
bool leavesSubjectAsGround(const std::vector<CellSample>& cells, const std::vector<bool>& grid) {
    int covered = 0, lightHoles = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].coverage < 0.5) continue;
        ++covered;
        lightHoles += !grid[i] && cells[i].luminance >= 0.8;
    }
    return lightHoles * 5 > covered;
}

// Variants in order of preference for one picture and size. The silhouette keeps the whole
// coloured picture in the twin; the detail variants punch out features much darker or lighter
// than the body (eyes, outlines, highlights), which tells apart pictures of the same outline.
std::vector<Puzzle> variants(const Image& image, int n) {
    std::vector<Puzzle> out;
    const Limits limits{0.30, 0.75, n / 5 + 1};
    // Shifting the grid by half a cell changes which cells a thin part lands in, which often turns
    // a picture that needs a guess into one that line logic solves.
    struct Placement {
        double margin, dx, dy;
    };
    std::vector<Placement> placements;
    for (double margin : {1.0, 1.04, 1.08, 1.13, 1.18})
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {0.5, 0.0}, {0.0, 0.5}, {0.5, 0.5}})
            placements.push_back({margin, dx, dy});
    for (const auto& placement : placements) {
        auto crop = cropAround(image, placement.margin);
        if (!crop) return out;
        crop->x0 += placement.dx * crop->side / n;
        crop->y0 += placement.dy * crop->side / n;
        const auto cells = sample(image, *crop, n);
        std::vector<double> body;
        for (const auto& c : cells)
            if (c.coverage >= 0.5) body.push_back(c.luminance);
        if (body.empty()) continue;
        std::nth_element(body.begin(), body.begin() + static_cast<long>(body.size() / 2), body.end());
        const double median = body[body.size() / 2];

        std::vector<std::vector<bool>> grids;
        auto silhouette = [&](double threshold) {
            std::vector<bool> g(cells.size());
            for (size_t i = 0; i < cells.size(); ++i) g[i] = cells[i].coverage >= threshold;
            return g;
        };
        auto withoutDark = [&](double delta) {
            std::vector<bool> g(cells.size());
            for (size_t i = 0; i < cells.size(); ++i)
                g[i] = cells[i].coverage >= 0.5 && cells[i].luminance >= median - delta;
            return g;
        };
        auto withoutLight = [&](double delta) {
            std::vector<bool> g(cells.size());
            for (size_t i = 0; i < cells.size(); ++i)
                g[i] = cells[i].coverage >= 0.5 && cells[i].luminance <= median + delta;
            return g;
        };
        grids.push_back(silhouette(0.5));
        grids.push_back(withoutDark(0.25));
        grids.push_back(withoutLight(0.3));
        grids.push_back(silhouette(0.42));
        grids.push_back(silhouette(0.58));
        grids.push_back(withoutDark(0.15));
        grids.push_back(silhouette(0.35));
        grids.push_back(silhouette(0.65));
        for (auto& grid : grids) {
            Puzzle p;
            if (leavesSubjectAsGround(cells, grid) || !acceptable(grid, n, limits, p.difficulty)) continue;
            p.size = n;
            p.twin = twinFrom(cells, grid, n);
            p.grid = std::move(grid);
            out.push_back(std::move(p));
        }
    }
    return out;
}

// ---- acceptance ------------------------------------------------------------------------------

// Which puzzles to keep when more pass than a list holds: Fluent first, then Twemoji, Noto and
// Firefox OS, smiley faces last (a list full of round faces tires), and within a tier a hash of
// the name, so the cut spreads over the whole alphabet instead of dropping its end.
// Within a tier, outlines with arms and holes (long perimeter for their area) come first: at this
// size a plain blob reads as nothing, a distinctive outline as its object.
int keepRank(const Candidate& c, const std::vector<bool>& grid, int n) {
    const int tier = c.smiley ? static_cast<int>(kSets.size()) : c.setRank;
    int perimeter = 0, area = 0;
    auto filled = [&](int r, int col) {
        return r >= 0 && r < n && col >= 0 && col < n && grid[static_cast<size_t>(r * n + col)];
    };
    for (int r = 0; r < n; ++r)
        for (int col = 0; col < n; ++col) {
            if (!filled(r, col)) continue;
            ++area;
            perimeter += !filled(r - 1, col) + !filled(r + 1, col) + !filled(r, col - 1) + !filled(r, col + 1);
        }
    const int outline = std::min(999, perimeter * perimeter * 10 / std::max(1, area));
    std::uint32_t hash = 2166136261u;  // FNV-1a: fixed, unlike std::hash; breaks ties evenly
    for (unsigned char ch : c.name) hash = (hash ^ ch) * 16777619u;
    return tier * 1'000'000 + (999 - outline) * 1000 + static_cast<int>(hash % 1000);
}

bool nearCopy(const std::vector<bool>& a, const std::vector<bool>& b, int n) {
    return closestDistance(a, b, n) <= nearCopyCells(n);
}

// ---- slot layout -----------------------------------------------------------------------------

using Order = std::vector<const Puzzle*>;

bool harder(const Puzzle* a, const Puzzle* b) { return difficultyKey(a->difficulty) < difficultyKey(b->difficulty); }

std::string harderTrackFloor(const Puzzle& p) {
    return p.size == 10 ? normalFloor(p.difficulty) : hardFloor(p.difficulty);
}

// The drawing of a picture that Normal or Hard plays: its own when that meets the track's floor,
// else the harder one.
const Puzzle* asHarder(const Puzzle* p) {
    return harderTrackFloor(*p).empty() || !p->harderVariant ? p : p->harderVariant;
}

// The drawing the other tracks play: the picture's own, unless only the harder one was recognised.
const Puzzle* asGentle(const Puzzle* p) {
    return !p->recognised && p->harderVariant && p->harderVariant->recognised ? p->harderVariant : p;
}

bool anyRecognised(const Puzzle* p) { return p->recognised || (p->harderVariant && p->harderVariant->recognised); }

// Pool rank: the pack's own drawings first (drawn for the grid, they read where a reduced emoji
// often does not), then pictures recognised blind, then the rest.
int rankOf(const Puzzle* p) { return p->drawn ? 0 : anyRecognised(p) ? 1 : 2; }

// Neighbours of similar difficulty trade places within small windows (fixed seed, Fisher-Yates on
// mt19937 output, the same on every standard library), so the climb stays gentle but pictures of
// one kind do not bunch.
void shuffleWindows(Order& order, size_t from, unsigned seed) {
    std::mt19937 random(seed);
    const size_t window = 6;
    for (size_t start = from; start < order.size(); start += window) {
        const size_t end = std::min(order.size(), start + window);
        for (size_t i = end - 1; i > start; --i) std::swap(order[i], order[start + random() % (i - start + 1)]);
    }
}

// Positions from..to - 1 of a track show nothing of the tutorial: such a puzzle trades places
// with the nearest later one that does not.
void keepTutorialOut(Order& order, size_t from, size_t to) {
    for (size_t i = from; i < std::min(to, order.size()); ++i)
        if (repeatsTutorial(order[i]->name))
            for (size_t j = to; j < order.size(); ++j)
                if (!repeatsTutorial(order[j]->name)) {
                    std::swap(order[i], order[j]);
                    break;
                }
}

// At most one smiley in any kSmileyWindow consecutive puzzles: a smiley too close to the last one
// trades places with the nearest later puzzle that may move and is no smiley.
constexpr int kSmileyWindow = 8;
void spaceSmileys(Order& order, const std::vector<bool>& movable) {
    int last = -kSmileyWindow;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!order[i]->smiley) continue;
        if (static_cast<int>(i) - last < kSmileyWindow && movable[i]) {
            for (size_t j = i + 1; j < order.size(); ++j)
                if (movable[j] && !order[j]->smiley) {
                    std::swap(order[i], order[j]);
                    break;
                }
        }
        if (order[i]->smiley) last = static_cast<int>(i);
    }
}

// Takes puzzles from `pool` (best kept first) while the caps allow: at most two of a family in
// the list and at most `smileys` smiley faces. Chosen puzzles leave the pool.
class Picker {
public:
    explicit Picker(std::vector<const Puzzle*> pool) : pool_(std::move(pool)) { keepOrder(); }

    const Puzzle* byName(const std::string& name) {
        for (auto it = pool_.begin(); it != pool_.end(); ++it)
            if ((*it)->name == name) return take(it);
        return nullptr;
    }
    // The first puzzle in pool order that `fits`, within the caps.
    template <class Fits>
    const Puzzle* first(Fits fits, int smileyCap) {
        for (auto it = pool_.begin(); it != pool_.end(); ++it)
            if (allowed(**it, smileyCap) && fits(**it)) return take(it);
        return nullptr;
    }
    // Pool order for the next picks: hardest first, or back to the keep order.
    // Drawn pictures, then recognised ones, come first in either order.
    void hardestFirst() {
        std::stable_sort(pool_.begin(), pool_.end(), [](const Puzzle* a, const Puzzle* b) {
            return rankOf(a) != rankOf(b) ? rankOf(a) < rankOf(b) : harder(asHarder(b), asHarder(a));
        });
    }
    void keepOrder() {
        std::stable_sort(pool_.begin(), pool_.end(), [](const Puzzle* a, const Puzzle* b) {
            return rankOf(a) != rankOf(b) ? rankOf(a) < rankOf(b) : a->keep < b->keep;
        });
    }

private:
    bool allowed(const Puzzle& p, int smileyCap) const {
        if (p.smiley && smileys_ >= smileyCap) return false;
        return std::all_of(p.families.begin(), p.families.end(), [&](const std::string& f) {
            auto seen = families_.find(f);
            return seen == families_.end() || seen->second < kFamilyCap;
        });
    }
    const Puzzle* take(std::vector<const Puzzle*>::iterator it) {
        const Puzzle* p = *it;
        pool_.erase(it);
        if (p->smiley) ++smileys_;
        for (const auto& f : p->families) ++families_[f];
        return p;
    }
    std::vector<const Puzzle*> pool_;
    std::map<std::string, int> families_;
    int smileys_ = 0;
};

bool takeOpeners(Picker& picker, const Curation& curation, const std::string& track, size_t count, Order& out,
                 const std::function<std::string(const Difficulty&)>& floor) {
    auto names = curation.openers.find(track);
    if (names == curation.openers.end() || names->second.size() != count) {
        std::cerr << "puzzlepack: the curation file names "
                  << (names == curation.openers.end() ? 0 : names->second.size()) << " openers for " << track
                  << ", expected " << count << "\n";
        return false;
    }
    for (const auto& name : names->second) {
        const Puzzle* p = picker.byName(name);
        if (!p) {
            std::cerr << "puzzlepack: opener '" << name << "' of " << track << " is not among the usable pictures\n";
            return false;
        }
        if (!p->recognised) {
            std::cerr << "puzzlepack: opener '" << name << "' of " << track << " is not marked recognised\n";
            return false;
        }
        if (repeatsTutorial(p->name)) {
            std::cerr << "puzzlepack: opener '" << name << "' of " << track << " repeats a tutorial picture\n";
            return false;
        }
        if (track == "hard" || track == "normal") p = asHarder(p);
        if (!p->recognised) {
            std::cerr << "puzzlepack: opener '" << name << "' of " << track
                      << " is not marked recognised in the drawing it plays\n";
            return false;
        }
        if (const std::string why = floor(p->difficulty); !why.empty()) {
            std::cerr << "puzzlepack: opener '" << name << "' of " << track << ": " << why << "\n";
            return false;
        }
        out.push_back(p);
    }
    return true;
}

std::string noFloor(const Difficulty&) { return ""; }

int smileyCapOf(const Track& track) { return static_cast<int>(track.slots().size()) / 20; }

// 10 by 10: Easy's slots rise from gentle to medium, Normal's start where Easy ends and rise
// further; the slots no track reaches take the weakest pictures (those solved in one sweep first,
// then the last kept).
bool layOut10(std::vector<const Puzzle*> pool, const Curation& curation, std::vector<const Puzzle*>& slots) {
    slots.assign(static_cast<size_t>(kList10.twinOffset), nullptr);
    Picker picker(std::move(pool));
    Order easyOpen, normalOpen;
    if (!takeOpeners(picker, curation, "easy", 5, easyOpen, easyOpeningFloor) ||
        !takeOpeners(picker, curation, "normal", 5, normalOpen, normalFloor))
        return false;
    const size_t easyCount = kEasy.slots().size(), normalCount = kNormal.slots().size();
    const int smileyCap = smileyCapOf(kEasy) + smileyCapOf(kNormal);
    // Normal first: it needs puzzles of at least three sweeps, the scarcer kind. It takes first the
    // recognised pictures whose recognised drawing Easy cannot play (Easy's range is 2 to 4
    // sweeps), so the recognised ones of three or four sweeps are left for Easy instead of Easy
    // falling back on pictures nobody named.
    auto easyCanPlayRecognised = [](const Puzzle& q) {
        const Puzzle* gentle = asGentle(&q);
        return gentle->recognised && gentle->difficulty.sweeps >= 2 && gentle->difficulty.sweeps <= 4;
    };
    auto normalRecognised = [](const Puzzle& q) {
        return asHarder(&q)->recognised && normalFloor(asHarder(&q)->difficulty).empty();
    };
    Order normal;
    while (normal.size() + normalOpen.size() < normalCount) {
        // The pack's own drawings first, those Easy cannot play before those it can.
        const Puzzle* p = picker.first(
            [&](const Puzzle& q) { return q.drawn && normalRecognised(q) && !easyCanPlayRecognised(q); }, smileyCap);
        if (!p) p = picker.first([&](const Puzzle& q) { return q.drawn && normalRecognised(q); }, smileyCap);
        if (!p)
            p = picker.first([&](const Puzzle& q) { return normalRecognised(q) && !easyCanPlayRecognised(q); },
                             smileyCap);
        if (!p) p = picker.first(normalRecognised, smileyCap);
        if (!p)
            p = picker.first([](const Puzzle& q) { return normalFloor(asHarder(&q)->difficulty).empty(); }, smileyCap);
        if (!p) {
            std::cerr << "puzzlepack: too few puzzles of three sweeps or more for Normal\n";
            return false;
        }
        normal.push_back(asHarder(p));
    }
    Order easy;
    while (easy.size() + easyOpen.size() < easyCount) {
        // Gentle to medium: two to four sweeps, recognised pictures first.
        auto gentle = [](const Puzzle& q) { return asGentle(&q)->difficulty.sweeps; };
        // Never one sweep: a puzzle the first sweep solves teaches nothing, and after the openers
        // it reads as a step back.
        const Puzzle* p = picker.first(
            [&](const Puzzle& q) { return asGentle(&q)->recognised && gentle(q) >= 2 && gentle(q) <= 4; }, smileyCap);
        if (!p) p = picker.first([&](const Puzzle& q) { return gentle(q) >= 2 && gentle(q) <= 4; }, smileyCap);
        if (!p) p = picker.first([&](const Puzzle& q) { return gentle(q) >= 2; }, smileyCap);
        if (!p) {
            std::cerr << "puzzlepack: too few puzzles for Easy\n";
            return false;
        }
        easy.push_back(asGentle(p));
    }
    // Normal must be the harder half: trade Easy's hardest for Normal's easiest while that helps.
    std::sort(easy.begin(), easy.end(), harder);
    std::sort(normal.begin(), normal.end(), harder);
    for (size_t k = 0; k < std::min(easy.size(), normal.size()); ++k) {
        auto& e = easy[easy.size() - 1 - k];
        auto& n = normal[k];
        if (!harder(n, e)) break;
        if (normalFloor(e->difficulty).empty() && !n->base) std::swap(e, n);
    }
    std::sort(easy.begin(), easy.end(), harder);
    std::sort(normal.begin(), normal.end(), harder);
    // Easy's first ten: five by hand, then the gentlest recognised ones that still need two sweeps.
    Order easyOrder = easyOpen;
    for (bool recognisedOnly : {true, false})
        for (auto it = easy.begin(); it != easy.end() && easyOrder.size() < 10;)
            if (easyOpeningFloor((*it)->difficulty).empty() && (!recognisedOnly || (*it)->recognised) &&
                !repeatsTutorial((*it)->name)) {
                easyOrder.push_back(*it);
                it = easy.erase(it);
            } else {
                ++it;
            }
    const size_t easyFixed = easyOrder.size();
    easyOrder.insert(easyOrder.end(), easy.begin(), easy.end());
    shuffleWindows(easyOrder, easyFixed, 20240601u);
    Order normalOrder = normalOpen;
    normalOrder.insert(normalOrder.end(), normal.begin(), normal.end());
    shuffleWindows(normalOrder, normalOpen.size(), 20240602u);
    keepTutorialOut(normalOrder, normalOpen.size(), 10);
    std::vector<bool> easyMovable(easyOrder.size(), true), normalMovable(normalOrder.size(), true);
    std::fill_n(easyMovable.begin(), easyFixed, false);
    std::fill_n(normalMovable.begin(), normalOpen.size(), false);
    spaceSmileys(easyOrder, easyMovable);
    spaceSmileys(normalOrder, normalMovable);
    const auto easySlots = kEasy.slots(), normalSlots = kNormal.slots();
    for (size_t i = 0; i < easySlots.size(); ++i) slots[static_cast<size_t>(easySlots[i])] = easyOrder[i];
    for (size_t i = 0; i < normalSlots.size(); ++i) slots[static_cast<size_t>(normalSlots[i])] = normalOrder[i];
    // The rest: pictures solved in one sweep first (they teach nothing), then in pool order, no
    // smileys beyond the list's share.
    Order rest;
    for (auto& slot : slots) {
        if (slot) continue;
        const Puzzle* p =
            picker.first([](const Puzzle& q) { return !q.recognised && q.difficulty.sweeps == 1; }, smileyCap);
        if (!p) p = picker.first([](const Puzzle& q) { return !q.recognised; }, smileyCap);
        if (!p) p = picker.first([](const Puzzle&) { return true; }, smileyCap);
        if (!p) {
            std::cerr << "puzzlepack: too few puzzles for level10\n";
            return false;
        }
        slot = p;
    }
    return true;
}

// The daily calendar as a player meets it, in a leap and in a common year: consecutive days close
// in difficulty and every month like the year. The Hard puzzles on the even days up to 160 are
// Hard's own (Hard plays every other 15-by-15 puzzle), so their order within Hard's track, the
// free days' puzzles and which pictures play on a day at all are chosen together: a fixed-seed
// annealing search over swaps, scored by how far the calendar is from the rules (Metrics.h) with
// a margin, then by smoothness, then by a gentle rise through Hard's track. Pictures nobody named
// blind, smileys and pictures of the tutorial stay off the days if they can.
void smoothCalendar(std::vector<const Puzzle*>& slots, const std::vector<int>& days, const std::vector<int>& rest,
                    const std::vector<int>& hardMovable) {
    static constexpr int kCommon[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<int> sweeps(slots.size());
    auto refresh = [&](int s) { sweeps[static_cast<size_t>(s)] = slots[static_cast<size_t>(s)]->difficulty.sweeps; };
    for (size_t s = 0; s < slots.size(); ++s) refresh(static_cast<int>(s));
    std::map<const Puzzle*, bool> tutorial;
    for (const Puzzle* p : slots) tutorial[p] = repeatsTutorial(p->name);
    const std::set<int> onDay(days.begin(), days.end());
    auto slotCost = [&](int s) {
        const Puzzle* p = slots[static_cast<size_t>(s)];
        double cost = 0;
        if (onDay.count(s)) {
            if (!p->recognised) cost += 300;
            if (p->smiley) cost += 1000;
        }
        // The first ten of Daily and of Hard.
        if ((onDay.count(s) && s <= 10) || (s <= 18 && s % 2 == 0)) cost += tutorial[p] ? 1000 : 0;
        return cost;
    };
    auto score = [&]() {
        double cost = 0;
        for (const bool leap : {true, false}) {
            const int n = leap ? 366 : 365;
            long total = 0, change = 0;
            for (int d = 1; d <= n; ++d) {
                total += sweeps[static_cast<size_t>(d)];
                if (d == 1) continue;
                const int step = std::abs(sweeps[static_cast<size_t>(d)] - sweeps[static_cast<size_t>(d - 1)]);
                change += step;
                if (step > kDailyLargestChange) cost += 200.0 * (step - kDailyLargestChange);
            }
            const double mean = static_cast<double>(total) / n;
            cost += 100.0 * std::max(0.0, static_cast<double>(change) - (kDailyMeanChange - 0.2) * (n - 1));
            cost += 0.2 * static_cast<double>(change);
            int d = 1;
            for (int m = 0; m < 12; ++m) {
                const int length = kCommon[m] + (leap && m == 1);
                long sum = 0;
                for (int k = 0; k < length; ++k, ++d) sum += sweeps[static_cast<size_t>(d)];
                const double off = std::abs(static_cast<double>(sum) / length - mean);
                cost += 200.0 * std::max(0.0, off - (kDailyMonthSpread - 0.15)) * length;
            }
        }
        for (size_t i = 1; i < hardMovable.size(); ++i)
            cost += 0.05 * std::max(0, sweeps[static_cast<size_t>(hardMovable[i - 1])] -
                                           sweeps[static_cast<size_t>(hardMovable[i])]);
        return cost;
    };
    double fixed = 0;
    for (size_t s = 0; s < slots.size(); ++s) fixed += slotCost(static_cast<int>(s));
    std::mt19937 random(20240605u);
    double current = score() + fixed;
    const long rounds = 400000;
    for (long round = 0; round < rounds; ++round) {
        const double temperature = 3.0 * std::pow(0.001, static_cast<double>(round) / rounds);
        int a = 0, b = 0;
        const unsigned kind = random() % 10;
        if (kind < 2 && hardMovable.size() > 1) {
            a = hardMovable[random() % hardMovable.size()];
            b = hardMovable[random() % hardMovable.size()];
        } else if (kind < 4) {
            a = days[random() % days.size()];
            b = rest[random() % rest.size()];
        } else {
            a = days[random() % days.size()];
            b = days[random() % days.size()];
        }
        if (a == b) continue;
        const double before = slotCost(a) + slotCost(b);
        std::swap(slots[static_cast<size_t>(a)], slots[static_cast<size_t>(b)]);
        refresh(a);
        refresh(b);
        const double after = slotCost(a) + slotCost(b);
        const double next = score() + fixed - before + after;
        const double uniform = static_cast<double>(random()) / 4294967296.0;
        if (next <= current || uniform < std::exp((current - next) / temperature)) {
            current = next;
            fixed += after - before;
        } else {
            std::swap(slots[static_cast<size_t>(a)], slots[static_cast<size_t>(b)]);
            refresh(a);
            refresh(b);
        }
    }
}

// 15 by 15: Hard takes the hardest puzzles; the Daily days between and after them take the
// next, and the calendar search above orders both; the slots after day 366 take what is left.
bool layOut15(std::vector<const Puzzle*> pool, const Curation& curation, std::vector<const Puzzle*>& slots) {
    slots.assign(static_cast<size_t>(kList15.twinOffset), nullptr);
    Picker picker(pool);
    Order hardOpen, dailyOpen;
    if (!takeOpeners(picker, curation, "hard", 5, hardOpen, hardFloor) ||
        !takeOpeners(picker, curation, "daily", 3, dailyOpen, noFloor))
        return false;
    const size_t hardCount = kHard.slots().size();
    // The hardest of the pool, taken from the top within the caps.
    picker.hardestFirst();
    Order hard;
    while (hard.size() + hardOpen.size() < hardCount) {
        const Puzzle* p = picker.first(
            [](const Puzzle& q) {
                return !q.smiley && asHarder(&q)->recognised && hardFloor(asHarder(&q)->difficulty).empty();
            },
            0);
        if (!p)
            p = picker.first([](const Puzzle& q) { return !q.smiley && hardFloor(asHarder(&q)->difficulty).empty(); },
                             0);
        if (!p) {
            std::cerr << "puzzlepack: too few puzzles meet the Hard floor\n";
            return false;
        }
        hard.push_back(asHarder(p));
    }
    picker.keepOrder();
    std::sort(hard.begin(), hard.end(), harder);
    Order hardOrder = hardOpen;
    hardOrder.insert(hardOrder.end(), hard.begin(), hard.end());
    const auto hardSlots = kHard.slots();
    for (size_t i = 0; i < hardSlots.size(); ++i) slots[static_cast<size_t>(hardSlots[i])] = hardOrder[i];

    // Days 1, 3 and 5 open the year by hand (2 and 4 are Hard's second and third).
    slots[1] = dailyOpen[0];
    slots[3] = dailyOpen[1];
    slots[5] = dailyOpen[2];
    // Every other slot of the list: the free days and the slots after day 366. Recognised
    // pictures that are no smileys first; the calendar below decides which play on a day.
    std::vector<int> days, rest;
    for (int day = kDaily.first; day <= kDaily.last; ++day)
        if (!slots[static_cast<size_t>(day)]) days.push_back(day);
    for (int s = kDaily.last + 1; s < kList15.twinOffset; ++s) rest.push_back(s);
    const int smileyCap = smileyCapOf(kDaily);
    Order others;
    while (others.size() < days.size() + rest.size()) {
        const Puzzle* p = picker.first([](const Puzzle& q) { return !q.smiley && asGentle(&q)->recognised; }, 0);
        if (!p) p = picker.first([](const Puzzle& q) { return !q.smiley; }, 0);
        if (!p) p = picker.first([](const Puzzle&) { return true; }, smileyCap);
        if (!p) {
            std::cerr << "puzzlepack: too few puzzles for level15\n";
            return false;
        }
        others.push_back(asGentle(p));
    }
    std::sort(others.begin(), others.end(), harder);
    for (size_t i = 0; i < days.size(); ++i)
        slots[static_cast<size_t>(days[i])] = others[i * others.size() / days.size()];
    {
        std::set<const Puzzle*> onDays(slots.begin(), slots.end());
        size_t r = 0;
        for (const Puzzle* p : others)
            if (!onDays.count(p)) slots[static_cast<size_t>(rest[r++])] = p;
    }
    std::vector<int> hardMovable;  // Hard's slots after its five openers
    for (size_t i = hardOpen.size(); i < hardSlots.size(); ++i) hardMovable.push_back(hardSlots[i]);
    smoothCalendar(slots, days, rest, hardMovable);
    return true;
}

// ---- writing ---------------------------------------------------------------------------------

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

Image solutionImage(const std::vector<bool>& grid, int n) {
    Image image(n, n, {255, 255, 255, 255});
    for (size_t i = 0; i < grid.size(); ++i)
        if (grid[i]) image.pixels[i] = {0, 0, 0, 255};
    return image;
}

bool clearPictures(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") fs::remove(entry.path());
    return true;
}

bool writeList(const fs::path& assets, const ListSpec& spec, const std::vector<const Puzzle*>& puzzles) {
    const fs::path folder = assets / spec.folder;
    if (!clearPictures(folder)) return false;
    std::string solutions, twins;
    std::string error;
    for (int i = 0; i < spec.twinOffset; ++i) {
        const Puzzle& p = *puzzles[static_cast<size_t>(i)];
        const std::string black = lineFor(i, p.name, false), colour = lineFor(i, p.name, true);
        if (!writePng((folder / black).string(), solutionImage(p.grid, p.size), error) ||
            !writePng((folder / colour).string(), p.twin, error)) {
            std::cerr << "puzzlepack: " << (folder / black).string() << ": " << error << "\n";
            return false;
        }
        solutions += black + "\n";
        twins += colour + (i + 1 < spec.twinOffset ? "\n" : "");
    }
    return writeText(assets / spec.list, solutions + twins);
}

bool writeBase(const fs::path& assets) {
    const fs::path folder = assets / kFolder5;
    if (!clearPictures(folder)) return false;
    std::string list, error;
    const auto& puzzles = basePuzzles();
    bool ok = true;
    for (size_t w = 0; w < puzzles.size(); ++w) {
        const std::string stem = std::to_string(w) + "_" + puzzles[w].name;
        ok = ok && writePng((folder / (stem + kSolutionSuffix)).string(), solutionOf(puzzles[w]), error);
        ok = ok && writePng((folder / (stem + kTwinSuffix)).string(), twinOf(puzzles[w]), error);
        list += puzzles[w].name + (w + 1 < puzzles.size() ? "\n" : "");
    }
    const BasePicture& tree = tutorialTree();
    ok = ok && writePng((folder / (tree.name + kSolutionSuffix)).string(), solutionOf(tree), error);
    ok = ok && writePng((folder / (tree.name + kTwinSuffix)).string(), twinOf(tree), error);
    if (!ok) std::cerr << "puzzlepack: " << folder.string() << ": " << error << "\n";
    return ok && writeText(assets / kList5, list);
}

}  // namespace

bool buildPack(const BuildOptions& options) {
    Curation curation;
    if (!loadCuration(options.curation, curation)) return false;
    const auto candidates = loadCandidates(options.sources, curation);
    std::vector<DrawnPicture> drawn;
    const fs::path drawnFile = fs::path(options.curation).parent_path() / "drawn10.txt";
    if (fs::exists(drawnFile)) {
        if (!readDrawn(drawnFile.string(), 10, drawn)) return false;
        for (const auto& d : drawn)
            if (const std::string why = drawnProblem(d, 10); !why.empty()) {
                std::cerr << drawnFile.string() << ":" << d.line << ": '" << d.name << "': " << why << "\n";
                return false;
            }
    }
    if (candidates.empty()) {
        std::cerr << "puzzlepack: no source pictures under " << options.sources
                  << " (run tools/puzzlepack/fetch-sources)\n";
        return false;
    }

    // The costly part runs in parallel; acceptance below is sequential, in candidate order, so the
    // result does not depend on the thread count.
    std::array<std::vector<std::vector<Puzzle>>, 2> found;
    for (auto& f : found) f.resize(candidates.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < candidates.size();) {
            Image image;
            std::string error;
            const auto& c = candidates[i];
            const fs::path path = fs::path(options.sources) / c.set / (c.file.substr(0, c.file.rfind('.')) + ".png");
            if (!readPng(path.string(), image, error)) continue;
            found[0][i] = variants(image, 10);
            found[1][i] = variants(image, 15);
        }
    };
    std::vector<std::thread> threads;
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();

    bool ok = true;
    const std::array<const ListSpec*, 2> specs{&kList10, &kList15};
    for (size_t s = 0; s < 2; ++s) {
        const ListSpec& spec = *specs[s];
        const int n = spec.size;
        std::vector<Puzzle> accepted;
        accepted.reserve(candidates.size());
        std::deque<Puzzle> harderOnes;  // stable addresses for harderVariant
        // Subject (Subjects.h) -> its puzzle in accepted: two names of one subject are one picture.
        std::map<std::string, size_t> taken;
        // Drawings of an already taken subject from a later set, kept only for blind review: a later
        // set's drawing replaces the taken one once it is marked recognised and the taken one is not.
        std::deque<Puzzle> alternatives;
        // The pack's own drawings come first: drawn for this grid and judged by eye, they are
        // taken as recognised and no emoji of the same subject replaces them.
        if (n == 10) {
            for (const auto& d : drawn) {
                Puzzle p;
                p.size = n;
                p.grid = d.grid;
                p.twin = d.twin;
                p.difficulty = measure(d.grid, n);
                p.name = d.name;
                p.origin = "drawn/" + d.name;
                p.recognised = true;
                p.drawn = true;
                p.families = familiesOf(d.name);
                const auto near = std::find_if(accepted.begin(), accepted.end(),
                                               [&](const Puzzle& a) { return nearCopy(a.grid, p.grid, n); });
                if (near != accepted.end() || taken.count(subjectOf(d.name))) {
                    std::cerr << "puzzlepack: drawn picture '" << d.name << "' repeats '"
                              << (near != accepted.end() ? near->name : accepted[taken[subjectOf(d.name)]].name)
                              << "'\n";
                    continue;
                }
                taken[subjectOf(d.name)] = accepted.size();
                accepted.push_back(std::move(p));
            }
        }
        for (size_t i = 0; i < candidates.size(); ++i) {
            const auto& c = candidates[i];
            std::string dashed = c.name;
            std::replace(dashed.begin(), dashed.end(), ' ', '-');
            if (curation.dropped(c.set, c.source, n) || curation.dropped(c.set, dashed, n)) continue;
            const auto existing = taken.find(subjectOf(c.name));
            Puzzle* replacing = existing == taken.end() ? nullptr : &accepted[existing->second];
            if (replacing && (replacing->smiley || anyRecognised(replacing))) continue;
            // The first variant that is no near-copy of an accepted puzzle. When that one misses the
            // floor of the harder track of its size (Normal, Hard), the first later one that meets it
            // is kept beside it for that track.
            auto fresh = [&](const Puzzle& p) {
                auto near = [&](const Puzzle& a) {
                    return &a != replacing && (!replacing || &a != replacing->harderVariant) &&
                           nearCopy(a.grid, p.grid, n);
                };
                return std::none_of(accepted.begin(), accepted.end(), near) &&
                       std::none_of(harderOnes.begin(), harderOnes.end(), near);
            };
            auto& variantsOf = found[s][i];
            Puzzle* chosen = nullptr;
            for (auto& p : variantsOf)
                if (fresh(p)) {
                    chosen = &p;
                    break;
                }
            if (!chosen) continue;
            Puzzle* harderOne = nullptr;
            auto floorOf = [n](const Difficulty& d) { return n == 10 ? normalFloor(d) : hardFloor(d); };
            if (!floorOf(chosen->difficulty).empty()) {
                std::set<std::vector<bool>> tried;
                for (auto& p : variantsOf)
                    if (&p != chosen && floorOf(p.difficulty).empty() && closestDistance(p.grid, chosen->grid, n) > 0 &&
                        tried.insert(p.grid).second && fresh(p)) {
                        harderOne = &p;
                        break;
                    }
            }
            // Recognition is recorded per drawing: "NAME" for Fluent's, "SET:NAME" for the others.
            const std::string key = c.set == "fluent" ? dashed : c.set + ":" + dashed;
            auto label = [&](Puzzle& p, bool harderDrawing) {
                p.name = c.name;
                p.origin = c.set + "/" + c.file;
                p.keep = keepRank(c, p.grid, n);
                p.smiley = c.smiley;
                p.families = c.families;
                p.recognised = curation.recognised.count({key, harderDrawing ? -n : n}) > 0;
            };
            Puzzle p = std::move(*chosen);
            label(p, false);
            Puzzle harder;
            if (harderOne) {
                harder = std::move(*harderOne);
                label(harder, true);
            }
            if (replacing && !p.recognised && !(harderOne && harder.recognised)) {
                alternatives.push_back(std::move(p));
                if (harderOne) {
                    alternatives.push_back(std::move(harder));
                    alternatives.back().base = &alternatives[alternatives.size() - 2];
                }
                continue;
            }
            Puzzle* slot = replacing;
            if (slot) {
                *slot = std::move(p);
            } else {
                taken[subjectOf(c.name)] = accepted.size();
                accepted.push_back(std::move(p));
                slot = &accepted.back();
            }
            if (harderOne) {
                harderOnes.push_back(std::move(harder));
                harderOnes.back().base = slot;
                slot->harderVariant = &harderOnes.back();
            }
        }
        const auto unsolvable =
            std::count_if(found[s].begin(), found[s].end(), [](const auto& v) { return v.empty(); });
        std::printf("%s: %zu candidates, %ld without a good grid, %zu accepted, %d needed\n", spec.list,
                    candidates.size(), static_cast<long>(unsolvable), accepted.size(), spec.twinOffset);
        std::vector<const Puzzle*> pool;
        for (const auto& p : accepted) pool.push_back(&p);
        std::stable_sort(pool.begin(), pool.end(), [](const Puzzle* a, const Puzzle* b) { return a->keep < b->keep; });
        std::array<int, kSets.size() + 1> tiers{};
        for (const auto* p : pool) ++tiers[static_cast<size_t>(p->keep / 1'000'000)];
        std::printf("%s: accepted by set (", spec.list);
        for (const char* set : kSets) std::printf("%s, ", set);
        std::printf("smileys):");
        for (int t : tiers) std::printf(" %d", t);
        std::printf("\n");
        // Every usable picture with its figures, for choosing openers and reviewing; not part of the pack.
        // The twins go to <list>-pool/<name>.png for blind review (puzzlepack --blind-files).
        {
            const fs::path twins = fs::path(options.sources) / (std::string(spec.list) + "-pool");
            std::error_code ec;
            fs::remove_all(twins, ec);
            fs::create_directories(twins, ec);
            std::string error;
            for (const auto* p : pool) {
                writePng((twins / (p->name + ".png")).string(), p->twin, error);
                if (p->harderVariant)
                    writePng((twins / (p->name + "~hard.png")).string(), p->harderVariant->twin, error);
            }
            // Later sets' drawings of names whose taken drawing is not recognised: NAME@SET.png.
            const fs::path others = fs::path(options.sources) / (std::string(spec.list) + "-alternatives");
            fs::remove_all(others, ec);
            fs::create_directories(others, ec);
            for (const auto& p : alternatives) {
                const std::string set = p.origin.substr(0, p.origin.find('/'));
                writePng((others / (p.name + "@" + set + (p.base ? "~hard" : "") + ".png")).string(), p.twin, error);
            }
            std::ofstream usable(fs::path(options.sources) / (std::string(spec.list) + "-pool.tsv"));
            for (const auto* p : pool)
                usable << p->name << '\t' << p->origin << '\t' << p->difficulty.sweeps << '\t'
                       << p->difficulty.fullLines << '\t' << p->difficulty.fixedLines << '\t'
                       << (p->smiley ? "smiley" : "") << '\t' << joined(p->families) << '\t'
                       << (p->harderVariant ? std::to_string(p->harderVariant->difficulty.sweeps) : "") << '\t'
                       << (p->recognised ? "recognised" : "") << '\t'
                       << (p->harderVariant && p->harderVariant->recognised ? "recognised" : "") << '\n';
        }
        const auto harderFloor = std::count_if(pool.begin(), pool.end(), [](const Puzzle* p) {
            return !p->smiley && harderTrackFloor(*asHarder(p)).empty();
        });
        const auto recognised = std::count_if(pool.begin(), pool.end(), [](const Puzzle* p) { return p->recognised; });
        std::printf("%s: %ld pictures (no smileys) meet the %s floor in some drawing, %ld recognised blind\n",
                    spec.list, static_cast<long>(harderFloor), n == 10 ? "Normal" : "Hard",
                    static_cast<long>(recognised));
        std::vector<const Puzzle*> slots;
        if (!(n == 10 ? layOut10(pool, curation, slots) : layOut15(pool, curation, slots))) {
            ok = false;
            continue;
        }
        for (const Track* track : {&kEasy, &kNormal, &kHard, &kDaily}) {
            if (track->size != n) continue;
            const auto trackSlots = track->slots();
            const auto known = std::count_if(trackSlots.begin(), trackSlots.end(),
                                             [&](int w) { return slots[static_cast<size_t>(w)]->recognised; });
            std::printf("%s: %ld of %zu recognised blind\n", track->name, static_cast<long>(known), trackSlots.size());
        }
        ok = writeList(options.assets, spec, slots) && ok;
        // Which artwork each line came from, for reviewing contact sheets; not part of the pack.
        std::ofstream origins(fs::path(options.sources) / (std::string(spec.list) + "-origins.tsv"));
        for (size_t i = 0; i < slots.size(); ++i)
            origins << i << '\t' << slots[i]->name << '\t' << slots[i]->origin << '\t'
                    << (slots[i]->base ? "harder" : "") << '\t' << (slots[i]->recognised ? "recognised" : "") << '\n';
    }
    return writeBase(options.assets) && ok;
}

}  // namespace pack
