// ProcessTest.cpp: the game executable run headless: screenshots at two window sizes,
// scripts that drive the demonstration board, and the start-up and script errors.
#include <nlohmann/json.hpp>

#include "FrontendFixture.h"
#include "app/DemoBoard.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"

namespace {

using namespace frontend_test;

constexpr unsigned kBackground = 0xf4f1ea, kEmpty = 0xffffff, kFilled = 0x33416b, kButton = 0x4f7cf0;

// Where the demonstration scene puts things in a window of the given size, worked out by
// loading the same layout in process.
struct DemoGeometry {
    SceneHarness h;
    app::DemoBoard* board = nullptr;
    DemoGeometry(float w, float hgt) : h(w, hgt) {
        h.scene->LoadScene("scenes/demo");
        h.frame();  // the board frames its camera in the late phase
        board = h.scene->FindObjectOfType<app::DemoBoard>();
    }
    engine::Vec2 cell(int r, int c) {
        auto* cam = h.scene->FindObjectOfType<engine::Camera>();
        engine::Vec2 p = cam->WorldToScreenPoint(*board->cellWorldPosition(r, c), h.screen.size());
        return {p.x, h.screen.height - p.y};
    }
    // A point inside the button, clear of its label.
    engine::Vec2 buttonEdge() {
        engine::Rect r = engine::UiLayout::PixelRect(*h.scene->Find("CountButton"), h.screen.size());
        return {r.x + r.w * 0.12f, h.screen.height - r.center().y};
    }
};

struct GameRun : ::testing::Test {
    TempDir dir;
    RunResult run(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--assets", NONOGRAM_ASSETS_DIR});
        return runGame(args, dir / "output.txt");
    }
};

TEST_F(GameRun, HeadlessScreenshotShowsTheBoardAndScalesWithTheWindow) {
    auto big = run({"--headless", "--frames", "5", "--scene", "scenes/demo", "--screenshot", (dir / "big.png").string()});
    ASSERT_EQ(big.exitCode, 0) << big.out;
    auto small = run({"--headless", "--frames", "5", "--scene", "scenes/demo", "--window", "270x480", "--screenshot",
                      (dir / "small.png").string()});
    ASSERT_EQ(small.exitCode, 0) << small.out;
    platform::Image a = readPng(dir / "big.png"), b = readPng(dir / "small.png");
    ASSERT_EQ(a.width, 540);
    ASSERT_EQ(a.height, 960);
    ASSERT_EQ(b.width, 270);
    ASSERT_EQ(b.height, 480);

    DemoGeometry g(540, 960);
    struct Sample {
        const char* what;
        engine::Vec2 at;
        unsigned colour;
    };
    const Sample samples[] = {
        {"background", {6, 480}, kBackground},
        {"empty cell (7, 7)", g.cell(7, 7), kEmpty},
        {"empty cell (0, 14)", g.cell(0, 14), kEmpty},
        {"button", g.buttonEdge(), kButton},
    };
    for (const Sample& s : samples) {
        Rgb big = pixelAt(a, static_cast<int>(s.at.x), static_cast<int>(s.at.y));
        Rgb half = pixelAt(b, static_cast<int>(s.at.x / 2), static_cast<int>(s.at.y / 2));
        EXPECT_TRUE(near(big, hex(s.colour))) << s.what << " at 540x960: " << str(big);
        EXPECT_TRUE(near(half, hex(s.colour))) << s.what << " at 270x480: " << str(half);
    }
}

TEST_F(GameRun, ScriptDrivesTheBoardAndTheDumpReflectsTheTaps) {
    DemoGeometry g(540, 960);
    engine::Vec2 button = g.buttonEdge();
    writeText(dir / "play.txt",
              "# fill one cell, click the button twice, switch to crosses and cross a row\n"
              "wait 2\n"
              "tapcell 7 7\n"
              "press CountButton\n"
              "\n"
              "tap " + std::to_string(button.x) + " " + std::to_string(button.y) + "\n"
              "key space\n"
              "drag 3 3 3 6\n"
              "screenshot " + (dir / "mid.png").string() + "\n"
              "dump " + (dir / "mid.json").string() + "\n"
              "key escape\n"
              "wait 3\n");
    auto r = run({"--headless", "--scene", "scenes/demo", "--script", (dir / "play.txt").string(), "--frames", "4",
                  "--dump", (dir / "end.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;

    auto mid = nlohmann::json::parse(readText(dir / "mid.json"));
    EXPECT_EQ(mid["demo"]["counter"], 2);
    EXPECT_EQ(mid["demo"]["mode"], "cross");
    EXPECT_EQ(mid["demo"]["filled"], nlohmann::json::parse("[[7, 7]]"));
    EXPECT_EQ(mid["demo"]["crossed"], nlohmann::json::parse("[[3, 3], [3, 4], [3, 5], [3, 6]]"));
    // wait 2 + three taps of two frames + a key + a drag (press, three moves, release).
    EXPECT_EQ(mid["frame"], 2 + 6 + 1 + 5);
    EXPECT_EQ(mid["sounds"], nlohmann::json::parse(R"(["ui_click.mp3", "ui_click.mp3"])"));
    EXPECT_EQ(mid["prefs"]["demoCounter"], "2");

    auto end = nlohmann::json::parse(readText(dir / "end.json"));
    EXPECT_EQ(end["demo"]["backPresses"], 1);
    EXPECT_EQ(end["frame"], 14 + 1 + 3 + 4);  // the frames run after the script

    Rgb filled = pixelAt(readPng(dir / "mid.png"), static_cast<int>(g.cell(7, 7).x), static_cast<int>(g.cell(7, 7).y));
    EXPECT_TRUE(near(filled, hex(kFilled))) << str(filled);

    // The counter was flushed to the store at exit: the next run starts from it.
    writeText(dir / "again.txt", "press CountButton\ndump " + (dir / "again.json").string() + "\n");
    ASSERT_EQ(run({"--headless", "--scene", "scenes/demo", "--script", (dir / "again.txt").string()}).exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(readText(dir / "again.json"))["demo"]["counter"], 3);
}

TEST_F(GameRun, ScriptFailuresExitNonZeroNamingTheLine) {
    const fs::path emptyAssets = dir / "assets";
    fs::create_directories(emptyAssets / "scenes");
    writeText(emptyAssets / "scenes" / "empty.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    struct Case {
        const char* scene;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"scenes/demo", "wait 1\nbogus 3\n", "script line 2: unknown command 'bogus'"},
        {"scenes/demo", "wait 1\n# note\npress NoSuchButton\n", "script line 3: no active object named 'NoSuchButton'"},
        {"scenes/demo", "press Title\n", "script line 1: 'Title' has no button to click"},
        {"scenes/demo", "tapcell 15 0\n", "script line 1: no cell (15, 0) on the board"},
        {"scenes/demo", "wait 1\ntap 10\n", "script line 2: expected 'tap X Y'"},
        {"scenes/demo", "key f13\n", "script line 1: expected 'key NAME'"},
        {"scenes/empty", "wait 1\ntapcell 0 0\n", "script line 2: no board: no active object named 'GameControl'"},
    };
    for (const Case& c : cases) {
        writeText(dir / "bad.txt", c.script);
        std::string assets = std::string(c.scene) == "scenes/empty" ? emptyAssets.string() : NONOGRAM_ASSETS_DIR;
        auto r = runGame({"--headless", "--scene", c.scene, "--script", (dir / "bad.txt").string(), "--assets", assets,
                          "--data-dir", (dir / "data").string()},
                         dir / "output.txt");
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.out;
    }
}

TEST_F(GameRun, LogFlagKeepsTheLogOnStandardOutputAndInTheSnapshot) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("I ", 0) == 0 || l.rfind("W ", 0) == 0 || l.rfind("E ", 0) == 0) out.push_back(l.substr(2));
        return out;
    };
    auto withLog = run({"--headless", "--frames", "2", "--log", "--dump", (dir / "log.json").string()});
    ASSERT_EQ(withLog.exitCode, 0) << withLog.out;
    // Run again with standard error apart, to see which stream the lines took.
    auto split = runGame({"--headless", "--frames", "2", "--log", "--assets", NONOGRAM_ASSETS_DIR, "--data-dir",
                          (dir / "data2").string()},
                         dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_EQ(split.exitCode, 0);
    std::vector<std::string> printed = lines(readText(dir / "stdout.txt"));
    ASSERT_FALSE(printed.empty()) << "the game's start-up writes no log line to standard output";
    EXPECT_TRUE(lines(readText(dir / "stderr.txt")).empty()) << readText(dir / "stderr.txt");

    // The snapshot remembers what was printed, after the data start-up too.
    auto dump = nlohmann::json::parse(readText(dir / "log.json"));
    std::vector<std::string> remembered = dump["log"];
    EXPECT_EQ(remembered, lines(withLog.out));

    // Without the flag the data start-up silences the log.
    auto quiet = run({"--headless", "--frames", "2", "--dump", (dir / "quiet.json").string()});
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_LT(nlohmann::json::parse(readText(dir / "quiet.json"))["log"].size(), remembered.size());
}

// A package like the real one (links to its files) in which one file is replaced.
fs::path packageWith(const TempDir& dir, const std::string& relative, const std::string& content) {
    fs::path copy = dir / "assets";
    fs::remove_all(copy);
    fs::path source = NONOGRAM_ASSETS_DIR;
    for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
        fs::path rel = fs::relative(it->path(), source);
        if (it->is_directory()) fs::create_directories(copy / rel);
        else if (rel != relative) fs::create_symlink(it->path(), copy / rel);
    }
    std::ofstream(copy / relative, std::ios::binary) << content;
    return copy;
}

