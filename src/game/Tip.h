// Tip.h: the clue of one column, above the board; its labels go upward from the board.
#pragma once

#include "game/ClueView.h"

class Tip : public ClueView {
public:
    engine::SpriteRenderer* Borad = nullptr;  // frame
    engine::GameObject* verTipPool = nullptr;

    Tip() {
        width = 1.0f;
        height = 2.0f;
    }
    void Deserialize(engine::LayoutReader& reader) override;
    void CretextPos(const std::vector<int>& list, float w, float h);
    void textDarkGetPOs(int j) override;
    void SetPos(engine::Vec2 v);

protected:
    bool isColumn() const override { return true; }
    engine::SpriteRenderer* frame() const override { return Borad; }
    engine::GameObject* poolObject() override;
    const char* poolName() const override { return "vertipPool"; }
};
