// CommandLine.h: the game's command line to launch options.
#pragma once

#include "app/LaunchOptions.h"

// Returns -1 when the run should go ahead, else the exit code (help shown, or a usage error
// printed).
int parseCommandLine(int argc, char** argv, app::LaunchOptions& out);
