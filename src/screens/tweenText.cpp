// tweenText.cpp: the endless swing.
#include "screens/tweenText.h"

#include "engine/Tween.h"

// Moves its object back and forth without end, one second each way.
void tweenText::Start() {
    engine::tween::MoveTo(gameObject(), {1, 0, 0}, 1.0f)
        .SetEase(engine::Ease::InOutBack)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
