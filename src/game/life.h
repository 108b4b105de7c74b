// life.h: one life icon of the in-game screen: its frame pops in, shakes when the life is
// lost, and its heart goes out.
#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
}

class life : public engine::Component {
public:
    engine::GameObject* lifeBg = nullptr;   // the frame that is scaled and shaken
    engine::GameObject* lifeRed = nullptr;  // the heart inside it

    void Deserialize(engine::LayoutReader& reader) override;
    void init(float t);
    void tweenScale(float da);
    void Open();
    void Hiden();
    void shakeLife();
    void AnimationEnd();
};
