// Blocks.h: one cell of the board: its solution and revealed state, its fill and cross
// marks, the red wrong-move flash, the deep-blue line flash and the colour reveal.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

class GameControl;

class Blocks : public engine::Component {
public:
    int type = 0;                              // 0 blank, 1 marked empty, 2 filled
    engine::GameObject* rightBlock = nullptr;  // fill mark
    engine::GameObject* wrongBlock = nullptr;  // cross mark
    engine::GameObject* redBlock = nullptr;    // wrong-move overlay
    // The teaching hint's soft overlays: the line it picked, and a cell that follows from it
    // as filled or as empty.
    engine::GameObject* teachLine = nullptr;
    engine::GameObject* teachFill = nullptr;
    engine::GameObject* teachCross = nullptr;
    int rowIndex = 0, colIndex = 0;
    int solution = 0;  // 1 empty, 2 filled
    GameControl* gameControl = nullptr;
    engine::Color targetColor = engine::Color::white();
    engine::GameObject* blockPool = nullptr;
    engine::Color spriteDeepBlue{0.35f, 0.55f, 1.0f, 1.0f};
    engine::SpriteRenderer* sprite = nullptr;
    bool fadeEnd = false;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void init(int row, int col);
    void ChangeType(int ty);
    void shineWrong();
    void shineWrongEnd();
    void TweenDeepBlue(float delayTime);
    void blueColorEnd();
    void BackBlue();
    void TweenWhite();
    void tweenToColor(float delayTime);
    void colorEnd();
    void hidden();
    void onDispoe();
    // Marks the cell empty as auto-cross does: its cross grows in after `delay` seconds.
    void autoCross(float delay);
    // The teaching hint's overlays: on the picked line or not, and what follows for the cell
    // (2 filled, 1 empty, 0 nothing).
    void showTeach(bool onLine, int follows);
    // Stops every tween of the cell and of its marks (tear-down).
    void killTweens();

private:
    void findPartners();
    engine::SpriteRenderer* fillSprite() const;
};
