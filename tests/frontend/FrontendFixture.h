// FrontendFixture.h: running the game executable, reading its pictures, and a headless
// front end over an in-process scene.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Image.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sim/SimClock.h"
#include "support/Wiring.h"

// POSIX leaves this declaration to the program. Children are started with it, so a variable a test
// sets with setenv before a run reaches the game.
extern char** environ;

namespace frontend_test {

namespace fs = std::filesystem;

struct RunResult {
    // Stays -1 when the program could not be started at all.
    int exitCode = -1;
    std::string out;  // standard output and error together
};

// Bytes are read unchanged, line breaks included. A file that cannot be opened gives an empty
// string, not an error.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before a
// program is started to read it.
inline void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A fresh folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "nonogram-frontend-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer.
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

// Runs a built program with the given arguments and waits for it. Standard error goes to
// errorFile when one is given, else into outputFile with standard output.
inline RunResult runProgram(const std::string& exe, const std::vector<std::string>& args, const fs::path& outputFile,
                            const fs::path& errorFile = {}) {
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of `all`, so `all` must be complete before the first pointer is
    // taken and stay unchanged until the spawn. The list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added: descriptor 1 is already the file when 2 is duplicated
    // from it. The other way round, errors would go to the test's own output. Sharing one open
    // file also keeps the two streams from overwriting each other.
    if (errorFile.empty())
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    else
        posix_spawn_file_actions_addopen(&fa, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A program ended by a signal gets 128 plus its number, as in a shell: an abort, signal 6,
        // reads as 134.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    // When errorFile is given this holds standard output alone, and the caller reads the errors
    // from that file.
    r.out = readText(outputFile);
    return r;
}

inline RunResult runGame(const std::vector<std::string>& args, const fs::path& outputFile,
                         const fs::path& errorFile = {}) {
    return runProgram(NONOGRAM_EXE, args, outputFile, errorFile);
}

inline platform::Image readPng(const fs::path& p) {
    auto bytes = platform::readFileBytes(p);
    // A file that is missing or does not decode gives a default Image, so check the size before
    // reading pixels.
    if (!bytes) return {};
    auto img = platform::Image::decode(*bytes);
    return img ? *img : platform::Image{};
}

// Colour at window pixel (x, y), origin top-left, as 0-255 channels.
struct Rgb {
    int r, g, b;
};
inline Rgb pixelAt(const platform::Image& img, int x, int yTop) {
    // The image's rows count from the bottom: in a picture 960 high, window row 6 is image row
    // 953.
    const auto& c = img.at(x, img.height - 1 - yTop);
    // Adding a half rounds to the nearest level, where the cast alone would cut 127.99 to 127.
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}
// Every channel must be within the tolerance, the limit included. White and 0xf3efe6 differ by 12,
// 16 and 25, so the default still tells them apart by green and blue.
inline bool near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline std::string str(Rgb c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }
inline Rgb hex(unsigned v) {
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}

// A scene with the services the game's layouts need, stepped by hand.
struct SceneHarness {
    platform::SimClock clock;
    platform::FileResources resources{NONOGRAM_ASSETS_DIR};
    platform::MemoryPreferenceStore prefs;
    platform::Settings settings;
    platform::SimHost host;
    platform::RecordingAudio audio;
    engine::Input input;
    engine::Screen screen;
    engine::Services services;
    engine::ComponentRegistry components;
    // Declared last so that it is destroyed first, while the services it was built on still exist.
    std::unique_ptr<engine::Scene> scene;

    explicit SceneHarness(float width = 540, float height = 960) {
        screen.width = width;
        screen.height = height;
        // The services are given the addresses of this object's members, so the harness must stay
        // where it was built.
        services.provide<platform::Clock>(&clock);
        services.provide<platform::Resources>(&resources);
        services.provide<platform::PreferenceStore>(&prefs);
        settings.LoadFile(std::string(NONOGRAM_ASSETS_DIR) + "/settings.json");
        services.provide<platform::Settings>(&settings);
        services.provide<platform::Host>(&host);
        services.provide<platform::Audio>(&audio);
        services.provide<engine::Input>(&input);
        services.provide<engine::Screen>(&screen);
        // Wiring comes after every service is provided and before the scene is made from them.
        testwiring::wire(services, components);
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
    }
    void frame() {
        clock.beginFrame();
        // No input is passed, so a frame stepped here carries no new taps or keys.
        input.BeginFrame({});
        scene->Frame();
    }
};

}  // namespace frontend_test
