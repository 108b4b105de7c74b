// tweenText.h: a decoration that swings its object to (1, 0, 0) and back for as long as it
// lives, easing back in and out.
#pragma once

#include "engine/Component.h"

class tweenText : public engine::Component {
public:
    void Start() override;
};
