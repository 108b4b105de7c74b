// BoardGamesTest.cpp: whole games scripted through the game executable, checked in its dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Plays scripted games in headless runs of the executable and checks the JSON state they write.
// run() always asks for a final dump in end.json, while `dump` lines in a script take snapshots at
// chosen moments; dump() reads back either kind. The data folder under `dir` outlives a run, so a
// second run in the same test is a later launch by the same player unless the test removes that
// folder first.
class BoardGames : public gamerun::GameFolder {
protected:
    BoardGames() : GameFolder("e2e-board-") {}

    // Runs the game headless with a script; `dumps` written by the script are read back. The
    // maker's servers point at a closed loopback port, so a backend a developer left running
    // on the default address cannot put ads over the boards.
    int run(const std::string& args, const std::string& script) {
        return runGame("script.txt", script,
                       "--host http://127.0.0.1:9 --dump '" + (dir / "end.json").string() + "' " + args);
    }
    // Follows the same naming rule as path(), so a snapshot written to path("x") is read with
    // dump("x"). Each run() writes end.json again, so take what you need from it before the next
    // run. Malformed JSON throws and fails the test.
    json dump(const std::string& name = "end") { return json::parse(gamerun::readText(dir / (name + ".json"))); }
    std::string path(const std::string& name) const { return (dir / (name + ".json")).string(); }
    static bool hasDialog(const json& d, const std::string& name) { return gamerun::listed(d["dialogs"], name); }
    // Cells (r, c) of the board whose solution is `value` and that show nothing yet.
    static std::vector<std::pair<int, int>> cells(const json& board, int value) {
        return gamerun::openCells(board, value);
    }
    // The line ends in a newline, so calls can be joined straight into a script string.
    static std::string tapLine(std::pair<int, int> cell) {
        return "tapcell " + std::to_string(cell.first) + " " + std::to_string(cell.second) + "\n";
    }
};

TEST_F(BoardGames, FreshPlayersNormalTrackPlays21Then23) {
    // The middle snapshot is taken after solving but before the next board is asked for, which
    // separates recording the progress from opening the next puzzle.
    ASSERT_EQ(run("--start-board 2", "wait 2\ndump " + path("first") + "\nsolve\nwait 90\ndump " + path("solved") +
                                         "\nstartboard 2\nwait 2\n"),
              0)
        << output();
    json first = dump("first"), solved = dump("solved"), end = dump();
    EXPECT_EQ(first["board"]["level"], 21);
    EXPECT_EQ(first["board"]["rowIndex"], 10);
    EXPECT_EQ(first["board"]["status"], 0);
    EXPECT_TRUE(hasDialog(first, "UIGame"));
    // The clues are the runs of the solution.
    for (size_t c = 0; c < 10; ++c) {
        std::vector<int> runs;
        int run = 0;
        for (size_t r = 0; r < 10; ++r) {
            // In a solution 2 is a filled cell and 1 an empty one. A run closes at the first
            // unfilled cell or at the last row: with rows 0, 1 and 9 filled, row 2 pushes 2 and
            // row 9 pushes 1, giving {2, 1}. Without the r == 9 test a run touching the last row
            // would be lost.
            if (first["board"]["solution"][r][c] == 2) ++run;
            if ((first["board"]["solution"][r][c] != 2 || r == 9) && run > 0) runs.push_back(run), run = 0;
        }
        EXPECT_EQ(first["clues"]["columns"][c].get<std::vector<int>>(), runs) << c;
    }
    EXPECT_TRUE(hasDialog(solved, "UILevelComplete"));
    // The record already names the next puzzle once the board is complete, before `startboard`
    // opens it.
    EXPECT_EQ(solved["player"]["Record"][2], 23);
    EXPECT_EQ(end["board"]["level"], 23);
    EXPECT_EQ(end["board"]["life"], 3);
}

TEST_F(BoardGames, BaseWrapsToPuzzleZeroAfterPuzzleEight) {
    std::string script = "wait 2\n";
    // Nine rounds in a single run: round i dumps puzzle i, solves it and asks for the same track
    // again. The ninth solve is of puzzle 8, so the board left for the final dump is the one after
    // the wrap.
    for (int i = 0; i < 9; ++i)
        script += "dump " + path(fmt::format("b{}", i)) + "\nsolve\nwait 56\nstartboard 0\nwait 2\n";
    ASSERT_EQ(run("--start-board 0", script), 0) << output();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dump(fmt::format("b{}", i))["board"]["level"], i);
    json end = dump();
    EXPECT_EQ(end["board"]["level"], 0);
    EXPECT_EQ(end["board"]["rowIndex"], 5);
}

