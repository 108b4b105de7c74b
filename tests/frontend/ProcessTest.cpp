// ProcessTest.cpp: the game executable run headless: screenshots at two window sizes,
// scripts that drive the board, and the start-up and script errors.
#include <nlohmann/json.hpp>

#include "FrontendFixture.h"
#include "engine/ScriptCommands.h"
#include "platform/Log.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "game/Blocks.h"
#include "game/BoardStarter.h"
#include "game/GameControl.h"

namespace {

using namespace frontend_test;

// The scene's background, an empty cell, and the ink of a filled one (scenes/main.json).
constexpr unsigned kBackground = 0xf3efe6, kEmpty = 0xffffff, kFilled = 0x2e3a52;

// Where the game puts an Easy board's cells in a window of the given size, and what the board
// holds, worked out by starting the same board in process (a fresh player's first Easy puzzle,
// with the same pre-marks, as the executable shows on a fresh data folder).
struct BoardGeometry {
    // Owns the scene that `board` points into, so the pointer is good only as long as this object
    // lives.
    SceneHarness h;
    GameControl* board = nullptr;
    BoardGeometry(float w, float hgt) : h(w, hgt) {
        h.scene->LoadScene("scenes/main");
        // The level must be the one the tests pass as --start-board 1; otherwise the cells found
        // here would describe a different board from the one in the pictures.
        EXPECT_TRUE(BoardStarter::StartNewBoard(*h.scene, 1));
        h.frame();
        board = h.scene->Find("GameControl")->GetComponent<GameControl>();
    }
    // Gives the window pixel of a cell for the size the harness was built with. A failed lookup is
    // recorded as a test failure and returns a default position, so the test goes on to its other
    // checks.
    engine::Vec2 cell(int r, int c) {
        std::string error;
        auto p = engine::ScriptCommands::cellPixel(*h.scene, h.screen.size(), r, c, error);
        EXPECT_TRUE(p) << error;
        return p ? *p : engine::Vec2{};
    }
    Blocks* piece(int r, int c) { return board->GetPiece(r, c, "test"); }
    // The first unmarked cell whose solution is `solution` (2 filled, 1 empty), after `after`.
    std::pair<int, int> find(int solution, std::pair<int, int> after = {-1, -1}) {
        // Scans row by row. Pairs compare by row and then by column, so the default {-1, -1} lets
        // (0, 0) through, while an `after` of (2, 3) makes the search resume at (2, 4). Cells with
        // a type other than 0 are skipped because the pre-marks have already settled them.
        for (int r = 0; r < board->rowIndex; ++r)
            for (int c = 0; c < board->colIndex; ++c)
                if (std::make_pair(r, c) > after && piece(r, c)->solution == solution && piece(r, c)->type == 0)
                    return {r, c};
        // Recording a failure does not leave the function, so a cell must still be returned; (0,
        // 0) is only a filler.
        ADD_FAILURE() << "no unmarked cell with solution " << solution;
        return {0, 0};
    }
    // Two unmarked empty cells side by side: (r, c) and (r, c + 1).
    std::pair<int, int> emptyPair() {
        // The bound c + 1 < colIndex keeps both cells in one row: with 10 columns the last pair
        // starts at column 8.
        for (int r = 0; r < board->rowIndex; ++r)
            for (int c = 0; c + 1 < board->colIndex; ++c)
                if (piece(r, c)->solution == 1 && piece(r, c)->type == 0 && piece(r, c + 1)->solution == 1 &&
                    piece(r, c + 1)->type == 0)
                    return {r, c};
        ADD_FAILURE() << "no two unmarked empty cells side by side";
        return {0, 0};
    }
};

// Writes (3, 7) as "3 7", the form in which the script's tapcell and drag lines take a cell.
std::string cellWords(std::pair<int, int> rc) { return std::to_string(rc.first) + " " + std::to_string(rc.second); }

// Gives each test its own temporary folder. Calls to run() within one test share the data folder
// inside it, so a later run starts from what an earlier one saved unless the test deletes that
// folder first.
struct GameRun : ::testing::Test {
    TempDir dir;
    RunResult run(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--assets", NONOGRAM_ASSETS_DIR});
        return runGame(args, dir / "output.txt");
    }
};

TEST_F(GameRun, HeadlessScreenshotShowsTheBoardAndScalesWithTheWindow) {
    auto big = run({"--headless", "--frames", "5", "--start-board", "1", "--screenshot", (dir / "big.png").string()});
    ASSERT_EQ(big.exitCode, 0) << big.out;
    fs::remove_all(dir / "data");
    // Twice the size rather than half: a window too small to draw the clues legibly zooms
    // the board instead of scaling it.
    auto twice = run({"--headless", "--frames", "5", "--start-board", "1", "--window", "1080x1920", "--screenshot",
                      (dir / "twice.png").string()});
    ASSERT_EQ(twice.exitCode, 0) << twice.out;
    platform::Image a = readPng(dir / "big.png"), b = readPng(dir / "twice.png");
    ASSERT_EQ(a.width, 540);
    ASSERT_EQ(a.height, 960);
    ASSERT_EQ(b.width, 1080);
    ASSERT_EQ(b.height, 1920);

    BoardGeometry g(540, 960);
    auto empty = g.find(1), filled = g.find(2);
    struct Sample {
        const char* what;
        engine::Vec2 at;
        unsigned colour;
    };
    const Sample samples[] = {
        {"background", {6, 6}, kBackground},
        {"unmarked empty cell", g.cell(empty.first, empty.second), kEmpty},
        {"unmarked filled cell", g.cell(filled.first, filled.second), kEmpty},
    };
    for (const Sample& s : samples) {
        Rgb large = pixelAt(a, static_cast<int>(s.at.x), static_cast<int>(s.at.y));
        Rgb doubled = pixelAt(b, static_cast<int>(s.at.x * 2), static_cast<int>(s.at.y * 2));
        EXPECT_TRUE(near(large, hex(s.colour))) << s.what << " at 540x960: " << str(large);
        EXPECT_TRUE(near(doubled, hex(s.colour))) << s.what << " at 1080x1920: " << str(doubled);
    }
}

TEST_F(GameRun, ScriptDrivesTheBoardAndTheDumpReflectsTheTaps) {
    BoardGeometry g(540, 960);
    auto filled = g.find(2), empty = g.find(1), pair = g.emptyPair();
    if (empty == pair || empty == std::make_pair(pair.first, pair.second + 1))
        empty = g.find(1, {pair.first, pair.second + 1});
    engine::Vec2 emptyAt = g.cell(empty.first, empty.second);
    writeText(dir / "play.txt",
              "# fill one cell, switch to crosses, cross one by its pixels and two by a drag\n"
              "wait 2\n"
              "tapcell " +
                  cellWords(filled) +
                  "\n"
                  "press BtnClose\n"
                  "\n"
                  "tap " +
                  std::to_string(emptyAt.x) + " " + std::to_string(emptyAt.y) +
                  "\n"
                  "drag " +
                  cellWords(pair) + " " + cellWords({pair.first, pair.second + 1}) +
                  "\n"
                  "screenshot " +
                  (dir / "mid.png").string() +
                  "\n"
                  "dump " +
                  (dir / "mid.json").string() +
                  "\n"
                  "key space\n"
                  "wait 3\n");
    // The reveal key is a developer key: the development editor's. Fixed stepping (the
    // default): this run counts the frames each command takes, which window pacing would skip.
    auto r = run({"--headless", "--platform", "editor", "--start-board", "1", "--script", (dir / "play.txt").string(),
                  "--frames", "4", "--dump", (dir / "end.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;

    auto mid = nlohmann::json::parse(readText(dir / "mid.json"));
    const auto& type = mid["board"]["type"];
    EXPECT_EQ(type[filled.first][filled.second], 2);
    EXPECT_EQ(type[empty.first][empty.second], 1);
    EXPECT_EQ(type[pair.first][pair.second], 1);
    EXPECT_EQ(type[pair.first][pair.second + 1], 1);
    EXPECT_EQ(mid["board"]["life"], 3);
    // wait 2 + three taps of two frames + a drag over two cells (press, move, release).
    EXPECT_EQ(mid["frame"], 2 + 6 + 3);
    EXPECT_FALSE(mid["sounds"].empty());

    auto end = nlohmann::json::parse(readText(dir / "end.json"));
    EXPECT_EQ(end["frame"], 11 + 1 + 3 + 4);  // the frames run after the script
    EXPECT_EQ(end["board"]["status"], 1);     // the reveal key pauses the board

    engine::Vec2 at = g.cell(filled.first, filled.second);
    Rgb ink = pixelAt(readPng(dir / "mid.png"), static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(near(ink, hex(kFilled), 40)) << str(ink);
}

TEST_F(GameRun, ScriptFailuresExitNonZeroNamingTheLine) {
    struct Case {
        const char* scene;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"scenes/main", "wait 1\nbogus 3\n", "script line 2: unknown command 'bogus'"},
        {"scenes/main", "wait 1\n# note\npress NoSuchButton\n", "script line 3: no active object named 'NoSuchButton'"},
        {"scenes/main", "wait 1\npress DifficultText\n", "script line 2: 'DifficultText' has no button to click"},
        {"scenes/main", "wait 1\ntapcell 15 0\n", "script line 2: no cell (15, 0) on the board"},
        {"scenes/main", "wait 1\ntap 10\n", "script line 2: expected 'tap X Y'"},
        {"scenes/main", "key f13\n", "script line 1: expected 'key NAME'"},
    };
    for (const Case& c : cases) {
        writeText(dir / "bad.txt", c.script);
        std::string assets = NONOGRAM_ASSETS_DIR;
        auto r = runGame({"--headless", "--scene", c.scene, "--start-board", "1", "--script",
                          (dir / "bad.txt").string(), "--assets", assets, "--data-dir", (dir / "data").string()},
                         dir / "output.txt");
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.out;
    }
}

// A package like the real one (links to its files) in which one file is replaced.
fs::path packageWith(const TempDir& dir, const std::string& relative, const std::string& content,
                     const std::string& folder = "assets") {
    fs::path copy = dir / folder;
    fs::remove_all(copy);
    fs::path source = NONOGRAM_ASSETS_DIR;
    for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
        fs::path rel = fs::relative(it->path(), source);
        if (it->is_directory())
            fs::create_directories(copy / rel);
        else if (rel != relative)
            fs::create_symlink(it->path(), copy / rel);
    }
    std::ofstream(copy / relative, std::ios::binary) << content;
    return copy;
}

TEST_F(GameRun, MissingRequiredFilesGiveOneErrorLineNamingThePath) {
    const std::string missing = (dir / "no-such-assets").string();
    const std::string settingsFile = (dir / "assets" / "settings.json").string();
    const std::string brokenSettings =
        packageWith(dir, "settings.json", "{\n  \"displayName\": \"Nonogram\",\n  oops\n}\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--headless", "--assets", missing}, "assets folder not found: " + missing},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--scene", "scenes/nowhere"}, "scene file not found: "},
        {{"--headless", "--assets", packageWith(dir, "scenes/empty.json", "{}", "assets-empty-scene").string(), "--scene", "scenes/empty"},
         "scene scenes/empty: no UIManage (the screen registry); the game cannot start without it"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--script", missing}, "script file not found: " + missing},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--window", "0x100"}, "window size '0x100'"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--renderer", "opengl"}, "unknown renderer 'opengl'"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--script", "/dev/zero"},
         "script is not a regular file: /dev/zero"},
        {{"--headless", "--assets", NONOGRAM_ASSETS_DIR, "--script", dir.path.string()},
         "script is not a regular file: "},
        {{"--headless", "--assets", brokenSettings}, settingsFile + ": not valid JSON at line 3, column 3"},
        {{"--headless", "--frames", "many"}, "--frames"},
        {{"--headless", "--no-such-flag"}, "The following argument was not expected: --no-such-flag"},
        {{"--headless", "--start-board", "9"}, "--start-board"},
        {{"--headless", "--frames"}, "--frames"},
        {{"--headless", "--pace", "sometimes"}, "--pace"},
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

// An override from the environment the game cannot read stops the launch naming it, as a
// malformed flag does, rather than running on a value the user did not ask for.
TEST_F(GameRun, AMalformedEnvironmentOverrideStopsTheLaunchNamingIt) {
    setenv("NONOGRAM_HTTPCONNECTTIMEOUTSECONDS", "5s", 1);
    auto r = run({"--headless", "--frames", "1"});
    unsetenv("NONOGRAM_HTTPCONNECTTIMEOUTSECONDS");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out,
              "error: environment NONOGRAM_HTTPCONNECTTIMEOUTSECONDS='5s' is not a whole number (setting "
              "httpConnectTimeoutSeconds)\n");
}

}  // namespace

