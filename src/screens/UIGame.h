// UIGame.h: the in-game screen over the board: the life icons, the hint counter, the
// difficulty caption, the fill / cross / hint mode buttons, options, and the way home that
// keeps the board for "continue". The board never lies under these controls: the screen
// gives it the area between its top row and its row of mode buttons, or, where the window
// is wide or short (the board has more room so), puts the mode buttons in a column at the
// right and gives the board the full height below the top row, left of that column.
// Layout settings: the fields below, the buttons "fillButton", "crossButton", "hintButton",
// "optionButton", "homeButton"; a "toggle" switch calls GetState.
#pragma once

#include <string>
#include <vector>

#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

class GameControl;

class UIGame : public UIDialog {
public:
    GameControl* gameControl = nullptr;
    engine::Toggle* toggle = nullptr;
    std::vector<engine::GameObject*> life;  // icons left to right; icon i is the (i+1)-th life
    engine::Text* text = nullptr;           // hints left
    engine::Text* difficultText = nullptr;
    engine::GameObject* btnOn = nullptr;   // shown in fill mode
    engine::GameObject* btnoff = nullptr;  // shown in cross mode
    engine::GameObject* btnTip = nullptr;  // shown while a hint is armed

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    // Whether this screen is the one on top: under a popup the board's keys wait, as its
    // touches do.
    bool boardOnTop() const;
    // Writes the win of the daily whose day of the year this is into the calendar's live
    // months; that day as days since 1970, or -1 when neither month holds it.
    long long recordDailyWin(int dayOfYear);
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    // Arranges before the board's view works out its framing (BoardView runs at -2000), in
    // the frame's updates and again after them (a banner may come or go in between), so the
    // picture and the next frame's taps meet the same framing.
    int executionOrder() const override { return -2100; }
    // Whether the mode buttons stand in a column beside the board, and the board's area
    // (window pixels, origin bottom-left), as last arranged.
    bool sideColumn() const { return sideColumn_; }
    engine::Rect boardArea() const { return boardArea_; }
    // Going to the background keeps lives, hints, track, level and the daily flag in the
    // record (not stored, and no saved board).
    void OnApplicationPause(bool paused) override;

    // Called by the board controller.
    void reText(const std::string& t);
    void Init();
    void initLife();
    void closeLife();
    void lifeClose(int s);
    void OpenLife(int s);
    void btnHidenPromot();

    // The mode buttons.
    void btnRight();
    void btnClose();
    void btnPromot();
    // The hint that teaches (layout "teachButton").
    void btnTeach();
    void btnOption();
    void backMenue();
    void GetState(bool boo);

protected:
    void describe(nlohmann::json& out) const override;

private:
    // Places the controls for the window's shape and works out the board's area (again only
    // when the window or its safe area changed).
    void arrange();
    void keepPlayState();
    void showOnly(engine::GameObject* shown);
    bool boardPaused() const;
    void click();
    engine::Button* fillButton_ = nullptr;
    engine::Button* crossButton_ = nullptr;
    engine::Button* hintButton_ = nullptr;
    engine::Button* teachButton_ = nullptr;
    engine::Button* optionButton_ = nullptr;
    engine::Button* homeButton_ = nullptr;
    // A control's place as the layout gives it (the portrait column).
    struct Placement {
        engine::GameObject* object = nullptr;
        engine::Vec2 anchorMin, anchorMax, pivot;
        engine::Vec3 position, scale;
    };
    std::vector<Placement> modePlaces_;  // the mode buttons, top to bottom in the column
    bool sideColumn_ = false;
    engine::Rect boardArea_;
    engine::Vec2 arrangedPixels_;
    engine::Rect arrangedSafe_;
};
