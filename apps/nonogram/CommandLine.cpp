// CommandLine.cpp: the flags of the game executable.
#include "CommandLine.h"

#include <cstdio>

#include <CLI/CLI.hpp>

// Binds each flag to a field of the caller's options, then parses argv, so values land straight in
// `o` and an option left off the line keeps what the caller had set. Whatever fails its check or
// conversion throws out of the parse and becomes the return value 2.
int parseCommandLine(int argc, char** argv, app::LaunchOptions& o) {
    CLI::App cli{"Nonogram: the picture-logic puzzle game"};
    cli.set_version_flag("--version", "nonogram " NONOGRAM_VERSION);
    cli.add_flag("--headless", o.headless, "draw without a display (software pixels, virtual clock, no sound)");
    // Zero passes the check; --frames -1 ends in exit 2.
    cli.add_option("--frames", o.frames, "run N frames (after the script), then exit")->check(CLI::NonNegativeNumber);
    cli.add_option("--script", o.script, "drive the game with the commands in FILE");
    cli.add_option("--screenshot", o.screenshot, "write the last frame as a PNG at exit");
    cli.add_option("--dump", o.dump, "write the state snapshot as JSON at exit");
    cli.add_option("--data-dir", o.dataDir, "folder of the preference store and downloads");
    cli.add_option("--assets", o.assetsDir, "the assets folder");
    cli.add_option("--platform", o.platform, "android, desktop or editor");
    cli.add_option("--host", o.host, "base address of the maker's servers");
    cli.add_option("--window", o.window, "window size WxH, e.g. 540x960");
    cli.add_option("--renderer", o.renderer, "auto (software unless a GPU is present), software or hardware");
    cli.add_option("--scene", o.scene, "scene layout to load (default scenes/main)");
    cli.add_option("--pace", o.pace,
                   "script pacing: fixed (a frame every 1/60 s) or window (only the frames a window runs; "
                   "headless, its sleeps are skipped in virtual time)")
        ->check(CLI::IsMember({"fixed", "window"}));
    cli.add_flag("--log", o.log, "information lines too in the log on standard error");
    // Both ends are allowed: 4 is accepted, 5 is a usage error.
    cli.add_option("--start-board", o.startBoard,
                   "start a new board of difficulty D (0 Base .. 4 Daily) after start-up")
        ->check(CLI::Range(0, 4));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // --version lands here too. Success derives from ParseError, so this handler must stay
        // ahead of the next one, or asking for help would exit with 2.
        return cli.exit(e);  // the help text, exit 0
    } catch (const CLI::ParseError& e) {
        // A bad command line is a failed start-up: exit 2 with one error line.
        std::fprintf(stderr, "error: %s\n", e.what());
        return 2;
    }
    // Exit codes are zero or more, so the negative value tells main to carry on.
    return -1;
}
