// Tracks.h: the figures of each track of a built pack, as a Markdown table.
#pragma once

#include <string>

namespace pack {

// Prints per track: puzzles, runs per line, share of lines with 0 or 1 run, share solved in at
// most 2 sweeps, mean and largest sweeps. Returns false when the lists cannot be read.
bool printTrackMetrics(const std::string& assets);

}  // namespace pack
