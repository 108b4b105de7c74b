// Builder.h: turns rasterised emoji artwork into the shipped puzzle pack.
#pragma once

#include <string>

namespace pack {

struct BuildOptions {
    std::string sources;   // folder made by fetch-sources: <set>/index.tsv and <set>/*.png
    std::string curation;  // the curation rules (tools/puzzlepack/curation.txt)
    std::string assets;    // the assets folder to write into
};

// Writes the lists, the 10-by-10 and 15-by-15 pictures, the 5-by-5 pictures and the tutorial
// tree. Prints a summary; returns false (after saying why on stderr) when the sources cannot
// fill the lists.
bool buildPack(const BuildOptions& options);

}  // namespace pack
