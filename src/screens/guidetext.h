// guidetext.h: a tutorial row clue that pulses while its row is the one to solve.
//
// Layout settings: "text" (the object that pulses; the component's own object when left out).
#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
}

class guidetext : public engine::Component {
public:
    engine::GameObject* text = nullptr;

    // Grows the text to 1.4 times in 1 s, over and over.
    void StarBig();
    // Stops the pulse at scale 1.
    void Normal();

    void Deserialize(engine::LayoutReader& reader) override;
    void OnEnable() override;
};
