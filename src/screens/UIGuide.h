// UIGuide.h: the tutorial: a scripted 5 by 5 puzzle on its own cells. An intro window, then
// six stages, each unlocking a row or an action, with a pointing hand, a highlighted row, a
// pulsing clue and a short text; at the end the solved picture on the level-complete screen
// under the tutorial-finished popup. The script is one routine (`guideRoutine`) that waits on
// the conditions Bool0..Bool7 and on timers between its steps.
//
// A tap on a tutorial cell fills it while the fill button is the chosen mode and crosses it
// while the cross button is (the cross-mode indicator `wrong` is shown); a press that starts
// on a cell and drags on does the same to every cell it passes, as on the real board. Cell
// 5r + c is row r, column c; row 0 is the top row.
//
// Layout settings: objects "dialog", "windows", "Mask", "MaskStep", "hand", "handHead",
// "stepHand", "postar", "posend", "right", "wrong", "uptext"; object lists "dialogText",
// "step", "stepOpen", "stepClose", "yesImage", "dirTip"; component lists "guideBlock"
// (guideblock), "guidetexts" (guidetext), "countText" (Text), "textBkg" (Image); "guideTexture"
// (picture path); colours "textColor", "textAlpha", "textBkgColor", "DarkColor"; Buttons
// "startButton" (closeWindows), "rightButton" (btnRight), "wrongButton" (btnWrong).
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "screens/UIDialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class guideblock;
class guidetext;

class UIGuide : public UIDialog {
public:
    static constexpr int kRows = 5;
    static constexpr int kCells = 25;

    engine::GameObject* dialog = nullptr;
    std::vector<engine::GameObject*> dialogText;
    std::vector<engine::GameObject*> step;
    std::vector<engine::GameObject*> stepOpen;
    std::vector<engine::GameObject*> stepClose;
    std::vector<guideblock*> guideBlock;
    std::vector<guidetext*> guidetexts;
    engine::GameObject* windows = nullptr;
    engine::GameObject* Mask = nullptr;
    engine::GameObject* MaskStep = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* handHead = nullptr;
    engine::GameObject* stepHand = nullptr;
    engine::GameObject* postar = nullptr;
    engine::GameObject* posend = nullptr;
    engine::GameObject* right = nullptr;
    engine::GameObject* wrong = nullptr;
    std::vector<engine::GameObject*> yesImage;
    std::vector<engine::Text*> countText;
    std::vector<engine::Image*> textBkg;
    std::vector<engine::GameObject*> dirTip;
    engine::GameObject* uptext = nullptr;
    // The line saying progress cannot be saved in this run (a player who meets the tutorial
    // first must learn it there, not only on home).
    engine::GameObject* savingNotice = nullptr;  // what is shown with it (its backing)
    engine::Text* textUnsaved = nullptr;
    std::string guideTexture;
    engine::Color textColor{0.18f, 0.23f, 0.32f, 1};
    engine::Color textAlpha{0.18f, 0.23f, 0.32f, 0.35f};
    engine::Color textBkgColor{0.87f, 0.91f, 0.96f, 1};
    engine::Color DarkColor{1, 1, 1, 1};

    engine::Vec3 handpos, handEndPos;
    std::vector<engine::Vec3> savePos;
    engine::Vec3 step0Pos, step1Pos, step2Pos, step3Pos, step4Pos;
    engine::Vec3 uptextPos;
    std::vector<engine::Color> textureCols;
    bool btnCanClickRight = false;
    bool btnCanClickWrong = false;
    int Rightpress = 0;
    int wrongPress = 0;
    bool sbool0 = false, sbool1 = false, sbool2 = false, sbool3 = false, sbool4 = false, sbool5 = false, sbool6 = false,
         sbool7 = false, sbool41 = false;
    int sss = 0, ttt = 0;

    void closeWindows();
    void btnRight();
    void btnWrong();
    void closeDir();
    void openDiaText(int index);
    void stepTweenToPos(int t);
    void upTextTween();
    void TweenToPos();
    void TweenToPosEnd();
    void TweenToEnd();
    void TweenToEndHead();
    void TweenhandToEnd();
    void StarBig();
    void StarBigsEnd();
    void StarBigEnd();
    void StarBigEndHEad();

    bool Bool0();
    bool Bool1();
    bool Bool2();
    bool Bool3();
    bool Bool4();
    bool Bool41();
    bool Bool5();
    bool Bool6();
    bool Bool7();

    // From the cells: a tap (routed to fill or cross by the chosen mode), and the counts.
    void cellTapped(guideblock* cell);
    void cellFilled();
    void cellCrossed();
    // Whether taps cross rather than fill (the cross-mode indicator is shown).
    bool crossMode() const;
    // Which part of the script runs: 0 the intro window, 1..6 the stages, 7 the finished
    // picture is up.
    int stage() const { return stage_; }

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine guideRoutine();
    void completeRow(int k);
    void openRow(int k);
    void setClickable(int first, int last, bool on);
    void setCell(int index, bool on);
    void hideStepHand();
    void captureLayout();
    void addSnapshot();

    engine::Button* startButton_ = nullptr;
    engine::Button* rightButton_ = nullptr;
    engine::Button* wrongButton_ = nullptr;
    int stage_ = 0;
    int routineStep_ = 0;
    int shownText_ = -1;
    bool captured_ = false;
    bool dragging_ = false;  // a press that began on a tutorial cell is held
    bool snapshotAdded_ = false;
};