TEST_F(GameRun, MissingRequiredFilesGiveOneErrorLineNamingThePath) {
    const std::string missing = (dir / "no-such-assets").string();
    const std::string settingsFile = (dir / "assets" / "settings.json").string();
    const std::string brokenSettings = packageWith(dir, "settings.json", "{\n  \"displayName\": \"Nonogram\",\n  oops\n}\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--headless", "--assets", missing}, "assets folder not found: " + missing},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--scene", "scenes/nowhere"}, "scene file not found: "},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--script", missing}, "script file not found: " + missing},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--window", "0x100"}, "window size '0x100'"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--renderer", "opengl"}, "unknown renderer 'opengl'"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--script", "/dev/zero"}, "script is not a regular file: /dev/zero"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--script", dir.path.string()}, "script is not a regular file: "},
        {{"--headless", "--assets", brokenSettings}, settingsFile + ": not valid JSON at line 3, column 3"},
        {{"--headless", "--frames", "many"}, "--frames"},
        {{"--headless", "--no-such-flag"}, "The following argument was not expected: --no-such-flag"},
        {{"--headless", "--start-board", "9"}, "--start-board"},
        {{"--headless", "--frames"}, "--frames"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        auto r = runGame(args, dir / "output.txt");
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find("error: " + c.named), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

}  // namespace

namespace {

using namespace frontend_test;

TEST_F(GameRun, ADamagedTemplateIsLoggedAndTheGameGoesOn) {
    std::string whole = readText(fs::path(NONOGRAM_ASSETS_DIR) / "Prefabs" / "UIblcok.json");
    fs::path package = packageWith(dir, "Prefabs/UIblcok.json", whole.substr(0, whole.size() / 3));
    writeText(dir / "script.txt", "wait 2\nsolve\nwait 120\n");
    std::vector<std::string> args = {"--headless", "--log", "--start-board", "0", "--script", (dir / "script.txt").string(), "--dump",
                                     (dir / "end.json").string(), "--data-dir", (dir / "data").string(),
                                     "--assets", package.string()};
    auto r = runGame(args, dir / "output.txt");
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find("Prefabs/UIblcok: JSON syntax error"), std::string::npos) << r.out.substr(0, 3000);
    auto end = nlohmann::json::parse(readText(dir / "end.json"), nullptr, false);
    ASSERT_TRUE(end.is_object());
    EXPECT_GT(end["frame"].get<int>(), 122) << "every frame of the script ran";
}

}  // namespace
