// UIMenu.h: the difficulty menu over the home screen: one button per track (Base, Easy,
// Normal, Hard) and a cancel button.
// Layout settings: "gameControl", "tracks" (four button objects, difficulty 0 to 3 in
// order), "btnCancel"; "progress" (a text per track that shows how far the player has come).
#pragma once

#include <vector>

#include "screens/UIDialog.h"

namespace engine {
class Button;
class Text;
class Scene;
}  // namespace engine

class GameControl;

class UIMenu : public UIDialog {
public:
    GameControl* gameControl = nullptr;

    // Caption, framing (the fixed one for Hard) and a new game of difficulty d through
    // screens::StartBoard, pressed on `from` (none for a testing aid). False when no board
    // started. The menu's buttons, --start-board and the script's "startboard" start here.
    static bool StartGame(engine::Scene& scene, int d, UIDialog* from = nullptr);

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;

    void btnStarGame(int difficult);
    void btnCancel();
    void OnEnable() override;

private:
    std::vector<engine::Button*> tracks_;
    engine::Button* btnCancel_ = nullptr;
    engine::Button* shade_ = nullptr;  // a tap beside the panel cancels too
    std::vector<engine::Text*> progress_;
};
