// Graphic.h: the base of everything drawn: a colour (tint with alpha) and whether taps can
// land on it.
#pragma once

#include "engine/Component.h"
#include "engine/Looks.h"
#include "engine/Math.h"

namespace engine {

class Graphic : public Component {
public:
    static constexpr uint32_t kKind = kKindGraphic;
    using KindOf = Graphic;
    Graphic() { addKind(kKind); }
    Watched<Color> color{objectSlot(), Color::white()};
    bool raycastTarget = true;
    // Higher draws later (on top) among world graphics; UI graphics draw in hierarchy order.
    Watched<int> sortingOrder{objectSlot(), 0};
    void Deserialize(LayoutReader& reader) override;
};

}  // namespace engine
