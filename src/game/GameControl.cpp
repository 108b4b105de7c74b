// GameControl.cpp: the board controller.
//
//   Calls out ............ record, catalogue, screens, sound, analytics
//   Pictures and clues ... Crepixel, CreStarDigital, TextBkg, Full, isFinish, changeColor
//   Moves ................ OnTouched, StartTouch, HoldTouch, EndTouch, the move test
//   Set-up ............... CentertainTotal, LstCentertainTotal, CreateBoard, pools, tear-down
//   Per frame ............ input, developer key, the wait for the colour reveal
//   Snapshot ............. the "board" and "clues" members
#include "game/GameControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/SnapshotRegistry.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/AutoCross.h"
#include "game/Blocks.h"
#include "game/BoardRules.h"
#include "game/GameStats.h"
#include "game/GameUser.h"
#include "game/TeachHint.h"
#include "game/Tip.h"
#include "game/TipNorth.h"
#include "game/LevelCatalogue.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "services/GAEvent.h"
#include "services/NotificationSender.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using platform::Log;

// ---------------------------------------------------------------------------------------
// Calls out

namespace {

void sendProgression(int status, int diff, int level) { GAEvent::SendProgression(status, diff, std::to_string(level)); }

}  // namespace

// Without a sound pool the effect is dropped, so the board also runs silent.
void GameControl::playEffect(const std::string& fileName) {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound(fileName);
}

void GameControl::sendFlow(const std::string& key, const std::string& a, const std::string& b, const std::string& c) {
    GAEvent::SendFlow(key, a, b, c);
}

// ---------------------------------------------------------------------------------------
// Layout and lifecycle

void GameControl::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    r.objects("Line", lineRefs_);
    textbkgCross = r.getString("textbkgCross", textbkgCross);
    textbkgNorth = r.getString("textbkgNorth", textbkgNorth);
    blocks = r.getString("blocks", blocks);
    r.object("BlockPool", BlockPool);
    r.object("vertipPool", vertipPool);
    r.object("nortipPool", nortipPool);
    r.component("mainCamera", mainCamera);
    texture5Black = r.getStrings("texture5Black");
    texture5Ori = r.getStrings("texture5Ori");
    fadeColorTime = r.getFloat("fadeColorTime", fadeColorTime);
}

void GameControl::Awake() {
    // The layout may name fewer or more than three frames; extra ones are ignored and missing ones
    // leave their entry as it was, which is why users of Line test for null.
    for (size_t i = 0; i < 3 && i < lineRefs_.size(); ++i) Line[i] = lineRefs_[i];
    if (!BlockPool) BlockPool = scene().Find("blockPool");
    if (!vertipPool) vertipPool = scene().Find("vertipPool");
    if (!nortipPool) nortipPool = scene().Find("nortipPool");
    bool editor = false;
    // Without a host the board behaves as a player's build: no developer key, and Space marks
    // cells.
    if (auto* host = services().find<platform::Host>()) editor = host->platform() == platform::PlatformKind::Editor;
    touchBase.Bind(services().find<engine::Input>(), editor);
    developerKeys_ = editor;  // a stray Space on a player's keyboard must not end the board
    keys.spaceMarks = !editor;
    touchBase.RegistTouchFunc([this](int index, TouchBase::TouchBaseType type, Vec3 p) { OnTouched(index, type, p); });
    GameStats::Instance();
    registerSnapshot();
}

void GameControl::OnDestroy() {
    // The snapshot callbacks hold this controller's address, so they must be taken out before it
    // goes. The flag keeps a controller that registered nothing from removing another's entries.
    if (snapshotRegistered_)
        if (auto* snap = services().find<engine::SnapshotRegistry>()) {
            snap->remove("board");
            snap->remove("clues");
            snap->remove("teachHint");
        }
    snapshotRegistered_ = false;
}

// Reparenting can shift an object by the parent's transform, so its world position is taken before
// and put back after.
void GameControl::attach(GameObject* obj) {
    Vec3 at = obj->position();
    obj->SetParent(gameObject());
    obj->setPosition(at);
}

// ---------------------------------------------------------------------------------------
// Pictures and clues

