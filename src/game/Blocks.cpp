// Blocks.cpp: the cell view.
#include "game/Blocks.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/GameControl.h"

using engine::Color;
using engine::Vec3;

// Drives what one cell shows: its fill and cross marks, its overlays and its timed colour and
// scale changes. ChangeType picks the visible mark, while the flash and reveal methods start
// tweens whose completions call the matching End method. Those callbacks hold an engine::Ref and
// test it, since the cell may be gone by then. init returns a cell to blank before it is used
// again.
void Blocks::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    r.object("rightBlock", rightBlock);
    r.object("wrongBlock", wrongBlock);
    r.object("redBlock", redBlock);
    r.object("teachLine", teachLine);
    r.object("teachFill", teachFill);
    r.object("teachCross", teachCross);
    spriteDeepBlue = r.getColor("spriteDeepBlue", spriteDeepBlue);
}

void Blocks::Awake() {
    if (!sprite) sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void Blocks::Start() { findPartners(); }

// Looks up only what is still null, so calling it again is cheap and retries a lookup that failed
// earlier.
void Blocks::findPartners() {
    if (!gameControl)
        if (auto* o = scene().Find("GameControl")) gameControl = o->GetComponent<GameControl>();
    if (!blockPool) blockPool = scene().Find("blockPool");
}

engine::SpriteRenderer* Blocks::fillSprite() const {
    return rightBlock ? rightBlock->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Blocks::OnDisable() {
    BackBlue();
    fadeEnd = false;
    if (sprite) sprite->color = Color::white();
    TweenWhite();
    if (rightBlock) engine::tween::KillAll(rightBlock);
}

// Both arguments are ignored and solution ends at 0, so the indices and the solution have to be
// set separately.
void Blocks::init(int /*row*/, int /*col*/) {
    if (rightBlock) engine::tween::KillAll(rightBlock);
    BackBlue();
    fadeEnd = false;
    if (sprite) sprite->color = Color::white();
    TweenWhite();
    gameObject()->SetActive(true);
    hidden();
    if (redBlock) {
        redBlock->localScale = Vec3::zero();
        redBlock->SetActive(false);
    }
    if (wrongBlock) {
        engine::tween::KillAll(wrongBlock);
        // A cross stopped partway through autoCross would otherwise keep its partial scale.
        wrongBlock->localScale = Vec3::one();
    }
    showTeach(false, 0);
    ChangeType(0);
    solution = 0;
}

void Blocks::autoCross(float delay) {
    // The type changes at once and only the cross waits: with a delay of 0.1 it is full size at
    // 0.32 seconds.
    ChangeType(1);
    if (!wrongBlock) return;
    wrongBlock->localScale = Vec3::zero();
    engine::tween::ScaleTo(wrongBlock, Vec3::one(), 0.22f).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

void Blocks::showTeach(bool onLine, int follows) {
    if (teachLine) teachLine->SetActive(onLine);
    if (teachFill) teachFill->SetActive(follows == 2);
    if (teachCross) teachCross->SetActive(follows == 1);
}

void Blocks::ChangeType(int ty) {
    type = ty;
    // An out-of-range type is stored, but the marks stay as they were.
    if (ty < 0 || ty > 2) return;
    if (rightBlock) rightBlock->SetActive(ty == 2);
    if (wrongBlock) wrongBlock->SetActive(ty == 1);
}

void Blocks::shineWrong() {
    if (!redBlock) return;
    redBlock->SetActive(true);
    engine::tween::ScaleTo(redBlock, Vec3::one(), 1.0f).OnComplete([self = engine::Ref<Blocks>(this)] {
        if (self) self->shineWrongEnd();
    });
}

void Blocks::shineWrongEnd() {
    if (redBlock) {
        redBlock->localScale = Vec3::zero();
        redBlock->SetActive(false);
    }
    // Solution and type share their numbers, so 1 shows the cross and 2 the fill.
    ChangeType(solution);
    findPartners();
    // Input comes back only after the flash has ended and the right mark is showing.
    if (gameControl) gameControl->canTouch = true;
}

void Blocks::TweenDeepBlue(float delayTime) {
    if (auto* fill = fillSprite())
        engine::tween::ColorTo(fill, spriteDeepBlue, 0.16f)
            .SetDelay(delayTime)
            .OnComplete([self = engine::Ref<Blocks>(this)] {
                if (self) self->blueColorEnd();
            });
}

void Blocks::blueColorEnd() { BackBlue(); }

void Blocks::BackBlue() {
    if (auto* fill = fillSprite()) (void)engine::tween::ColorTo(fill, Color::white(), 0.0f);
}

void Blocks::TweenWhite() {
    if (sprite) (void)engine::tween::ColorTo(sprite, Color::white(), 0.0f);
}

void Blocks::tweenToColor(float delayTime) {
    hidden();
    if (!sprite) {
        // With no sprite to fade, the reveal counts as ended at once, so fadeEnd still gets set.
        colorEnd();
        return;
    }
    engine::tween::ColorTo(sprite, targetColor, 0.6f)
        .SetDelay(delayTime)
        .OnComplete([self = engine::Ref<Blocks>(this)] {
            if (self) self->colorEnd();
        });
}

void Blocks::colorEnd() { fadeEnd = true; }

void Blocks::hidden() {
    if (rightBlock) rightBlock->SetActive(false);
    if (wrongBlock) wrongBlock->SetActive(false);
}

void Blocks::onDispoe() {
    findPartners();
    // Read before the parent changes, so the offset starts from where the cell stood.
    Vec3 at = gameObject()->position();
    if (blockPool) gameObject()->SetParent(blockPool);
    gameObject()->setPosition(at + Vec3{1000, 1000, 1000});
}

void Blocks::killTweens() {
    engine::tween::KillAll(gameObject());
    if (rightBlock) engine::tween::KillAll(rightBlock);
    if (redBlock) engine::tween::KillAll(redBlock);
    if (wrongBlock) {
        engine::tween::KillAll(wrongBlock);
        // Killing a pending autoCross tween can leave the cross at scale zero, which would keep it
        // invisible.
        wrongBlock->localScale = Vec3::one();
    }
}
