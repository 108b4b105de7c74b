// guideblock.h: one cell of the tutorial board, with its fill mark and its cross mark. A tap
// goes to the tutorial screen, which fills or crosses the cell by the mode its buttons chose.
//
// Layout settings: "answerImage", "wrongImage" (objects), "canClick".
#pragma once

#include "engine/Component.h"
#include "engine/ui/Widgets.h"

namespace engine {
class GameObject;
}
class UIGuide;

class guideblock : public engine::Component, public engine::PointerClickHandler {
public:
    bool canClick = false;
    engine::GameObject* answerImage = nullptr;
    engine::GameObject* wrongImage = nullptr;

    // The player fills this cell / crosses it; both do nothing unless the cell is clickable
    // and shows neither mark yet.
    void change();
    void changeWrong();

    bool filled() const;
    bool crossed() const;

    void OnPointerClick() override;
    void Deserialize(engine::LayoutReader& reader) override;

private:
    UIGuide* guide() const;
};