bool GameControl::loadPictures(int d, int w, std::string& error) {
    // Each picture pixel becomes one cell, so both pictures must be exactly n by n. On failure the
    // reason goes into error and the stored pixels are left for the caller to clear.
    const int n = BoardRules::sizeFor(d).n;
    auto check = [&](const std::optional<platform::Image>& img, const std::string& what) {
        if (!img) {
            error = what + " is missing or not a picture";
            return false;
        }
        if (img->width != n || img->height != n ||
            img->pixels.size() != static_cast<size_t>(n) * static_cast<size_t>(n)) {
            error = what + " is " + std::to_string(img->width) + " by " + std::to_string(img->height) +
                    " pixels, not " + std::to_string(n) + " by " + std::to_string(n);
            return false;
        }
        return true;
    };
    LevelCatalogue* m = screens ? screens->levels() : nullptr;
    if (!m) {
        error = "no screen registry to read the level lists from";
        return false;
    }
    std::optional<platform::Image> black, ori;
    if (d == 0) {
        // The smallest boards take their pictures from two parallel lists in the layout, so the
        // index must lie inside both, and the level list must have that line as well.
        if (w < 0 || w >= static_cast<int>(texture5Black.size()) || w >= static_cast<int>(texture5Ori.size())) {
            error = "level5 line " + std::to_string(w) + " has no 5-by-5 picture pair on the board";
            return false;
        }
        if (w >= static_cast<int>(m->lineArray5.size())) {
            error = "level5 line " + std::to_string(w) + " is missing";
            return false;
        }
        auto& res = services().get<platform::Resources>();
        black = res.LoadImage(texture5Black[w]);
        ori = res.LoadImage(texture5Ori[w]);
        if (!check(black, "picture " + texture5Black[w] + " (level5 line " + std::to_string(w) + ")")) return false;
        if (!check(ori, "picture " + texture5Ori[w] + " (level5 line " + std::to_string(w) + ")")) return false;
        m->getName5(w);
    } else {
        // Difficulties 1 and 2 share the ten-cell list; whatever else gets this far, such as 3 and
        // 4, reads the fifteen-cell one.
        const bool ten = d == 1 || d == 2;
        // The catalogue logs which list line or picture file is at fault.
        if (!(ten ? m->getTexture10(w) : m->getTexture15(w))) {
            error = std::string("puzzle ") + std::to_string(w) + " of " + (ten ? "level10" : "level15") +
                    " could not be loaded";
            return false;
        }
        if (ten)
            m->getName10(w);
        else
            m->getName15(w);
        black = m->textureBlack;
        ori = m->textureOri;
        const std::string list = ten ? "level10" : "level15";
        if (!check(black, "picture of " + list + " line " + std::to_string(w))) return false;
        if (!check(ori, "picture of " + list + " line " +
                            std::to_string(w + (ten ? LevelCatalogue::kOffset10 : LevelCatalogue::kOffset15))))
            return false;
    }
    // Reached with both pictures checked, so the solution and the colours are replaced together.
    textureCol = black->pixels;
    textureCols = ori->pixels;
    return true;
}

// On failure the lists are left empty; CreateBoard sees this as a cell count that does not match
// and refuses the board.
void GameControl::Crepixel(int lv, int w) {
    textureList.clear();
    std::string error;
    if (!loadPictures(lv, w, error)) {
        Log::error("Board not started: " + error);
        textureCol.clear();
        textureCols.clear();
        useDate.clear();
        return;
    }
    // Truncation toward zero: only a red channel of exactly 1.0 reads as 1 (empty).
    for (const Color& px : textureCol) textureList.push_back(static_cast<int>(px.r));
    CreStarDigital();
}

void GameControl::CreStarDigital() {
    useDate.clear();
    for (int v : textureList) useDate.push_back(BoardRules::solutionFromRed(v));
}

// The one bounds-checked way to a cell, row first. Positions off the board give null, so callers
// can pass unchecked indices but must test the result. The text argument has no effect.
Blocks* GameControl::GetPiece(int r, int c, const std::string& /*str*/) {
    if (r < 0 || c < 0 || r >= static_cast<int>(pieces.size())) return nullptr;
    const auto& line = pieces[r];
    if (c >= static_cast<int>(line.size())) return nullptr;
    return line[c];
}

void GameControl::TextBkg() {
    const float s = whiteBlockSize, h = textSpriteHeight, w = textSpriteWidth, p = oriPosx;
    const int n = rowIndex;
    // Clue backgrounds are placed by their centres, with a gap of 0.1 to the cells. For five cells
    // of size 1 and h = 2, p is -2 and cross.y is 2 + 0.5 + 1 + 0.1 = 3.6, so the background
    // starts at 2.6, just above the cells' edge at 2.5.
    cross = {p, std::fabs(p) + (0.5f * s + 0.5f * h) + 0.1f};
    north = {-(std::fabs(p) + (0.5f * s + 0.5f * h) + 0.1f), p};
    use.clear();
    // This empties the lists without handing the clues back; clues of an earlier board must have
    // gone through ClearTip first.
    crosslist.clear();
    tipnorth.clear();
    for (int c = 0; c < n; ++c) {
        Tip* clue = getTipPool();
        clue->SetPos({c + cross.x, cross.y});
        // Attached before the next clue is taken: until then it may still be the pool's first
        // child and would be handed out twice.
        attach(clue->gameObject());
        crosslist.push_back(clue);
        // A column is read from row 0 upwards, since row 0 is the bottom one. The buffer is shared
        // by all clues and must be emptied after each, or the next line would include these cells.
        for (int r = 0; r < n; ++r) use.push_back(pieces[r][c]->solution);
        clue->CretextPos(use, w, h);
        use.clear();
    }
    for (int r = 0; r < n; ++r) {
        TipNorth* clue = getNorPool();
        clue->setPos({north.x, r + north.y});
        attach(clue->gameObject());
        tipnorth.push_back(clue);
        for (int c = 0; c < n; ++c) use.push_back(pieces[r][c]->solution);
        clue->CretextPos(use, w, h);
        use.clear();
    }
}

