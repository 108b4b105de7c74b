// GameControl.h: the board controller: one square puzzle board at a time — its cells and
// clues built from a picture pair, the move rules with lives and hints, the drag lock, the
// completion sequence with the colour reveal, the level tracks and the pools.
//
// Runs first in the per-frame phase: it polls the input, then waits for a running colour
// reveal to end. Cells are one world unit apart and the board is centred on the origin;
// pieces[r][c] is row r (from the bottom), column c (from the left).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/BoardCells.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/BoardKeys.h"
#include "game/BoardScreens.h"
#include "game/TouchBase.h"
#include "platform/Random.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class Blocks;
class Tip;
class TipNorth;

class GameControl : public engine::Component, public engine::BoardCells {
public:
    enum PLAYSTATUS { RUN = 0, PAUSE = 1 };
    enum HANDDIR { NONE = 0, HORX = 1, VERY = 2 };

    // Board geometry and cells.
    engine::GameObject* Line[3] = {nullptr, nullptr, nullptr};
    int rowIndex = 10;
    int colIndex = 10;
    float oriPosx = -4.5f, oriPosy = -4.5f;
    float xoffset = -5.5f, yoffset = -5.5f;
    float whiteBlockSize = 1.0f;
    std::vector<std::vector<Blocks*>> pieces;
    std::vector<int> textureList;
    std::vector<engine::Color> textureCol;
    std::vector<engine::Color> textureCols;
    std::vector<int> useDate;
    float textSpriteWidth = 1.0f, textSpriteHeight = 2.0f;
    std::vector<Tip*> crosslist;
    std::vector<TipNorth*> tipnorth;
    engine::Vec2 cross, north;
    std::string textbkgCross = "Prefabs/Tip";       // column clue template
    std::string textbkgNorth = "Prefabs/TipNorth";  // row clue template
    std::vector<int> use;
    bool cansee = false;

    // Moves, lives and hints.
    int GameState = 2;  // 2 fill, 1 cross
    std::vector<int> State{0, 1, 2};
    PLAYSTATUS status = PAUSE;
    HANDDIR hand = NONE;
    TouchBase touchBase;
    int life = 3;
    int promptNumber = 3;
    int progress = 0;
    int row = 0, col = 0;  // last touched cell: `row` holds its column, `col` its row
    bool canTouch = false;
    bool canTip = false;
    engine::Vec2 starPos;          // (row, column) where the stroke began
    engine::Vec2 HoldPos{-1, -1};  // (row, column) under the finger
    Blocks* seBlock = nullptr;
    bool nextTouch = false;
    // The mode the stroke under way marks in whatever `GameState` says (a right-button or
    // Shift press crosses; the keyboard's keys fill or cross), or -1 for `GameState`'s. Set
    // when a stroke begins.
    int strokeMode = -1;
    BoardKeys keys;
    // What the board asks of the screens around it, handed over when the scene is wired;
    // none in a bare board.
    std::unique_ptr<BoardScreens> screens;

    // Set-up and progression.
    std::string blocks = "Prefabs/Blocks";  // cell template
    bool starFade = false;
    float fadeColorTime = 0.04f;
    int level = 0;
    int Diff = 0;
    int grow = 0;
    int accordingTo = 0;
    std::vector<engine::Vec2> accordingPool;  // (row, column)
    std::unique_ptr<platform::Random> random;
    engine::GameObject* BlockPool = nullptr;
    Blocks* ss = nullptr;
    engine::GameObject* vertipPool = nullptr;
    Tip* tip = nullptr;
    engine::GameObject* nortipPool = nullptr;
    TipNorth* tipNorth = nullptr;

    // Scene settings of this implementation: the 5-by-5 picture pairs (entry w matches line w
    // of "level5") and the camera that shows the board.
    std::vector<std::string> texture5Black, texture5Ori;
    engine::Camera* mainCamera = nullptr;

