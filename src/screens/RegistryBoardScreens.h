// RegistryBoardScreens.h: what the board asks of the screens, answered by the screens the
// registry (UIManage) holds. One is made with each board when the scene is wired (see
// registerScreenComponents); a screen the layout leaves out is skipped, as the board did
// before it asked through this.
#pragma once

#include "game/BoardScreens.h"

class GameControl;

class RegistryBoardScreens : public BoardScreens {
public:
    explicit RegistryBoardScreens(GameControl& board) : board_(board) {}

    LevelCatalogue* levels() override;
    engine::Camera* boardCamera() override;
    void caption(const std::string& label) override;
    bool startBoard(int difficulty) override;
    void boardStarted(int hints) override;
    void livesShown(int lives) override;
    void hintsShown(int hints) override;
    void lifeLost(int lives) override;
    void outOfLives() override;
    void outOfHints(bool fromHintButton) override;
    void levelComplete(const std::vector<engine::Color>& picture, int rows, int cols) override;
    bool dailyBoard() const override;
    void setDailyBoard(bool daily) override;
    long long recordDailyWin(int dayOfYear) override;
    bool boardOnTop() const override;

private:
    GameControl& board_;
};
