// BoardFixture.h: the board of the real main scene, without a screen, on virtual time with
// simulated services, input fed frame by frame, and a resource folder of test pictures laid
// over the packaged assets. The board is handed a recording BoardScreens (ScreenCalls) where
// the game hands it the screens; it reads the real level lists through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "game/BoardScreens.h"
#include "game/LevelCatalogue.h"
#include "support/BoardSceneBase.h"

namespace boardtest {

using boardscene::OverlayResources;

// What the board asked of the screens, in the order asked.
struct ScreenCalls {
    LevelCatalogue levels;
    engine::Camera* camera = nullptr;
    bool onTop = true;              // what boardOnTop answers
    long long dailyWinDay = -1;     // what recordDailyWin answers
    bool daily = false;
    std::vector<std::string> asked;  // "lifeLost 2", "outOfLives", "outOfHints button", ...
    std::string caption;
    int hints = -1;  // the last count shown
    std::vector<int> dailyWins;  // days of the year whose win was recorded
    std::vector<engine::Color> picture;
    int pictureRows = 0, pictureCols = 0;
    int count(const std::string& what) const {
        int n = 0;
        for (auto& a : asked) n += a == what;
        return n;
    }
};

// Answers the board as the screens would, writing down each question; a start builds the
// board as the menu's start does (what is on show goes back to its pools first).
class RecordingScreens : public BoardScreens {
public:
    RecordingScreens(GameControl& board, ScreenCalls& calls) : board_(board), calls_(calls) {}
    LevelCatalogue* levels() override { return &calls_.levels; }
    engine::Camera* boardCamera() override { return calls_.camera; }
    void caption(const std::string& label) override { calls_.caption = label; }
    bool startBoard(int d) override {
        calls_.asked.push_back("startBoard " + std::to_string(d));
        if (board_.boardBuilt() || !board_.crosslist.empty() || !board_.tipnorth.empty()) {
            board_.CleabBoard();
            board_.ClearTip();
        }
        board_.CentertainTotal(d);
        if (!board_.boardBuilt()) board_.Pause();
        return board_.boardBuilt();
    }
    void boardStarted(int hints) override {
        calls_.asked.push_back("boardStarted");
        calls_.hints = hints;
    }
    void livesShown(int lives) override { calls_.asked.push_back("livesShown " + std::to_string(lives)); }
    void hintsShown(int hints) override { calls_.hints = hints; }
    void lifeLost(int lives) override { calls_.asked.push_back("lifeLost " + std::to_string(lives)); }
    void outOfLives() override { calls_.asked.push_back("outOfLives"); }
    void outOfHints(bool fromHintButton) override {
        calls_.asked.push_back(fromHintButton ? "outOfHints button" : "outOfHints");
    }
    void levelComplete(const std::vector<engine::Color>& picture, int rows, int cols) override {
        calls_.asked.push_back("levelComplete");
        calls_.picture = picture;
        calls_.pictureRows = rows;
        calls_.pictureCols = cols;
    }
    bool dailyBoard() const override { return calls_.daily; }
    void setDailyBoard(bool daily) override { calls_.daily = daily; }
    long long recordDailyWin(int dayOfYear) override {
        calls_.dailyWins.push_back(dayOfYear);
        return calls_.dailyWinDay;
    }
    bool boardOnTop() const override { return calls_.onTop; }

private:
    GameControl& board_;
    ScreenCalls& calls_;
};

class BoardFixture : public boardscene::BoardSceneBase {
public:
    // The scene holds the recording screens, which write to `calls`: it goes first.
    ~BoardFixture() override { scene.reset(); }

    // Loads the board of the game scene (its camera, music and board objects, no screen);
    // call after writing any overlay files.
    void load() {
        testwiring::wire(services, components);
        // The board is made with the recording screens in place of the game's.
        components.add("GameControl", [this] {
            auto gc = std::make_unique<GameControl>();
            gc->takeHooksOf<GameControl>();
            gc->screens = std::make_unique<RecordingScreens>(*gc, calls);
            return std::unique_ptr<engine::Component>(std::move(gc));
        });
        writeBoardScene();
        scene = std::make_unique<engine::Scene>(services);
        scene->makeCurrent();
        clock.beginFrame();
        // What the screen registry does when the scene loads: the data start-up and the lists.
        InitScript::StartGameData();
        calls.levels.bindResources(&resources);
        calls.levels.loadLists();
        scene->LoadScene("scenes/board");
        ASSERT_EQ(scene->FindIncludingInactive("Canvas"), nullptr) << "the board is tested without the screens";
        if (returningPlayer) GameUser::Instance.needGuide = false;
        board = scene->FindIncludingInactive("GameControl")->GetComponent<GameControl>();
        calls.camera = board->mainCamera;
        frames(1);
    }
    // The main scene's objects the board needs, as the layout "scenes/board" of the overlay.
    void writeBoardScene() {
        auto text = resources.LoadText("scenes/main.json");
        ASSERT_TRUE(text);
        nlohmann::json main = nlohmann::json::parse(*text), kept = nlohmann::json::array();
        for (auto& o : main["objects"])
            if (o["name"] == "BoardCamera" || o["name"] == "GameMusic" || o["name"] == "GameControl") kept.push_back(o);
        // Without the in-game screen the board's view has the whole window.
        for (auto& o : kept)
            for (auto& c : o["components"]) c.erase("hud");
        writeText("scenes/board.json", nlohmann::json{{"objects", kept}}.dump());
    }

    ScreenCalls calls;
};

}  // namespace boardtest