void GameControl::Full(int /*col*/, int /*row*/) {
    // Rechecks the whole board whatever the arguments, because one move can finish a row and a
    // column, and automatic crosses can touch others. Solved runs are dimmed before a finished
    // line gets its final colours, so the latter win.
    const int n = rowIndex;
    auto cell = [this](int r, int c) {
        const Blocks* b = GetPiece(r, c, "Full");
        return b ? std::pair{b->solution, b->type} : std::pair{0, 0};
    };
    for (int r = 0; r < n && r < static_cast<int>(tipnorth.size()); ++r) {
        tipnorth[r]->confirmText(r);
        cansee = BoardRules::lineFinished(n, [&](int c) { return cell(r, c); });
        if (cansee) tipnorth[r]->texttxt(r);
    }
    for (int c = 0; c < n && c < static_cast<int>(crosslist.size()); ++c) {
        crosslist[c]->confirmText(c);
        cansee = BoardRules::lineFinished(n, [&](int r) { return cell(r, c); });
        if (cansee) crosslist[c]->texttxt(c);
    }
}

bool GameControl::isFinish() { return BoardRules::isFinish(pieces); }

void GameControl::changeColor(int r, int c, int t) {
    // The third argument settles cases the two indices leave open, such as row 0 against column 0,
    // both at (0, 0).
    const bool useRow = BoardRules::flashesRow(r, c, t);
    const int n = rowIndex;
    for (int k = 0; k < n; ++k)
        if (Blocks* b = useRow ? GetPiece(r, k, "changeColor") : GetPiece(k, c, "changeColor")) b->TweenDeepBlue(0);
}

// ---------------------------------------------------------------------------------------
// Moves

void GameControl::OnTouched(int /*index*/, TouchBase::TouchBaseType touchType, Vec3 touchPos) {
    if (!canTouch || status == PAUSE) return;
    // Chosen at the press and kept for the whole drag, even if the button state changes. It is set
    // before the position tests, so a press off the cells also replaces the last stroke's mode.
    if (touchType == TouchBase::TouchBegan)
        if (auto* input = services().find<engine::Input>()) strokeMode = input->pressCrosses() ? State[1] : -1;
    engine::Camera* cam = mainCamera;
    if (!cam && screens) cam = screens->boardCamera();
    if (!cam) return;
    Vec2 screen = services().get<engine::Screen>().size();
    // Cells outside the camera's area are not drawn: a touch there meets none of them.
    if (!cam->viewport(screen).contains({touchPos.x, touchPos.y})) return;
    Vec3 world = cam->ScreenToWorldPoint({touchPos.x, touchPos.y}, screen);
    const float s = whiteBlockSize;
    // The offset lies one unit before the first cell's centre, and half a cell is added to reach
    // its edge. On a five-cell board with cells of 1 that edge is -2.5: x = 0.6 gives 3.1, so
    // column 3. floor matters left of the board: -2.7 gives -0.2, which becomes -1 and is
    // rejected, where a plain cast would make it 0.
    const int c = static_cast<int>(std::floor((world.x - (yoffset + 0.5f * s)) / s));
    const int r = static_cast<int>(std::floor((world.y - (xoffset + 0.5f * s)) / s));
    const int n = rowIndex;
    if (c < 0 || c >= n || r < 0 || r >= n) return;
    // row holds the column index and col the row index. The developer key passes them to starColor
    // as (col, row) for that reason; keep both ends in step.
    row = c;
    col = r;
    Vec2 cell{static_cast<float>(c), static_cast<float>(r)};
    switch (touchType) {
        case TouchBase::TouchBegan: StartTouch(cell); break;
        case TouchBase::TouchMove: HoldTouch(cell); break;
        case TouchBase::TouchFinished: EndTouch(cell); break;
    }
}

bool GameControl::moveIsWrong(const Blocks* b) const {
    return BoardRules::moveIsWrong(b->solution, b->type, strokeState());
}

// Sent once on the first board of difficulty 1: raising progress to 1 closes the condition and
// also makes the line count start at 1.
void GameControl::firstTap() {
    if (Diff == 1 && level == 0 && progress == 0) {
        sendFlow("Flow_Lv1Progess:FirstTap", "", "", "");
        progress = 1;
    }
}

// Costs a life and sets nextTouch, which makes HoldTouch ignore the rest of the drag until
// EndTouch, so one slip cannot cost several lives. Of three lives, the third mistake brings the
// count to 0 and pauses the board.
void GameControl::wrongMove(Blocks* b) {
    firstTap();
    life -= 1;
    playEffect("se_blockwrong.mp3");
    if (life >= 0 && screens) screens->lifeLost(life);
    nextTouch = true;
    b->shineWrong();
    if (life == 0) {
        status = PAUSE;
        if (screens) screens->outOfLives();
    }
}

// Clues that reached grey on their own have colorIsEnd set and are skipped; the others go grey at
// once, without the blue flash.
void GameControl::greyUnfinishedClues() {
    for (TipNorth* clue : tipnorth)
        if (!clue->colorIsEnd) {
            clue->tweenToGray();
            clue->textColorDark();
        }
    for (Tip* clue : crosslist)
        if (!clue->colorIsEnd) {
            clue->tweenToGray();
            clue->textColorDark();
        }
}

// Runs once the last filled cell is in place. The pause stops further moves, the win is stored
// before the colours start to spread, and starFade then makes Update wait for the cells to finish
// fading.
void GameControl::finishSequence(const Blocks* moved, bool regularPath) {
    Log::info("Finish");
    // An ordinary last move comes here without a call to Full, so its clues still need greying.
    // The hint path has already run Full, and its last lines keep their own flash.
    if (regularPath) greyUnfinishedClues();
    status = PAUSE;
    recordWin();
    // A locked drag moves the projected cell, not the one under the finger.
    starColor(moved->rowIndex, moved->colIndex);
    starFade = true;
    sendProgression(GAEvent::levelComplete, Diff, level);
    if (Diff == 1 && level == 0 && progress < 20) {
        Log::info(std::to_string(progress));
        // Sends the steps not yet reported, so the first board's progress ends complete: with
        // progress at 18 it sends 18, 19 and 20.
        for (int i = progress; i <= 20; ++i) sendFlow("Flow_Lv1Progess:Complete_{0}", std::to_string(i), "", "");
    }
}

