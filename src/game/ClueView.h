// ClueView.h: what column clues (Tip) and row clues (TipNorth) share: the runs of a line,
// their number labels, dimming of solved runs, the completed-line colours and the pool.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

class GameControl;

class ClueView : public engine::Component {
public:
    engine::TextMesh* text = nullptr;        // the clue's own label (optional)
    engine::GameObject* texttext = nullptr;  // template of one number label
    float width = 1.0f, height = 2.0f;
    engine::SpriteRenderer* sprite = nullptr;  // background
    engine::Color oriColor = engine::Color::white();
    engine::Color darkColor{0.85f, 0.85f, 0.85f, 1};
    engine::Color textColor{0.2f, 0.25f, 0.35f, 1};
    engine::Color textDark{171 / 255.0f, 171 / 255.0f, 171 / 255.0f, 1};
    engine::Color blue{0.3f, 0.5f, 0.9f, 1};
    GameControl* gameControl = nullptr;
    std::vector<engine::GameObject*> listText;
    bool old = false;
    int t = 0;
    std::vector<int> textlist;
    std::vector<std::vector<int>> tipTextPos;
    std::vector<int> temps;
    std::vector<int> valueList;
    bool colorIsEnd = false;

    // The colour of every label of a completed line, and of a solved run's number.
    static constexpr engine::Color kCompleteText{171 / 255.0f, 171 / 255.0f, 171 / 255.0f, 1};
    static constexpr engine::Color kSolvedRun{56 / 255.0f, 71 / 255.0f, 95 / 255.0f, 100 / 255.0f};

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void Start() override;

    void TestList(const std::vector<int>& arrlist);
    void confirmText(int ver);
    void texttxt(int x);
    virtual void textDarkGetPOs(int j) = 0;
    void init();
    void tweenToOri();
    void tweenToBlue();
    void blueColorEnd();
    void tweenToGray();
    void textColorDark();
    void onDispose();

    // Where the numbers of one clue sit so that they stay legible: numbers a digit wide keep
    // their usual spacing, a two-digit number gets a wider gap on either side (so "2 12" never
    // reads as 212), and when the numbers would run past the clue's background they shrink
    // together until they fit. `scale` multiplies the template's character size.
    struct LabelLayout {
        std::vector<float> centres;
        float scale = 1;
    };
    // Row clue: centres along x (from the background's centre) of the numbers from the last
    // run to the first, right to left, in a background `length` wide.
    static LabelLayout RowLabels(const std::vector<int>& lastToFirst, float length, float characterSize);
    // Column clue: centres along y, bottom to top, in a background `length` high.
    static LabelLayout ColumnLabels(int count, float length, float characterSize);
    // Width of a number's label: its digits' advance in the bold clue font.
    static float LabelWidth(int value, float characterSize);

protected:
    virtual bool isColumn() const = 0;
    virtual engine::SpriteRenderer* frame() const = 0;
    virtual engine::GameObject* poolObject() = 0;
    virtual const char* poolName() const = 0;
    // A shown number label with the template's look, under this clue.
    engine::GameObject* makeLabel(int value, engine::Vec3 at, float scale = 1);
    // The template label's character size.
    float labelSize() const;
    void setLabelColor(engine::GameObject* label, engine::Color c);
    void setSize(float w, float h);
    void placeAt(engine::Vec2 v);
    GameControl* board();
};
