// life.cpp: the life icon's animations.
#include "game/life.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

using engine::Vec3;

void life::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    r.object("lifeBg", lifeBg);
    r.object("lifeRed", lifeRed);
}

void life::init(float t) {
    if (!lifeBg) return;
    // A shake still running would put the heart out after this restores it; finishing it
    // now also puts the frame back where it was.
    engine::tween::KillAll(lifeBg, true);
    lifeBg->SetActive(true);
    if (lifeRed) lifeRed->SetActive(true);
    lifeBg->localScale = Vec3::zero();
    tweenScale(t);
}

void life::tweenScale(float da) {
    if (!lifeBg) return;
    engine::tween::ScaleTo(lifeBg, Vec3::one(), 0.4f).SetDelay(da).SetEase(engine::Ease::InOutBack);
}

void life::Open() { init(0); }

void life::Hiden() {
    if (lifeRed) lifeRed->SetActive(false);
}

void life::shakeLife() {
    if (!lifeBg) return;
    // The facility's shake runs linearly of its own accord; the icon's shake keeps the default
    // ease-out exponential curve of every other tween, so the swings come at the start.
    engine::tween::ShakePosition(lifeBg, 0.4f, Vec3{20, 0, 0})
        .SetEase(engine::Ease::OutExpo)
        .OnComplete([self = engine::Ref<life>(this)] {
            if (self) self->AnimationEnd();
        });
}

void life::AnimationEnd() { Hiden(); }
