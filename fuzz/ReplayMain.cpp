// ReplayMain.cpp: runs a fuzz target without libFuzzer: every file of the corpus folders,
// then a seeded stream of mutations (byte flips, insertions, deletions, splices, cuts). Each
// mutant joins the pool it is drawn from, so later mutations build on earlier ones and walk
// further from the corpus than one step. A parser that crashes or hangs on odd input fails
// its ctest; `--seed N` picks another stream (the seed is printed first, so a failing run
// can be repeated exactly).
//   fuzz_<area> [--iterations N] [--seed N] CORPUS_DIR_OR_FILE...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

uint64_t gState = 0x9e3779b97f4a7c15ULL;
uint64_t next() {
    gState ^= gState << 13;
    gState ^= gState >> 7;
    gState ^= gState << 17;
    return gState;
}

std::vector<uint8_t> mutate(std::vector<uint8_t> in, const std::vector<std::vector<uint8_t>>& pool) {
    int steps = 1 + static_cast<int>(next() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (next() % 5) {
            case 0:
                if (!in.empty()) in[next() % in.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
                break;
            case 1:
                in.insert(in.begin() + static_cast<long>(in.empty() ? 0 : next() % (in.size() + 1)),
                          static_cast<uint8_t>(next()));
                break;
            case 2:
                if (!in.empty()) in.erase(in.begin() + static_cast<long>(next() % in.size()));
                break;
            case 3: {  // splice a piece of another input
                const auto& other = pool[next() % pool.size()];
                if (other.empty()) break;
                size_t from = next() % other.size(), len = 1 + next() % std::min<size_t>(64, other.size() - from);
                size_t at = in.empty() ? 0 : next() % (in.size() + 1);
                in.insert(in.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                          other.begin() + static_cast<long>(from + len));
                break;
            }
            default:
                if (in.size() > 1) in.resize(next() % in.size());  // truncate
        }
    }
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    long iterations = 1000;
    uint64_t seed = 0x9e3779b97f4a7c15ULL;
    std::vector<std::vector<uint8_t>> pool;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc) {
            iterations = std::strtol(argv[++i], nullptr, 10);
            continue;
        }
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
            if (seed == 0) seed = 1;  // the generator's one stuck state
            continue;
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(argv[i], ec)) {
            std::ifstream f(argv[i], std::ios::binary);
            pool.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            continue;
        }
        for (auto& e : std::filesystem::directory_iterator(argv[i], ec)) {
            std::ifstream f(e.path(), std::ios::binary);
            pool.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        }
    }
    gState = seed;
    std::printf("fuzz replay: seed %llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    if (pool.empty()) pool.emplace_back();
    const size_t corpusSize = pool.size();
    for (auto& input : pool) LLVMFuzzerTestOneInput(input.data(), input.size());
    constexpr size_t kPoolLimit = 4096;
    for (long i = 0; i < iterations; ++i) {
        auto m = mutate(pool[next() % pool.size()], pool);
        LLVMFuzzerTestOneInput(m.data(), m.size());
        // Kept as a parent for later mutations; the corpus itself is never pushed out.
        if (pool.size() < kPoolLimit)
            pool.push_back(std::move(m));
        else if (corpusSize < kPoolLimit)
            pool[corpusSize + next() % (kPoolLimit - corpusSize)] = std::move(m);
    }
    std::printf("fuzz replay: %zu corpus inputs, %ld mutations, no crash\n", corpusSize, iterations);
    return 0;
}
