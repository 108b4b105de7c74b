// BoardKeys.h: playing the board from the keyboard: a cursor on one cell that the arrows
// move, Space or Return to fill, X to cross. A marking key held while the cursor moves marks
// along the line, as a finger dragged from the first cell would: the keys start, move and end
// the same strokes as a touch, so the drag lock, lives and hints rule them alike.
//
// The cursor shows from the first board key (that press only shows it) and hides when the
// pointer presses, when a board is torn down, while the board does not take input and while a
// popup is over the in-game screen.
#pragma once

#include <optional>

#include "engine/Input.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class GameControl;

class BoardKeys {
public:
    // Off in the development editor, where Space is the developer's reveal key.
    bool spaceMarks = true;

    // Once a frame, before anything else reads this frame's keys. Keys it acts on are taken.
    void Update(GameControl& board, engine::Input& input);

    bool cursorShown() const { return shown_; }
    int cursorRow() const { return r_; }
    int cursorColumn() const { return c_; }

private:
    void show(GameControl& board, bool on);
    void place(GameControl& board);

    bool shown_ = false;
    int r_ = 0, c_ = 0;
    std::optional<engine::Key> marking_;  // the marking key of the stroke under way
    engine::GameObject* cursor_ = nullptr;
};