    int executionOrder() const override { return -1000; }
    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Pictures, solution grid and clues.
    void Crepixel(int level, int w);
    void CreStarDigital();
    Blocks* GetPiece(int rowIndex, int colIndex, const std::string& str);
    void TextBkg();
    void Full(int col, int row);
    bool isFinish();
    void changeColor(int row, int col, int t);

    // Moves.
    void OnTouched(int index, TouchBase::TouchBaseType touchType, engine::Vec3 touchPos);
    void StartTouch(engine::Vec2 mouseWorldPos);
    void HoldTouch(engine::Vec2 mouseWorldPos);
    void EndTouch(engine::Vec2 mouseWorldPos);
    void btnright();
    void btnwrong();
    void prompt();
    // The hint that teaches (see TeachHint): Shown costs one hint and lights the line and the
    // cells that follow; Fallback arms the ordinary hint because no single line gives a cell;
    // NoHints opened the out-of-hints dialog as prompt() does.
    enum class TeachResult { Shown, Fallback, NoHints };
    TeachResult teachPrompt();
    void Pause() { status = PAUSE; }
    void Continue() { status = RUN; }

    // Set-up and progression.
    void CentertainTotal(int difficult);
    void LstCentertainTotal(int difficult, int level);
    void CreateBoard(int difficult, int le);
    void ContinueGame();
    Blocks* AddFirst(int rowIndex, int colIndex);
    void RandomCreDate();
    void starSetNumber(int rowIndex, int colIndex, int Number);
    void setNumber(int rowIndex, int colIndex, int Number);
    void changeType(int rowIndex, int colIndex, int type);
    void starSetColor(int rowindex, int colIndex, engine::Color ss);
    void starColor(int row, int col);
    void Next();
    void CleabBoard();
    void ClearTip();
    Blocks* getBlockPool();
    Tip* getTipPool();
    TipNorth* getNorPool();

    // What the views and the screens reach through the board.
    void playEffect(const std::string& fileName);
    void sendFlow(const std::string& key, const std::string& a, const std::string& b, const std::string& c);
    // Whether the last set-up built a board (bad catalogue data leaves it un-started).
    bool boardBuilt() const { return built_; }
    // World centre of cell (r, c) of the board on show, for scripts that tap cells.
    std::optional<engine::Vec3> cellWorldPosition(int r, int c) const override;

private:
    bool applyDifficulty(int difficult);
    bool loadPictures(int d, int w, std::string& error);
    void wrongMove(Blocks* b);
    void firstTap();
    void finishSequence(const Blocks* moved, bool regularPath);
    // Every row clue, then every column clue, not yet complete takes its final colour.
    void greyUnfinishedClues();
    bool moveIsWrong(const Blocks* b) const;
    // The mode this stroke's moves are tested in.
    int strokeState() const { return strokeMode >= 0 ? strokeMode : GameState; }
    void revealPicture();
    void recordWin();
    // A resumed board's clues show what its restored cells already finish, quietly.
    void catchUpClues();
    void attach(engine::GameObject* obj);
    void registerSnapshot();
    // Crosses the blank cells of finished lines when the option is on.
    void autoCrossLines();
    // Puts out the teaching overlay of cells the player has marked since; all of it once
    // every cell it named is marked.
    void refreshTeach();
    void clearTeach();
    std::vector<int> grid(bool types) const;
    // The line and cells of the teaching hint on show (row, index, cells, values).
    bool teachShown_ = false;
    bool teachRow_ = true;
    int teachIndex_ = 0;
    std::vector<std::pair<int, int>> teachCells_;
    std::vector<int> teachValues_;

    std::vector<engine::GameObject*> lineRefs_;  // bound from the layout, copied into Line
    bool built_ = false;                         // cells and clues of a board are on show
    bool developerKeys_ = false;                 // Space reveals the picture: the development editor only
    bool snapshotRegistered_ = false;
};
