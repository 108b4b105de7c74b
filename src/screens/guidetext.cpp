// guidetext.cpp: the row clue pulse.
#include "screens/guidetext.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Tween.h"

// Pulses an object's scale with an endless tween that StarBig starts and Normal ends. OnEnable
// calls Normal, so the clue is at rest each time it is enabled.
void guidetext::Deserialize(engine::LayoutReader& r) {
    engine::Component::Deserialize(r);
    r.object("text", text);
    r.later([this] {
        if (!text) text = gameObject();
    });
}

void guidetext::OnEnable() { Normal(); }

void guidetext::StarBig() {
    if (!text) return;
    engine::tween::ScaleTo(text, {1.4f, 1.4f, 1.4f}, 1.0f)
        .SetEase(engine::Ease::InExpo)
        .SetLoops(-1, engine::LoopType::Restart);
}

void guidetext::Normal() {
    if (!text) return;
    // The endless tween must be killed before the scale is reset, or its next step would overwrite
    // it.
    engine::tween::KillAll(text);
    text->localScale = engine::Vec3::one();
}