TEST_F(BoardGames, ThirdWrongMovePausesTheBoardBehindTheOutOfLivesDialog) {
    // A scouting run that makes no move, only to learn which cells of this puzzle are empty.
    ASSERT_EQ(run("--start-board 2 --frames 2", ""), 0) << output();
    auto empty = cells(dump()["board"], 1);
    ASSERT_GE(empty.size(), 3u);
    // Forgets the scouting launch, so the scripted run starts as a new player on the same puzzle
    // and the cell positions still fit.
    fs::remove_all(dir / "data");
    ASSERT_EQ(run("--start-board 2", "wait 2\n" + tapLine(empty[0]) + tapLine(empty[1]) + "dump " + path("two") + "\n" +
                                         tapLine(empty[2]) + "wait 40\n"),
              0)
        << output();
    json two = dump("two"), end = dump();
    // A tap on an empty cell costs a life: 3 at the start, 1 after two taps and 0 after the third.
    // Only the third may pause the board (status 1) and open the dialog.
    EXPECT_EQ(two["board"]["life"], 1);
    EXPECT_FALSE(hasDialog(two, "UIWindow"));
    EXPECT_EQ(end["board"]["life"], 0);
    EXPECT_EQ(end["board"]["status"], 1);
    EXPECT_TRUE(hasDialog(end, "UIWindow"));
}

TEST_F(BoardGames, HintModeWithTwoHintsRevealsTwoCellsAndTheThirdTapOpensTheHintDialog) {
    ASSERT_EQ(run("--start-board 2 --frames 2", ""), 0) << output();
    auto filled = cells(dump()["board"], 2);
    // Both cell lists come from the scouting run's end.json, which the scripted run below
    // replaces.
    auto empty = cells(dump()["board"], 1);
    fs::remove_all(dir / "data");
    // One hint spent first leaves two.
    std::string script = "wait 2\npress BtnPromot\nwait 2\n" + tapLine(filled[0]) + "dump " + path("armed") + "\n" +
                         tapLine(filled[1]) + tapLine(empty[0]) + "dump " + path("spent") + "\n" + tapLine(filled[2]) +
                         "wait 40\n";
    ASSERT_EQ(run("--start-board 2", script), 0) << output();
    json armed = dump("armed"), spent = dump("spent"), end = dump();
    EXPECT_TRUE(armed["board"]["canTip"]);
    // Hint mode stays armed after a hint is spent, which is why the script presses the button only
    // once for several taps.
    EXPECT_EQ(armed["board"]["promptNumber"], 2);
    EXPECT_EQ(spent["board"]["promptNumber"], 0);
    EXPECT_EQ(spent["board"]["type"][filled[1].first][filled[1].second], 2);
    EXPECT_EQ(spent["board"]["type"][empty[0].first][empty[0].second], 1);
    // With a hint the tap on an empty cell marks it as empty (type 1) instead of counting as a
    // wrong move, so no life is lost.
    EXPECT_EQ(spent["board"]["life"], 3);
    // With no hints left, the third filled cell must stay untouched (type 0) while the dialog
    // pauses the board.
    EXPECT_EQ(end["board"]["type"][filled[2].first][filled[2].second], 0);
    EXPECT_EQ(end["board"]["status"], 1);
    EXPECT_TRUE(hasDialog(end, "UiRelife"));
}

TEST_F(BoardGames, EasyLevelTwoStartsWithHalfItsEmptyCellsMarkedTheSameEachTime) {
    const std::string script = "wait 2\nsolve\nwait 90\nstartboard 1\nwait 2\n";
    std::vector<json> boards;
    for (int i = 0; i < 2; ++i) {
        // Each pass starts from a new data folder, so equal boards mean the marks are repeatable
        // and not carried over from saved state.
        fs::remove_all(dir / "data");
        ASSERT_EQ(run("--start-board 1", script), 0) << output();
        boards.push_back(dump()["board"]);
    }
    const json& b = boards[0];
    EXPECT_EQ(b["level"], 2);
    int empty = 0, marked = 0;
    for (size_t r = 0; r < 10; ++r)
        for (size_t c = 0; c < 10; ++c) {
            empty += b["solution"][r][c] == 1;
            marked += b["type"][r][c] == 1;
        }
    // Integer division rounds down: 45 empty cells would mean 22 marks.
    EXPECT_EQ(marked, empty / 2);
    EXPECT_EQ(boards[0]["type"], boards[1]["type"]);
}

TEST_F(BoardGames, TamperedPlayerRecordReadsAsTheDefaults) {
    ASSERT_EQ(run("--start-board 2", "wait 2\nsolve\nwait 90\n"), 0) << output();
    // Proves that progress was really stored. Without this, reading level 21 after the edit would
    // prove nothing, as a new player gets 21 too.
    ASSERT_EQ(dump()["player"]["Record"][2], 23);
    {
        // The inner scope closes the store before the game opens the same database again.
        platform::SqlitePreferenceStore store(dir / "data" / "prefs.sqlite");
        ASSERT_TRUE(store.ok());
        std::string record = store.GetString("key_useInfo");
        ASSERT_NE(record.find("23"), std::string::npos);
        // Swaps two digits for two others, so the record keeps its length and its shape and
        // differs only in a value.
        record.replace(record.find("23"), 2, "25");
        store.SetString("key_useInfo", record);
        store.Save();
    }
    ASSERT_EQ(run("--start-board 2", "wait 2\n"), 0) << output();
    json end = dump();
    // Neither the edited 25 nor the earned 23 is used: the level and the guide flag are back at a
    // new player's values.
    EXPECT_EQ(end["board"]["level"], 21);
    EXPECT_TRUE(end["player"]["needGuide"]);
}

}  // namespace