// Handles a press in one of two ways: with hint mode on it reveals the cell's solution without the
// wrong-move test, otherwise it judges the move and may cost a life.
void GameControl::StartTouch(Vec2 p) {
    const int c = static_cast<int>(p.x), r = static_cast<int>(p.y);
    row = c;
    col = r;
    Blocks* b = GetPiece(r, c, "StartTouch");
    if (!b) return;
    // Kept as row then column, the reverse of the incoming point; HoldTouch reads it back in this
    // order.
    starPos = {static_cast<float>(r), static_cast<float>(c)};
    seBlock = b;
    if (canTip) {
        // Hint mode stays on after a reveal, so a press can arrive with the count at 0. It then
        // offers more hints and pauses the board.
        if (promptNumber <= 0) {
            if (screens) screens->outOfHints(false);
            status = PAUSE;
            return;
        }
        // A cell that already shows its solution costs no hint; the press falls through and is
        // treated as an ordinary move.
        if (b->type != b->solution) {
            b->ChangeType(b->solution);
            firstTap();
            promptNumber -= 1;
            Full(row, col);
            if (isFinish())
                finishSequence(b, false);
            else
                autoCrossLines();
            return;
        }
    }
    if (moveIsWrong(b)) {
        wrongMove(b);
        nextTouch = true;
        return;
    }
    // A new drag has no direction yet; the first step to another cell may set one.
    hand = NONE;
    // The move has passed the test, so the cell takes its solution value rather than the stroke's
    // mode.
    b->ChangeType(b->solution);
    playEffect("se_blockup.mp3");
    firstTap();
    // Tested before Full, so the winning move greys the remaining clues together instead of
    // flashing its lines.
    if (isFinish()) {
        finishSequence(b, true);
    } else {
        Full(row, col);
        autoCrossLines();
    }
}

// Carries a stroke on to further cells. It does nothing in hint mode, where one press reveals one
// cell, nor after a wrong move in the same stroke.
void GameControl::HoldTouch(Vec2 p) {
    if (canTip || nextTouch) return;
    const int c = static_cast<int>(p.x), r = static_cast<int>(p.y);
    row = c;
    col = r;
    Blocks* b = GetPiece(r, c, "HoldTouch");
    // The finger sends many moves within one cell; seBlock, the last cell handled, filters out the
    // repeats.
    if (!b || b == seBlock) return;
    const int r0 = static_cast<int>(starPos.x), c0 = static_cast<int>(starPos.y);
    HoldPos = {static_cast<float>(r), static_cast<float>(c)};
    // The lock goes in and comes back through casts, so HANDDIR and DragLock must keep the same
    // numeric values.
    const auto step = BoardRules::dragStep(static_cast<BoardRules::DragLock>(hand), r0, c0, r, c);
    hand = static_cast<HANDDIR>(step.lock);
    if (!step.moves) return;
    // The step's cell replaces the one under the finger, since a drag locked to a line stays on it
    // when the finger strays.
    b = GetPiece(step.r, step.c, "HoldTouch");
    if (!b) return;
    if (moveIsWrong(b)) {
        wrongMove(b);
        return;
    }
    // Passing over cells that are already right makes no sound, though the code below still treats
    // them as handled.
    if (b->type != b->solution) {
        playEffect("se_blockup.mp3");
        firstTap();
    }
    b->ChangeType(b->solution);
    seBlock = b;
    if (isFinish()) {
        finishSequence(b, true);
    } else {
        Full(row, col);
        autoCrossLines();
    }
}

void GameControl::EndTouch(Vec2 /*p*/) {
    // Ends the stroke: drops the direction lock and the last cell, and clears nextTouch so that
    // moves count again after a mistake. A lesson whose cells are now marked disappears here.
    refreshTeach();
    hand = NONE;
    seBlock = nullptr;
    if (screens) screens->hintsShown(promptNumber);
    nextTouch = false;
}

// Leaves hint mode as well as choosing the mark. Both ways of setting up a board call it, so a new
// board starts in this mode.
void GameControl::btnright() {
    canTip = false;
    GameState = State[2];
}

void GameControl::btnwrong() {
    canTip = false;
    GameState = State[1];
}

// Arms hint mode without spending anything; the count drops when StartTouch reveals a cell. With
// none left the offer is shown and, unlike in StartTouch, the board is not paused.
void GameControl::prompt() {
    if (promptNumber <= 0) {
        if (screens) screens->outOfHints(true);
        return;
    }
    canTip = true;
}

// Flattens the board row by row, so cell (2, 3) of a ten-cell board is entry 23. The solvers take
// both solution and type in this order.
std::vector<int> GameControl::grid(bool types) const {
    std::vector<int> out;
    for (const auto& line : pieces)
        for (const Blocks* b : line) out.push_back(types ? b->type : b->solution);
    return out;
}

