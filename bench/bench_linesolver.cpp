// bench_linesolver.cpp: line-solver throughput on every puzzle of the shipped 10- and 15-by-15 lists.
#include <benchmark/benchmark.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/LineSolver.h"

namespace {

// Turns the shipped puzzle pictures into row and column clues and times how fast LineSolver solves
// them. loadList reads picture names from a list, decodes each picture and keeps only its clues;
// solveAll then solves the whole set on every pass. Each list is loaded once, into a
// function-local static before the timed loop, so file and PNG work stay out of the result.
struct Clues {
    std::vector<LineSolver::Clue> rows, columns;
};

// The clues of the first `count` pictures of a list; empty when the pack is missing.
std::vector<Clues> loadList(const char* list, const char* folder, int n, int count) {
    const std::filesystem::path assets(NONOGRAM_ASSETS_DIR);
    std::ifstream in(assets / list);
    std::vector<Clues> out;
    std::string line;
    for (int i = 0; i < count && std::getline(in, line); ++i) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // A skipped picture still uses up one of the count, so the result can be shorter than
        // count.
        if (!png_image_begin_read_from_file(&image, (assets / folder / line).string().c_str())) continue;
        // Eight-bit grey gives one byte per pixel, so pixels and grid share an index.
        image.format = PNG_FORMAT_GRAY;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) || static_cast<int>(image.width) != n)
            continue;
        std::vector<bool> grid(pixels.size());
        // Only pure white is an empty cell; a value of 254 already counts as filled.
        for (size_t k = 0; k < pixels.size(); ++k) grid[k] = pixels[k] != 255;
        out.push_back({LineSolver::rowClues(grid, n, n), LineSolver::columnClues(grid, n, n)});
    }
    return out;
}

void solveAll(benchmark::State& state, const std::vector<Clues>& puzzles) {
    if (puzzles.empty()) {
        state.SkipWithError("no puzzles found under NONOGRAM_ASSETS_DIR");
        return;
    }
    for (auto _ : state) {
        for (const auto& p : puzzles) benchmark::DoNotOptimize(LineSolver::solve(p.rows, p.columns));
    }
    // Ten passes over 435 puzzles count as 4,350 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * puzzles.size()));
    state.SetLabel("puzzles/s as items/s");
}

void BM_LineSolverPack10(benchmark::State& state) {
    static const auto puzzles = loadList("level10", "levels/10X10", 10, 435);
    solveAll(state, puzzles);
}

void BM_LineSolverPack15(benchmark::State& state) {
    static const auto puzzles = loadList("level15", "levels/15X15", 15, 447);
    solveAll(state, puzzles);
}

BENCHMARK(BM_LineSolverPack10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSolverPack15)->Unit(benchmark::kMillisecond);

}  // namespace
