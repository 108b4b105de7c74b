// Launcher.h: start-up and the run: settings and command line, the platform services and
// every registered back end, the app and its scene, then the windowed loop, or the
// headless script and frames, and at exit the screenshot, the dump and the final flush.
#pragma once

#include "app/LaunchOptions.h"

namespace app {

class Launcher {
public:
    // Exit codes: 0 done; 1 the script failed ("script line N: ..." on standard error);
    // 2 start-up failed (one "error: ..." line naming what is missing).
    static int Run(const LaunchOptions& options);
};

}  // namespace app
