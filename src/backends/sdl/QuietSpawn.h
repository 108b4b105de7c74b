// QuietSpawn.h: starting a program from an argument vector with its output and error output
// going to /dev/null: the commands the game runs (the notifier, the timer units) complain
// about a missing daemon or bus in ways that only clutter the game's own output.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts args[0] (looked up on PATH unless it holds a "/") with args as its argument vector;
// the child's pid, or -1 with the spawn error in *error when one is asked for. Attributes may
// be null (the defaults).
pid_t spawnQuiet(const std::vector<std::string>& args, const posix_spawnattr_t* attributes, int* error = nullptr);

}  // namespace platform