void GameControl::autoCrossLines() {
    GameStats* stats = GameStats::Instance();
    // Runs for a built board that is not in its closing reveal, and when the player has the option
    // on.
    if (!stats || !stats->AutoCross() || !built_ || starFade) return;
    const auto cells = AutoCross::cellsToCross(rowIndex, grid(false), grid(true));
    // Crosses appear one after another, 0.025 s apart: the third starts after 0.05 s.
    float delay = 0;
    for (auto [r, c] : cells)
        if (Blocks* b = GetPiece(r, c, "autoCross")) {
            b->autoCross(delay);
            delay += 0.025f;
        }
    if (!cells.empty()) refreshTeach();
}

// Spends a hint on showing a line that can be worked out, rather than giving a cell away. With no
// such line it falls back to ordinary hint mode, and the count is left alone until a cell is
// revealed.
GameControl::TeachResult GameControl::teachPrompt() {
    if (promptNumber <= 0 || !built_) {
        prompt();
        return TeachResult::NoHints;
    }
    const TeachHint::Hint hint = TeachHint::find(rowIndex, grid(false), grid(true));
    if (!hint.found) {
        prompt();
        return TeachResult::Fallback;
    }
    // An earlier lesson may still be lit on another line, so it is removed before the new one is
    // stored. Hint mode goes off too, so the next press is judged as a normal move.
    clearTeach();
    canTip = false;
    promptNumber -= 1;
    if (screens) screens->hintsShown(promptNumber);
    playEffect("ui_click.mp3");
    teachShown_ = true;
    teachRow_ = hint.row;
    teachIndex_ = hint.index;
    teachCells_ = hint.cells;
    teachValues_ = hint.values;
    Log::info(std::string("Teaching hint: ") + (hint.row ? "row " : "column ") + std::to_string(hint.index) + ", " +
              std::to_string(hint.cells.size()) + " cells");
    refreshTeach();
    return TeachResult::Shown;
}

// The lesson lasts while at least one of its cells is blank (type 0). Called after moves and
// automatic crosses, it then either updates the line or clears it.
void GameControl::refreshTeach() {
    if (!teachShown_) return;
    bool open = false;
    for (size_t i = 0; i < teachCells_.size(); ++i)
        if (const Blocks* b = GetPiece(teachCells_[i].first, teachCells_[i].second, "teach"); b && b->type == 0)
            open = true;
    if (!open) {
        clearTeach();
        return;
    }
    const int n = rowIndex;
    for (int k = 0; k < n; ++k)
        if (Blocks* b = teachRow_ ? GetPiece(teachIndex_, k, "teach") : GetPiece(k, teachIndex_, "teach")) {
            // Cells of the line outside the lesson, or already marked, are lit with 0; a blank
            // lesson cell gets the value that follows from the clue. teachCells_ and teachValues_
            // share their index.
            int follows = 0;
            for (size_t i = 0; i < teachCells_.size(); ++i)
                if (teachCells_[i] == std::pair{b->rowIndex, b->colIndex} && b->type == 0) follows = teachValues_[i];
            b->showTeach(true, follows);
        }
}

void GameControl::clearTeach() {
    // Touches the cells in pieces, so CreateBoard calls it before those pointers are replaced.
    if (teachShown_)
        for (auto& line : pieces)
            for (Blocks* b : line) b->showTeach(false, 0);
    teachShown_ = false;
    teachCells_.clear();
    teachValues_.clear();
}

// ---------------------------------------------------------------------------------------
// Set-up and progression

bool GameControl::applyDifficulty(int difficult) {
    // Must run before CreateBoard, which takes the cell count, the clue sizes and the origin from
    // here.
    const BoardRules::BoardSize& size = BoardRules::sizeFor(difficult);
    const int n = size.n, k = size.frame;
    const char* label = size.label;
    fadeColorTime = size.fadeColorTime;
    textSpriteWidth = size.textSpriteWidth;
    textSpriteHeight = size.textSpriteHeight;
    rowIndex = colIndex = n;
    // Shows this size's frame without hiding the others; CleabBoard turns them off when a board
    // ends.
    if (Line[k]) Line[k]->SetActive(true);
    if (LevelCatalogue* m = screens ? screens->levels() : nullptr) {
        if (k == 1) m->path = "levels/10X10";
        if (k == 2) m->path = "levels/15X15";
    }
    if (screens) screens->caption(label);
    // -(n - 1) / 2: -2 for 5, -4.5 for 10, -7 for 15.
    oriPosx = oriPosy = (n % 2 == 1) ? -static_cast<float>((n - 1) / 2) : -(n / 2.0f - 0.5f);
    // One unit before the first centre: -3 for five cells. OnTouched adds half a cell to this when
    // it turns a touch into an index.
    xoffset = yoffset = oriPosx - 1;
    return true;
}

