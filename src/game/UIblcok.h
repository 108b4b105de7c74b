// UIblcok.h: one coloured square of the finished picture on the level-complete screen.
#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
struct RectData;
}  // namespace engine

class UIblcok : public engine::Component {
public:
    engine::GameObject* uiBlockPool = nullptr;
    engine::RectData* rectTransform = nullptr;
    engine::Image* image = nullptr;

    void Awake() override;
    void Start() override;
    // Back under the "UiBlockPool" container, hidden.
    void disPose();

private:
    void findPool();
};
