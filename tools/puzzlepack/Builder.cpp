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
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "BasePictures.h"
#include "Image.h"
#include "PackLayout.h"
#include "game/LineSolver.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// ---- curation rules --------------------------------------------------------------------------

// Lines of the curation file: "exclude-category C", "exclude-word W" (a dash-separated word of
// the source name), "exclude-suffix S", "exclude NAME", "allow NAME" (overrides the three
// category and word rules), "rename NAME DISPLAY NAME", "drop NAME [10|15]" (curated out after
// looking at the pictures, in one size or both; NAME is the source name or the display name
// with dashes, and means the Fluent picture unless written "twemoji:NAME"), "shorten FROM TO" (text replaced in names).
struct Curation {
  std::set<std::string> categories, words, suffixes, names, allowed;
  std::map<std::string, std::string> renames;
  std::vector<std::pair<std::string, std::string>> shortenings;
  std::set<std::pair<std::string, int>> drops;  // size 0 = both sizes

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
    if (verb == "exclude-category") out.categories.insert(arg + (rest.empty() ? "" : " " + rest));
    else if (verb == "exclude-word") out.words.insert(arg);
    else if (verb == "exclude-suffix") out.suffixes.insert(arg);
    else if (verb == "exclude") out.names.insert(arg);
    else if (verb == "allow") out.allowed.insert(arg);
    else if (verb == "rename" && !rest.empty()) out.renames[arg] = rest;
    else if (verb == "shorten") {
      std::string to = rest;
      std::replace(arg.begin(), arg.end(), '-', ' ');
      std::replace(to.begin(), to.end(), '-', ' ');
      out.shortenings.emplace_back(arg, to);
    } else if (verb == "drop") out.drops.insert({arg, rest.empty() ? 0 : std::atoi(rest.c_str())});
    else {
      std::cerr << path << ":" << number << ": unknown rule '" << verb << "'\n";
      return false;
    }
  }
  return true;
}

std::string displayNameOf(const std::string& source, const Curation& curation) {
  auto renamed = curation.renames.find(source);
  std::string name = renamed != curation.renames.end() ? renamed->second : source;
  std::replace(name.begin(), name.end(), '-', ' ');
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
};

std::vector<Candidate> loadCandidates(const std::string& sources, const Curation& curation) {
  std::vector<Candidate> out;
  // Fluent first: its artwork is the more even in weight; Twemoji fills in what Fluent lacks.
  for (const char* set : {"fluent", "twemoji"}) {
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
      if (!isGoodName(name)) continue;
      out.push_back({set, file, source, name, category});
    }
  }
  return out;
}

// ---- sampling a picture into cells ------------------------------------------------------------

struct CellSample {
  double coverage = 0;  // mean alpha over the cell, 0..1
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
      for (int y = std::max(0, static_cast<int>(std::floor(top))); y < std::min(image.height, static_cast<int>(std::ceil(bottom))); ++y) {
        const double wy = std::min<double>(y + 1, bottom) - std::max<double>(y, top);
        if (wy <= 0) continue;
        for (int x = std::max(0, static_cast<int>(std::floor(left))); x < std::min(image.width, static_cast<int>(std::ceil(right))); ++x) {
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
  int passes = 0;
  int runs = 0;
  std::string name;
  std::string origin;  // "<set>/<file>", for the summary
  int keep = 0;        // lower is kept first when there are more puzzles than lines
};

struct Limits {
  double minFill = 0.30, maxFill = 0.75;
  int maxEmptyLines;
};

// A grid is worth shipping when it has enough ink, few blank lines and line logic solves it.
bool acceptable(const std::vector<bool>& grid, int n, const Limits& limits, int& passes, int& runs) {
  const long filled = std::count(grid.begin(), grid.end(), true);
  const double fill = static_cast<double>(filled) / (n * n);
  if (fill < limits.minFill || fill > limits.maxFill) return false;
  const auto rows = LineSolver::rowClues(grid, n, n);
  const auto cols = LineSolver::columnClues(grid, n, n);
  int empty = 0, full = 0;
  runs = 0;
  for (const auto* clues : {&rows, &cols})
    for (const auto& clue : *clues) {
      if (clue.empty()) ++empty;
      if (clue.size() == 1 && clue[0] == n) ++full;
      runs += static_cast<int>(clue.size());
    }
  if (empty > limits.maxEmptyLines || full > n) return false;
  const auto result = LineSolver::solve(rows, cols);
  if (result.outcome != LineSolver::Outcome::Solved) return false;
  passes = result.passes;
  return true;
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
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {0.5, 0.0}, {0.0, 0.5}, {0.5, 0.5}}) placements.push_back({margin, dx, dy});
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
      for (size_t i = 0; i < cells.size(); ++i) g[i] = cells[i].coverage >= 0.5 && cells[i].luminance >= median - delta;
      return g;
    };
    auto withoutLight = [&](double delta) {
      std::vector<bool> g(cells.size());
      for (size_t i = 0; i < cells.size(); ++i) g[i] = cells[i].coverage >= 0.5 && cells[i].luminance <= median + delta;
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
      if (!acceptable(grid, n, limits, p.passes, p.runs)) continue;
      p.size = n;
      p.twin = twinFrom(cells, grid, n);
      p.grid = std::move(grid);
      out.push_back(std::move(p));
    }
  }
  return out;
}