// Starts the next puzzle of a difficulty. The level comes from the player's record and wraps round
// at the end of the list; difficulty 4 takes everyLevel instead.
void GameControl::CentertainTotal(int difficult) {
    Log::info(std::to_string(difficult) + "++++++++++++++++++++");
    Diff = difficult;
    GameUser::Instance.LastDiff = difficult;
    GameUser::Save();
    btnright();
    applyDifficulty(difficult);
    auto& rec = GameUser::Instance.Record;
    // A record that is empty or too short for this difficulty counts as level 0.
    level = (rec.empty() || difficult < 0 || difficult >= static_cast<int>(rec.size())) ? 0 : rec[difficult];
    if (difficult != 4) {
        const int wrapped = BoardRules::wrapLevel(difficult, level);
        // Base starts its nine puzzles over in the record too.
        if (difficult == 0 && wrapped != level && !rec.empty()) rec[0] = 0;
        level = wrapped;
    } else {
        level = GameUser::Instance.everyLevel;
        Log::info(std::to_string(level));
    }
    CreateBoard(difficult, level);
    // A board that could not be built must not count as started, so the statistics and the level
    // event are skipped.
    if (!built_) return;
    if (GameStats* stats = GameStats::Instance()) stats->BeginBoard(difficult, level);
    GameUser::Instance.LastLevel = level;
    sendProgression(GAEvent::levelStart, difficult, level);
    progress = 0;
}

// Reopens a saved board: the level is given, not taken from the record, and is not wrapped.
void GameControl::LstCentertainTotal(int difficult, int lv) {
    GameUser::Instance.LastDiff = difficult;
    Log::info(std::to_string(difficult) + "++++++++++++++++++++");
    Diff = difficult;
    btnright();
    applyDifficulty(difficult);
    // The resumed board's level, so that leaving it again saves the right one.
    level = lv;
    CreateBoard(difficult, lv);
    if (!built_) return;
    if (GameStats* stats = GameStats::Instance()) stats->BeginBoard(difficult, lv);
    sendProgression(GAEvent::levelStart, difficult, lv);
    // Reset before ContinueGame, because catchUpClues adds the lines already finished to this
    // count.
    progress = 0;
    ContinueGame();
}

void GameControl::CreateBoard(int difficult, int le) {
    // Stays false until every part stands, so code that asks for a built board does not meet a
    // half-made one.
    built_ = false;
    clearTeach();
    Crepixel(difficult, le);
    const size_t cells = static_cast<size_t>(rowIndex) * static_cast<size_t>(colIndex);
    // Catches a failed picture load, which leaves both lists empty: a five-cell board needs 25
    // entries in each.
    bool ok = textureList.size() == cells && textureCols.size() == cells;
    if (ok) {
        try {
            pieces.clear();
            for (int r = 0; r < rowIndex; ++r) {
                std::vector<Blocks*> line;
                for (int c = 0; c < colIndex; ++c) {
                    Blocks* b = AddFirst(r, c);
                    b->rowIndex = r;
                    b->colIndex = c;
                    line.push_back(b);
                }
                pieces.push_back(std::move(line));
            }
            // Needs the full grid in pieces, as it fills in solutions and then builds the clues
            // from them.
            RandomCreDate();
        } catch (const std::exception& e) {
            Log::error(std::string("Board not started: ") + e.what());
            ok = false;
            // A template without its component throws partway through; the cells and clues already
            // listed are then given up like those of a finished board.
            CleabBoard();
            ClearTip();
        }
    }
    if (!ok) {
        // Leaves nothing of the board to act on: no cells, no frame, and touches refused through
        // both status and canTouch.
        pieces.clear();
        for (GameObject* line : Line)
            if (line) line->SetActive(false);
        status = PAUSE;
        canTouch = false;
        return;
    }
    built_ = true;
    // Values for a fresh board; ContinueGame overwrites hints and lives with the saved ones
    // afterwards.
    promptNumber = 3;
    if (screens) screens->boardStarted(promptNumber);
    status = RUN;
    nextTouch = false;
    canTip = false;
    canTouch = true;
    life = 3;
}

void GameControl::ContinueGame() {
    life = GameUser::Instance.LastLife;
    promptNumber = GameUser::Instance.LastTip;
    if (screens) screens->setDailyBoard(GameUser::Instance.lastDaily);
    if (screens) screens->hintsShown(promptNumber);
    if (screens) screens->livesShown(life);
    // Stored cells off this board are skipped; the range test comes before any conversion
    // so that no stored number can overflow it.
    const float n = static_cast<float>(rowIndex);
    // x is the row and y the column. The saved list restores filled cells (type 2); crosses set by
    // the player are not part of it. A NaN fails the comparisons as well and is skipped.
    for (const Vec2& p : GameUser::Instance.Data)
        if (p.x >= 0 && p.x < n && p.y >= 0 && p.y < n)
            if (Blocks* b = GetPiece(static_cast<int>(p.x), static_cast<int>(p.y), "ContinueGame")) b->ChangeType(2);
    catchUpClues();
}

void GameControl::catchUpClues() {
    const int n = rowIndex;
    auto cell = [this](int r, int c) {
        const Blocks* b = GetPiece(r, c, "catchUpClues");
        return b ? std::pair{b->solution, b->type} : std::pair{0, 0};
    };
    // The end state of a line finished in play, without its flash and sound: those belong to
    // the move that finished it, in the run it was made.
    auto catchUp = [this](ClueView* clue, int k, bool finished) {
        clue->confirmText(k);
        if (!finished) return;
        clue->tweenToGray();
        clue->textColorDark();
        // Marks the line as already celebrated, so the next call to Full does not flash it or play
        // its sound.
        clue->old = true;
        if (Diff == 1 && level == 0) progress += 1;
    };
    for (int r = 0; r < n && r < static_cast<int>(tipnorth.size()); ++r)
        catchUp(tipnorth[r], r, BoardRules::lineFinished(n, [&](int c) { return cell(r, c); }));
    for (int c = 0; c < n && c < static_cast<int>(crosslist.size()); ++c)
        catchUp(crosslist[c], c, BoardRules::lineFinished(n, [&](int r) { return cell(r, c); }));
}