namespace {

// A row r with filled cells at a, a+2 .. a+5, and three rows above it on the board.
bool findDragRow(const json& board, int& r, int& a) {
    const auto& sol = board["solution"];
    int n = static_cast<int>(sol.size());
    for (r = 0; r + 3 < n; ++r)
        for (a = 0; a + 5 < n; ++a) {
            bool ok = true;
            // Column a + 1 may hold anything, since the drag passes it on the row above. The other
            // columns must be filled, or painting them would cost a life.
            for (int c : {a, a + 2, a + 3, a + 4, a + 5}) ok = ok && sol[r][c] == 2;
            if (ok) return true;
        }
    // On failure r and a hold only where the scan stopped, so use them just after a true result.
    return false;
}

TEST_F(BoardGames, DragLockedToItsRowFollowsTheFingerAcrossOtherRows) {
    ASSERT_EQ(run("--start-board 3", "wait 2\n"), 0) << output();
    json first = dump();
    int r = 0, a = 0;
    ASSERT_TRUE(findDragRow(first["board"], r, a)) << "the first hard puzzle has no row to drag along";
    // Press on (r, a), step diagonally (locks nothing), back onto row r (locks the row), then
    // move the finger three rows up and on to column a + 5.
    std::string path = "drag " + std::to_string(r) + " " + std::to_string(a) + " " + std::to_string(r + 1) + " " +
                       std::to_string(a + 1) + " " + std::to_string(r) + " " + std::to_string(a + 2) + " " +
                       std::to_string(r + 3) + " " + std::to_string(a + 5) + "\nwait 5\n";
    // The first run made no move, so this launch opens the same puzzle and r and a still apply.
    // For r = 2, a = 1 the line is "drag 2 1 3 2 2 3 5 6". The local `path` hides the fixture's
    // path() in this test.
    ASSERT_EQ(run("--start-board 3", "wait 2\n" + path), 0) << output();
    json b = dump()["board"];
    EXPECT_EQ(b["type"][r][a + 5], 2) << "the locked row takes the finger's column";
    EXPECT_EQ(b["type"][r + 3][a + 5], 0) << "the row under the finger is not touched";
    EXPECT_EQ(b["type"][r + 1][a + 1], 0) << "the diagonal first step changes nothing";
    // The painted cells belong to the solution, so a lost life would mean the drag strayed to
    // another cell.
    EXPECT_EQ(b["life"], 3);
}

}  // namespace

namespace {

// The developer keys (Space reveals the picture, A names the picture after another list's
// line) belong to the development editor: on a player's desktop or phone a stray key press
// neither ends the board nor renames its picture.
TEST_F(BoardGames, DeveloperKeysWorkOnlyInTheEditor) {
    struct Case {
        const char* platform;
        bool keys;
    } cases[] = {{"android", false}, {"desktop", false}, {"editor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        const std::string platform = std::string("--platform ") + c.platform + " --start-board 3";
        ASSERT_EQ(run(platform, "wait 2\nkey Space\nwait 120\ndump " + path("space") + "\n"), 0) << output();
        json space = dump("space");
        EXPECT_EQ(hasDialog(space, "UILevelComplete"), c.keys);
        EXPECT_EQ(space["player"]["Record"][3], c.keys ? 2 : 0) << "the editor's reveal ends the board as won";
        if (!c.keys) {
            EXPECT_EQ(space["board"]["status"], 0);
            EXPECT_FALSE(space["board"]["starFade"]);
            EXPECT_TRUE(hasDialog(space, "UIGame"));
        }
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
    }
    // The name the level-complete screen shows after a Base board, with and without A pressed.
    auto nameAfter = [&](const char* platform, const std::string& keys) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        EXPECT_EQ(run(std::string("--platform ") + platform + " --start-board 0",
                      "wait 2\n" + keys + "solve\nwait 120\ndump " + path("named") + "\n"),
                  0)
            << output();
        json named = dump("named");
        EXPECT_TRUE(hasDialog(named, "UILevelComplete")) << platform;
        return named["screens"]["UILevelComplete"]["ImageName"].get<std::string>();
    };
    const std::string plain = nameAfter("desktop", "");
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(nameAfter("desktop", "key A\nwait 2\nkey A\nwait 2\n"), plain);
    EXPECT_EQ(nameAfter("android", "key A\nwait 2\n"), plain);
    EXPECT_NE(nameAfter("editor", "key A\nwait 2\n"), plain);
}

}  // namespace
