// TipNorth.h: the clue of one row, left of the board; its labels go leftward from the board.
#pragma once

#include "game/ClueView.h"

class TipNorth : public ClueView {
public:
    engine::SpriteRenderer* Board = nullptr;  // frame
    engine::GameObject* tipNorPool = nullptr;

    TipNorth() {
        width = 2.0f;
        height = 1.0f;
    }
    void Deserialize(engine::LayoutReader& reader) override;
    void CretextPos(const std::vector<int>& list, float w, float h);
    void textDarkGetPOs(int j) override;
    void setPos(engine::Vec2 v);

protected:
    bool isColumn() const override { return false; }
    engine::SpriteRenderer* frame() const override { return Board; }
    engine::GameObject* poolObject() override;
    const char* poolName() const override { return "nortipPool"; }
};