namespace {

using namespace frontend_test;

// Bold text is first drawn in a later frame than regular text: a damaged bold face must stop
// the launch as a damaged regular one does, not abort the game mid-frame.
TEST_F(GameRun, ADamagedFontStopsTheLaunchNamingTheFile) {
    for (const char* face : {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"}) {
        fs::path package = packageWith(dir, face, "not a font at all");
        auto r = runGame({"--headless", "--frames", "30", "--data-dir", (dir / "data").string(), "--assets",
                          package.string()},
                         dir / "output.txt");
        EXPECT_EQ(r.exitCode, 2) << face << ": " << r.out;
        EXPECT_NE(r.out.find("error: font cannot be opened: " + (package / face).string()), std::string::npos)
            << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST_F(GameRun, TheLogIsOnStandardErrorALineAnEntryWithInformationLinesOnlyWithTheLogFlag) {
    auto entries = [](const std::string& text, const char* levels) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.size() >= 2 && l[1] == ' ' && std::string_view(levels).find(l[0]) != std::string_view::npos)
                out.push_back(l.substr(2));
        return out;
    };
    auto withLog = runGame({"--headless", "--frames", "2", "--log", "--dump", (dir / "log.json").string(), "--assets",
                            NONOGRAM_ASSETS_DIR, "--data-dir", (dir / "data").string()},
                           dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_EQ(withLog.exitCode, 0) << readText(dir / "stderr.txt");
    const std::string err = readText(dir / "stderr.txt");
    EXPECT_TRUE(entries(readText(dir / "stdout.txt"), "IWE").empty()) << readText(dir / "stdout.txt");
    std::vector<std::string> printed = entries(err, "IWE");
    ASSERT_FALSE(entries(err, "I").empty()) << "the game's start-up writes no information line";
    // One line an entry: every line is one, and the snapshot remembers each of them, after the
    // data start-up too (a line break inside an entry printed as \n).
    size_t lineCount = 0;
    for (char ch : err) lineCount += ch == '\n';
    EXPECT_EQ(printed.size(), lineCount) << err;
    auto dump = nlohmann::json::parse(readText(dir / "log.json"));
    std::vector<std::string> remembered;
    for (const std::string e : dump["log"]) {
        std::string flat = platform::Log::formatLine(platform::LogLevel::Info, e);
        remembered.push_back(flat.substr(2, flat.size() - 3));
    }
    EXPECT_EQ(remembered, printed);

    // Without the flag the data start-up silences the log, no information line is printed, and
    // an error still is.
    std::string whole = readText(fs::path(NONOGRAM_ASSETS_DIR) / "Prefabs" / "UIblcok.json");
    fs::path package = packageWith(dir, "Prefabs/UIblcok.json", whole.substr(0, whole.size() / 3));
    writeText(dir / "script.txt", "wait 2\nsolve\nwait 120\n");
    auto quiet = runGame({"--headless", "--start-board", "0", "--script", (dir / "script.txt").string(), "--dump",
                          (dir / "quiet.json").string(), "--assets", package.string(), "--data-dir",
                          (dir / "data2").string()},
                         dir / "quiet-out.txt", dir / "quiet-err.txt");
    ASSERT_EQ(quiet.exitCode, 0) << readText(dir / "quiet-err.txt");
    const std::string quietErr = readText(dir / "quiet-err.txt");
    EXPECT_TRUE(entries(quietErr, "I").empty()) << quietErr;
    bool errorPrinted = false;
    for (const std::string& e : entries(quietErr, "E"))
        errorPrinted = errorPrinted || e.find("Prefabs/UIblcok: JSON syntax error") != std::string::npos;
    EXPECT_TRUE(errorPrinted) << quietErr;
    EXPECT_LT(nlohmann::json::parse(readText(dir / "quiet.json"))["log"].size(), remembered.size());
}

// One entry a line, whatever the entry holds.
TEST(LogLine, AnEntryIsOneLineWithItsLevelAndItsLineBreaksWrittenOut) {
    using platform::Log;
    using platform::LogLevel;
    EXPECT_EQ(Log::formatLine(LogLevel::Info, "plain"), "I plain\n");
    EXPECT_EQ(Log::formatLine(LogLevel::Warning, "{\n  \"a\": 1\r\n}"), "W {\\n  \"a\": 1\\r\\n}\n");
    EXPECT_EQ(Log::formatLine(LogLevel::Error, ""), "E \n");
}

TEST_F(GameRun, ADamagedTemplateIsLoggedAndTheGameGoesOn) {
    // Keeping the first third of the text cuts the JSON off before its closing brackets: from 900
    // bytes, 300 would remain.
    std::string whole = readText(fs::path(NONOGRAM_ASSETS_DIR) / "Prefabs" / "UIblcok.json");
    fs::path package = packageWith(dir, "Prefabs/UIblcok.json", whole.substr(0, whole.size() / 3));
    writeText(dir / "script.txt", "wait 2\nsolve\nwait 120\n");
    // Calls runGame with a full argument list because run() would add the undamaged assets folder.
    std::vector<std::string> args = {"--headless",    "--log",
                                     "--start-board", "0",
                                     "--script",      (dir / "script.txt").string(),
                                     "--dump",        (dir / "end.json").string(),
                                     "--data-dir",    (dir / "data").string(),
                                     "--assets",      package.string()};
    auto r = runGame(args, dir / "output.txt");
    // On failure only the last 2000 characters are shown: an output of 3500 is printed from
    // position 1500, a shorter one from the start.
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find("Prefabs/UIblcok: JSON syntax error"), std::string::npos) << r.out.substr(0, 3000);
    // With exceptions turned off, a missing or cut-off dump parses to a discarded value, and the
    // next check reports it as an ordinary failure.
    auto end = nlohmann::json::parse(readText(dir / "end.json"), nullptr, false);
    ASSERT_TRUE(end.is_object());
    // The two waits alone make 2 + 120 = 122 frames, so a higher count shows that the game did not
    // stop at the damaged template.
    EXPECT_GT(end["frame"].get<int>(), 122) << "every frame of the script ran";
}

}  // namespace

namespace {

using namespace frontend_test;

// A packager's first check of a build: every program names itself and the one version, the
// same the game reports to the maker's servers from its settings.
TEST(Programs, VersionFlagNamesTheProgramAndTheVersionOfTheSettings) {
    TempDir dir;
    auto settings = nlohmann::json::parse(readText(fs::path(NONOGRAM_ASSETS_DIR) / "settings.json"));
    const std::string version = settings.at("version").get<std::string>();
    const std::pair<const char*, const char*> programs[] = {
        {NONOGRAM_EXE, "nonogram"}, {NONOGRAM_BACKEND_EXE, "nonogram-backend"}, {PUZZLEPACK_EXE, "puzzlepack"}};
    for (const auto& [exe, name] : programs) {
        auto r = runProgram(exe, {"--version"}, dir / "version.txt");
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.out;
        EXPECT_EQ(r.out, std::string(name) + " " + version + "\n") << name;
    }
}

// Started from a console with no display, the window would run unseen until killed.
TEST(Programs, AWindowWithoutADisplayStopsWithOneErrorLine) {
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    auto r = runGame({"--frames", "2", "--data-dir", (dir / "data").string(), "--assets", NONOGRAM_ASSETS_DIR},
                     dir / "output.txt");
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "error: no display (use --headless)\n");
}

}  // namespace