Blocks* GameControl::AddFirst(int r, int c) {
    // The cell is attached before the next one is taken, since the pool hands out its first child.
    Blocks* b = getBlockPool();
    b->init(r, c);
    attach(b->gameObject());
    b->gameObject()->SetActive(true);
    // Columns run along x and rows up y: on a five-cell board with cells of 1, row 0, column 4
    // stands at (2, -2), the lower right corner.
    b->gameObject()->setPosition({oriPosy + c * whiteBlockSize, oriPosx + r * whiteBlockSize, 0});
    return b;
}

void GameControl::RandomCreDate() {
    accordingPool.clear();
    // One running index serves the solution, the colours and the texture list, so all three must
    // be in the same row-by-row order as this loop.
    grow = 0;
    for (int r = 0; r < rowIndex; ++r)
        for (int c = 0; c < colIndex; ++c) {
            starSetNumber(r, c, useDate[grow]);
            starSetColor(r, c, textureCols[grow]);
            // Collects the empty cells, from which the crosses given at the start are drawn.
            if (textureList[grow] == 1) accordingPool.push_back({static_cast<float>(r), static_cast<float>(c)});
            ++grow;
        }
    // Pooled cells are set to blank first, before some are crossed.
    for (int r = 0; r < rowIndex; ++r)
        for (int c = 0; c < colIndex; ++c) changeType(r, c, 0);
    accordingTo = BoardRules::premarkCount(Diff, level, static_cast<int>(accordingPool.size()));
    // The fixed seed gives a puzzle the same starting crosses each time, so a resumed board gets
    // them back without their being saved.
    random = std::make_unique<platform::Pcg32>(100);
    for (int k = 0; k < accordingTo; ++k) {
        int i = random->range(0, static_cast<int>(accordingPool.size()));
        Vec2 cell = accordingPool[i];
        if (Blocks* b = GetPiece(static_cast<int>(cell.x), static_cast<int>(cell.y), "RandomCreDate")) b->ChangeType(1);
        // Removing the drawn cell keeps it from being picked twice.
        accordingPool.erase(accordingPool.begin() + i);
    }
    // Comes last because the clues are worked out from the solutions set above.
    TextBkg();
}

// Sets what the cell should become; setNumber below changes what it shows now.
void GameControl::starSetNumber(int r, int c, int Number) {
    if (Blocks* b = GetPiece(r, c, "starSetNumber")) b->solution = Number;
}

void GameControl::setNumber(int r, int c, int Number) {
    if (Blocks* b = GetPiece(r, c, "setNumber")) b->ChangeType(Number);
}

void GameControl::changeType(int r, int c, int type) {
    if (Blocks* b = GetPiece(r, c, "changeType")) b->ChangeType(type);
}

// Stored for the closing reveal, where tweenToColor brings the cell to its picture colour.
void GameControl::starSetColor(int r, int c, Color color) {
    if (Blocks* b = GetPiece(r, c, "starSetColor")) b->targetColor = color;
}

void GameControl::starColor(int r0, int c0) {
    const int n = rowIndex;
    if (Blocks* centre = GetPiece(r0, c0, "starColor")) centre->tweenToColor(0);
    // Spreads the reveal outwards from the last move: ring i starts i * fadeColorTime seconds
    // later, so at 0.1 the third ring starts after 0.3 s.
    for (int i = 1; i < n; ++i)
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (BoardRules::revealRing(r0, c0, r, c) == i)
                    if (Blocks* b = GetPiece(r, c, "starColor")) b->tweenToColor(i * fadeColorTime);
}

void GameControl::Next() {
    CleabBoard();
    CentertainTotal(Diff);
}

// Resets the cells and hides the frames, but pieces keeps its pointers until CreateBoard refills
// it. Code that reads cells after this should look at built_ first.
void GameControl::CleabBoard() {
    clearTeach();
    starFade = false;
    for (auto& line : pieces)
        for (Blocks* b : line) {
            // Stopped before init, so that a tween still running cannot change the cell after it
            // was reset.
            b->killTweens();
            b->init(b->rowIndex, b->colIndex);
            b->onDispoe();
        }
    for (GameObject* line : Line)
        if (line) line->SetActive(false);
    built_ = false;
}

void GameControl::ClearTip() {
    for (TipNorth* clue : tipnorth) clue->onDispose();
    for (Tip* clue : crosslist) clue->onDispose();
    tipnorth.clear();
    crosslist.clear();
}

namespace {
// The first parked object of a pool, or a new one from its template.
template <class T>
T* takeFromPool(engine::Scene& scene, GameObject* pool, const std::string& templ, const char* what) {
    // The object remains a child of the pool until the caller moves it. Two takes without an
    // attach between them would return the same one.
    GameObject* obj = pool && pool->childCount() > 0 ? pool->child(0) : scene.Instantiate(templ, pool);
    T* t = obj->GetComponent<T>();
    // CreateBoard catches this and turns it into a board that did not start.
    if (!t) throw engine::LayoutError(templ + ": the " + what + " template lacks its view component");
    return t;
}
}  // namespace

Blocks* GameControl::getBlockPool() { return ss = takeFromPool<Blocks>(scene(), BlockPool, blocks, "cell"); }

