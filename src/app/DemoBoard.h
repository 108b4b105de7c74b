// DemoBoard.h: the demonstration scene's board (scenes/demo): an n-by-n picture puzzle with
// its clues drawn through the board camera, cells that a tap fills or crosses, a canvas
// counter button, space to switch fill / cross, A to clear, Escape as the back key. It
// frames the camera to any window ratio and adds the snapshot member "demo".
// Layout settings: "picture" (n strings, top row first, '#' filled), "camera", "button",
// "counterLabel", "modeLabel" (object names) and the colours "emptyColor", "filledColor",
// "crossColor", "clueColor", "clueBackground", "lineColor".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/BoardCells.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class SpriteRenderer;
class Text;
class TextMesh;
}  // namespace engine

namespace app {

class DemoBoard : public engine::Component, public engine::BoardCells {
public:
    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    std::optional<engine::Vec3> cellWorldPosition(int row, int column) const override;

    int size() const { return n_; }
    // 0 blank, 1 crossed, 2 filled.
    int cellState(int row, int column) const { return state_[row * n_ + column]; }

private:
    enum Action { None, Fill, Cross, Clear };
    void build();
    void apply(int row, int column);
    void setState(int row, int column, int state);
    void refreshClues();
    void clicked();
    std::string modeText() const;

    std::vector<std::string> picture_;  // top row first
    int n_ = 0;
    float ori_ = 0;
    bool solution(int row, int column) const { return picture_[n_ - 1 - row][column] == '#'; }
    std::vector<int> state_;
    std::vector<engine::SpriteRenderer*> cells_;
    std::vector<engine::GameObject*> crosses_;
    std::vector<std::vector<engine::TextMesh*>> columnLabels_, rowLabels_;
    engine::Camera* camera_ = nullptr;
    engine::Button* button_ = nullptr;
    engine::Text* counterLabel_ = nullptr;
    engine::Text* modeLabel_ = nullptr;
    engine::Color empty_{1, 1, 1, 1}, filled_{0.23f, 0.29f, 0.42f, 1}, cross_{0.75f, 0.28f, 0.28f, 1};
    engine::Color clue_{0.2f, 0.2f, 0.2f, 1}, clueBg_{0.89f, 0.87f, 0.82f, 1}, line_{0.62f, 0.6f, 0.55f, 1};
    bool crossMode_ = false;
    int counter_ = 0;
    int backPresses_ = 0;
    Action action_ = None;
    int lastCell_ = -1;
};

}  // namespace app