// ---- acceptance ------------------------------------------------------------------------------

// Which puzzles to keep when more pass than a list holds: Fluent before Twemoji, faces last (a
// list full of round faces tires), and within a tier a hash of the name, so the cut spreads
// over the whole alphabet instead of dropping its end.
// Within a tier, outlines with arms and holes (long perimeter for their area) come first: at this
// size a plain blob reads as nothing, a distinctive outline as its object.
int keepRank(const Candidate& c, const std::vector<bool>& grid, int n) {
  const int tier = c.category == "Smileys & Emotion" ? 2 : c.set == "fluent" ? 0 : 1;
  int perimeter = 0, area = 0;
  auto filled = [&](int r, int col) { return r >= 0 && r < n && col >= 0 && col < n && grid[static_cast<size_t>(r * n + col)]; };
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

bool nearDuplicate(const std::vector<bool>& a, const std::vector<bool>& b, int n) {
  int differ = 0;
  const int allowed = std::max(2, n * n / 50);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && ++differ > allowed) return false;
  return true;
}

// ---- ordering --------------------------------------------------------------------------------

// Rising difficulty (solver passes, then clue count), shuffled within small windows with a fixed
// seed so neighbours vary but the climb stays gentle. Fisher-Yates on mt19937 output keeps the
// order the same on every standard library.
void orderByDifficulty(std::vector<Puzzle>& puzzles) {
  std::stable_sort(puzzles.begin(), puzzles.end(), [](const Puzzle& a, const Puzzle& b) {
    return a.passes != b.passes ? a.passes < b.passes : a.runs < b.runs;
  });
  std::mt19937 random(20240601u);
  const size_t window = 12;
  for (size_t start = 0; start < puzzles.size(); start += window) {
    const size_t end = std::min(puzzles.size(), start + window);
    for (size_t i = end - 1; i > start; --i) {
      const size_t j = start + random() % (i - start + 1);
      std::swap(puzzles[i], puzzles[j]);
    }
  }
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

bool writeList(const fs::path& assets, const ListSpec& spec, const std::vector<Puzzle>& puzzles) {
  const fs::path folder = assets / spec.folder;
  if (!clearPictures(folder)) return false;
  std::string solutions, twins;
  std::string error;
  for (int i = 0; i < spec.twinOffset; ++i) {
    const Puzzle& p = puzzles[static_cast<size_t>(i)];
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
  if (candidates.empty()) {
    std::cerr << "puzzlepack: no source pictures under " << options.sources << " (run tools/puzzlepack/fetch-sources)\n";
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
    std::vector<Puzzle> accepted;
    std::set<std::string> names;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const auto& c = candidates[i];
      std::string dashed = c.name;
      std::replace(dashed.begin(), dashed.end(), ' ', '-');
      if (names.count(c.name) || curation.dropped(c.set, c.source, spec.size) || curation.dropped(c.set, dashed, spec.size)) continue;
      for (auto& p : found[s][i]) {
        const bool duplicate = std::any_of(accepted.begin(), accepted.end(),
                                           [&](const Puzzle& a) { return nearDuplicate(a.grid, p.grid, spec.size); });
        if (duplicate) continue;
        p.name = c.name;
        p.origin = c.set + "/" + c.file;
        p.keep = keepRank(c, p.grid, spec.size);
        names.insert(c.name);
        accepted.push_back(std::move(p));
        break;
      }
    }
    const auto unsolvable = std::count_if(found[s].begin(), found[s].end(), [](const auto& v) { return v.empty(); });
    std::printf("%s: %zu candidates, %ld without a good grid, %zu accepted, %d needed\n", spec.list, candidates.size(),
                static_cast<long>(unsolvable), accepted.size(), spec.twinOffset);
    if (static_cast<int>(accepted.size()) < spec.twinOffset) {
      std::cerr << "puzzlepack: only " << accepted.size() << " puzzles for " << spec.list << "\n";
      ok = false;
      continue;
    }
    std::stable_sort(accepted.begin(), accepted.end(), [](const Puzzle& a, const Puzzle& b) { return a.keep < b.keep; });
    std::array<int, 3> tiers{};
    for (const auto& p : accepted) ++tiers[static_cast<size_t>(p.keep / 1'000'000)];
    std::printf("%s: accepted by tier (Fluent, Twemoji, faces): %d %d %d\n", spec.list, tiers[0], tiers[1], tiers[2]);
    accepted.resize(static_cast<size_t>(spec.twinOffset));
    orderByDifficulty(accepted);
    ok = writeList(options.assets, spec, accepted) && ok;
    // Which artwork each line came from, for reviewing contact sheets; not part of the pack.
    std::ofstream origins(fs::path(options.sources) / (std::string(spec.list) + "-origins.tsv"));
    for (size_t i = 0; i < accepted.size(); ++i) origins << i << '\t' << accepted[i].name << '\t' << accepted[i].origin << '\n';
  }
  return writeBase(options.assets) && ok;
}

}  // namespace pack
