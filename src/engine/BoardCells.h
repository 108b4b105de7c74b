// BoardCells.h: what the script's cell commands (tapcell, drag) need from a board: where
// the centre of a cell is in the world. The component on the object "GameControl" that
// implements it answers.
#pragma once

#include <optional>

#include "engine/Math.h"

namespace engine {

class BoardCells {
public:
    virtual ~BoardCells() = default;
    // World position of the centre of cell (row, column); nullopt when there is no such cell.
    virtual std::optional<engine::Vec3> cellWorldPosition(int row, int column) const = 0;
};

}  // namespace engine
