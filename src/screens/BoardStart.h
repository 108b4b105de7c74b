// BoardStart.h: the one way a board starts: the difficulty menu, the home screen's direct
// start and continue, the calendar and the home screen's daily, next level, start again and
// the "startboard" testing aid all come here.
//
// A start is refused while the screen it was pressed on is not settled open, or while a screen
// a start closes or opens is still moving: the second tap of a double tap lands there. An
// allowed start first returns any board on show to its pools. A board that cannot be built
// opens nothing: the player stays on the screen they pressed on (the home screen when that
// one can only sit over a board) and a notice says the puzzle could not be loaded.
#pragma once

#include <functional>
#include <optional>

namespace engine {
class Scene;
}
class UIDialog;

namespace screens {

inline constexpr const char* kPuzzleNotLoaded = "This puzzle could not be loaded";

enum class BoardStartResult { Started, Busy, Failed };

struct BoardStart {
    int difficulty = 0;
    // Rebuild the saved board of this level (continue); when it cannot be rebuilt the track's
    // own next board starts instead.
    std::optional<int> resumeLevel;
    // The screen the press came from; none for a start that no screen asked for.
    UIDialog* from = nullptr;
    // Caption, camera framing and whatever picks the puzzle, run once the start is allowed.
    std::function<void()> prepare;
};

BoardStartResult StartBoard(engine::Scene& scene, const BoardStart& start);

// Whether StartBoard would refuse now.
bool BoardStartBusy(engine::Scene& scene, const UIDialog* from);

// Closes the in-game screen and its popups and shows the home screen.
void ReturnHome();

}  // namespace screens
