// main.cpp: the game executable: the command line, then the launcher.
#include <filesystem>

#include "CommandLine.h"
#include "InstalledData.h"
#include "app/Launcher.h"

// Parses the command line, settles the assets folder and hands the options to the launcher, whose
// result is the exit code.
int main(int argc, char** argv) {
    app::LaunchOptions options;
    if (int rc = parseCommandLine(argc, argv, options); rc >= 0) return rc;
    std::error_code ec;
    // --assets wins, then the installed folder, then "assets" under the working directory.
    if (options.assetsDir.empty()) {
        if (auto installed = installedData(NONOGRAM_INSTALLED_ASSETS))
            options.assetsDir = installed->string();
        else
            options.assetsDir = std::filesystem::is_directory("assets", ec) ? "assets" : NONOGRAM_DEFAULT_ASSETS;
    }
    return app::Launcher::Run(options);
}