Tip* GameControl::getTipPool() { return tip = takeFromPool<Tip>(scene(), vertipPool, textbkgCross, "column clue"); }

TipNorth* GameControl::getNorPool() {
    return tipNorth = takeFromPool<TipNorth>(scene(), nortipPool, textbkgNorth, "row clue");
}

std::optional<Vec3> GameControl::cellWorldPosition(int r, int c) const {
    // built_ is tested first because the cells are still listed after a board was cleared.
    if (!built_ || r < 0 || c < 0 || r >= static_cast<int>(pieces.size()) || c >= static_cast<int>(pieces[r].size()))
        return std::nullopt;
    return pieces[r][c]->gameObject()->position();
}

// ---------------------------------------------------------------------------------------
// Per frame

void GameControl::Update() {
    // The clock runs while a board is being played and stops once the reveal begins.
    if (GameStats* stats = GameStats::Instance()) stats->Tick(built_ && !starFade);
    touchBase.InvokeUpdate(static_cast<float>(scene().deltaTime()));
    auto* input = services().find<engine::Input>();
    if (input) keys.Update(*this, *input);
    // Finishes the board without filling its cells, from the last touched one; col is passed as
    // the row. It counts as a win in the record.
    if (developerKeys_ && input && input->GetKeyDown(engine::Key::Space) && built_ && !starFade) {
        greyUnfinishedClues();
        status = PAUSE;
        recordWin();
        starColor(col, row);
        starFade = true;
    }
    // During a reveal the frames pass here until no cell is still fading; one unfinished cell is
    // enough to wait for the next frame.
    if (!starFade) return;
    for (auto& line : pieces)
        for (Blocks* b : line)
            if (!b->fadeEnd) return;
    revealPicture();
}

void GameControl::revealPicture() {
    // Cleared first so the hand-over happens once. Cells and clues are put away before the result
    // is shown, and textureCols still holds the picture for it.
    starFade = false;
    CleabBoard();
    ClearTip();
    if (screens) screens->levelComplete(textureCols, rowIndex, colIndex);
}


// The reveal that follows is only a show: a kill or a quit during it must not lose the board,
// so the track, the daily medal and the end of the saved board are stored in this frame.
void GameControl::recordWin() {
    GameUser& user = GameUser::Instance;
    auto& rec = user.Record;
    if (Diff >= 0 && Diff < static_cast<int>(rec.size())) rec[Diff] += BoardRules::levelStep(Diff);
    // The finished board must not be offered for resuming.
    user.LastData = false;
    // -1 stands for a win that is not a daily one. Both the daily flag and difficulty 4 are needed
    // to get a day.
    long long dailyDay = -1;
    if (screens && screens->dailyBoard() && Diff == 4) {
        // The medal goes to the day whose puzzle this is, whatever the calendar shows now.
        dailyDay = screens->recordDailyWin(level);
        if (NotificationSender* sender = NotificationSender::Instance()) sender->CancelAll();
    }
    if (GameStats* stats = GameStats::Instance()) stats->Solved(Diff, level, dailyDay);
    clearTeach();
    // Saved last, after the record and the resume flag have changed, so one write holds both.
    GameUser::Save();
}

// ---------------------------------------------------------------------------------------
// Snapshot

void GameControl::registerSnapshot() {
    // The callbacks read the controller when they are called, so a snapshot shows the state of
    // that moment. Without a registry nothing is added and OnDestroy has nothing to remove.
    auto* snap = services().find<engine::SnapshotRegistry>();
    if (!snap) return;
    snapshotRegistered_ = true;
    snap->add("board", [this] {
        nlohmann::json type = nlohmann::json::array(), solution = nlohmann::json::array();
        // Both grids list row 0 first, which is the bottom row on screen.
        for (auto& line : pieces) {
            nlohmann::json t = nlohmann::json::array(), s = nlohmann::json::array();
            for (Blocks* b : line) {
                t.push_back(b->type);
                s.push_back(b->solution);
            }
            type.push_back(std::move(t));
            solution.push_back(std::move(s));
        }
        return nlohmann::json{{"Diff", Diff},
                              {"level", level},
                              {"rowIndex", rowIndex},
                              {"life", life},
                              {"promptNumber", promptNumber},
                              {"status", static_cast<int>(status)},
                              {"GameState", GameState},
                              {"canTip", canTip},
                              {"starFade", starFade},
                              {"type", type},
                              {"solution", solution}};
    });
    snap->add("clues", [this] {
        nlohmann::json columns = nlohmann::json::array(), rows = nlohmann::json::array();
        for (Tip* clue : crosslist) columns.push_back(clue->valueList);
        for (TipNorth* clue : tipnorth) rows.push_back(clue->valueList);
        return nlohmann::json{{"columns", columns}, {"rows", rows}};
    });
    snap->add("teachHint", [this] {
        // Null tells a reader that no lesson is lit; otherwise each cell is given as row, column
        // and value.
        if (!teachShown_) return nlohmann::json(nullptr);
        nlohmann::json cells = nlohmann::json::array();
        for (size_t i = 0; i < teachCells_.size(); ++i)
            cells.push_back({teachCells_[i].first, teachCells_[i].second, teachValues_[i]});
        return nlohmann::json{{"line", teachRow_ ? "row" : "column"}, {"index", teachIndex_}, {"cells", cells}};
    });
}
