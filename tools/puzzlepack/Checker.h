// Checker.h: verifies a puzzle pack as the game will read it.
#pragma once

#include <string>
#include <vector>

namespace pack {

// Checks the three lists, every picture they name, the 5-by-5 pictures and the tutorial tree.
// Each problem is one line "FILE[:LINE]: what is wrong"; an empty result means the pack is good.
std::vector<std::string> checkPack(const std::string& assets);

}  // namespace pack
