// UILevelComplete.h: the level-complete screen: the finished picture as a grid of coloured
// squares in a 460 by 460 frame, the picture's name and the board-size caption, fireworks,
// and the next-level and home buttons. A won daily hides next level (the board controller
// recorded the win when the board was solved).
// The next board starts only once the close animation has ended.
// Layout settings: the fields below, the buttons "nextButton", "homeButton".
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class GameControl;
class UIblcok;

class UILevelComplete : public UIDialog {
public:
    std::vector<std::vector<UIblcok*>> board;  // board[r][c], row 0 at the bottom
    engine::GameObject* uiblockPool = nullptr;
    std::string uIblcok = "Prefabs/UIblcok";  // tile template
    std::vector<engine::Color> useColor;      // row-major, row 0 first
    int row = 0, col = 0;
    engine::GameObject* farther = nullptr;
    GameControl* gameControl = nullptr;
    engine::GameObject* btnplay = nullptr;
    engine::GameObject* btnComplete = nullptr;
    engine::GameObject* btnHome = nullptr;
    engine::Text* ImageName = nullptr;
    engine::Text* baseText = nullptr;
    engine::Text* boardText = nullptr;  // layout "boardText": "Easy · 12 of 181"  // "(Base 5X5)", "(Base 10X10)" or "(Base 15X15)"
    int w = 0;
    UIblcok* ss = nullptr;
    bool need = false;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;

    void setList(const std::vector<engine::Color>& colors);
    void cre(int rowIndex, int colIndex);
    void nextLevel();
    void backMenue();

protected:
    void AfterClose() override;
    void describe(nlohmann::json& out) const override;
    // Once the open animation has ended: the rating prompt, when it is due.
    void AfterShow() override;

private:
    engine::Button* nextButton_ = nullptr;
    engine::Button* homeButton_ = nullptr;
    engine::Button* completeButton_ = nullptr;  // shown only under the tutorial's picture
    UIblcok* makeTile(int r, int c, engine::Color k);
};
