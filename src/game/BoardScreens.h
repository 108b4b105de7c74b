// BoardScreens.h: everything the board asks of the screens around it. The screens implement
// it; the board is handed one when the scene is wired (the screens' registration makes the
// board with it), so game/ never reaches into screens/. A bare board has none and asks
// nothing; tests hand it a recording one.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Camera;
}
class LevelCatalogue;

class BoardScreens {
public:
    virtual ~BoardScreens() = default;

    // Where the board reads its pictures and names; nullptr when nothing loaded the lists.
    virtual LevelCatalogue* levels() = 0;
    // The camera that shows the board, for a board whose layout names none of its own.
    virtual engine::Camera* boardCamera() = 0;
    // The board-size caption ("5X5", "10X10", "15X15") of the level-complete screen.
    virtual void caption(const std::string& label) = 0;
    // Starts a new board of difficulty d as the difficulty menu does (whatever screen is open
    // closes at once first); false, with a logged reason, when none started.
    virtual bool startBoard(int difficulty) = 0;

    // A board was built: every life shown, `hints` hints.
    virtual void boardStarted(int hints) = 0;
    // A resumed board: the lives it kept (0 to 3; other values shown as the nearest).
    virtual void livesShown(int lives) = 0;
    // The hints left after a move or a hint (none left reads as the ad offer).
    virtual void hintsShown(int hints) = 0;
    // A wrong move took a life; `lives` are left (0 or more).
    virtual void lifeLost(int lives) = 0;
    // The last life is gone: the out-of-lives dialog.
    virtual void outOfLives() = 0;
    // A hint was asked for with none left: the out-of-hints dialog; `fromHintButton` when the
    // hint button asked, which then goes out too.
    virtual void outOfHints(bool fromHintButton) = 0;
    // The colour reveal ended: the level-complete screen with the coloured picture, row by row
    // from the bottom.
    virtual void levelComplete(const std::vector<engine::Color>& picture, int rows, int cols) = 0;

    // Whether the board on show is a daily-challenge puzzle (a resumed board sets it).
    virtual bool dailyBoard() const = 0;
    virtual void setDailyBoard(bool daily) = 0;
    // Writes the win of the daily whose day of the year this is into the calendar's live
    // months; that day as days since 1970, or -1 when neither month holds it.
    virtual long long recordDailyWin(int dayOfYear) = 0;
    // Whether the in-game screen is the one on top: under a popup the board's keys wait, as
    // its touches do.
    virtual bool boardOnTop() const = 0;
};
