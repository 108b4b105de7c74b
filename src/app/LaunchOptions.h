// LaunchOptions.h: what the command line asks of a run (see the command line in docs/harness.md).
#pragma once

#include <string>

namespace app {

struct LaunchOptions {
    bool headless = false;
    int frames = 0;          // > 0: run this many frames (after the script), then exit
    std::string script;      // file of script commands
    std::string screenshot;  // PNG of the last frame, written at exit
    std::string dump;        // JSON snapshot, written at exit
    std::string dataDir;     // empty: ~/.local/share/nonogram
    std::string assetsDir;   // empty: ./assets
    std::string platform;    // empty: the setting
    std::string host;        // base address of the maker's servers; empty: the settings
    std::string window;      // "WxH"; empty: the setting
    std::string renderer;    // auto | software | hardware; empty: the setting
    std::string scene = "scenes/main";
    std::string pace;  // script pacing: fixed (a frame every 1/60 s) or window; empty: fixed
    bool log = false;
    int startBoard = -1;  // >= 0: start a new board of this difficulty after start-up
};

// "540x960" to a width and height (1 to 16384 each); false for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);

}  // namespace app
