// guideblock.cpp: a tutorial cell's marks and its tap.
#include "screens/guideblock.h"

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "screens/UIGuide.h"

// Keeps one tutorial cell whose state is simply which of its two mark objects is active. A tap
// changes nothing here: it goes to the UIGuide above the cell, and change or changeWrong then sets
// a mark and reports it back.
void guideblock::Deserialize(engine::LayoutReader& r) {
    engine::Component::Deserialize(r);
    r.object("answerImage", answerImage);
    r.object("wrongImage", wrongImage);
    canClick = r.getBool("canClick", canClick);
}

// Searched for on each call and null when no parent carries a UIGuide, so callers test the result.
UIGuide* guideblock::guide() const { return gameObject()->GetComponentInParent<UIGuide>(); }

bool guideblock::filled() const { return answerImage && answerImage->activeSelf(); }
bool guideblock::crossed() const { return wrongImage && wrongImage->activeSelf(); }

void guideblock::change() {
    // A cell shows one mark: a crossed cell is not filled over.
    if (!canClick || !answerImage || filled() || crossed()) return;
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("se_blockup.mp3");
    answerImage->SetActive(true);
    // Told after the mark is active, so filled() is already true for this cell when the guide
    // handles the call.
    if (UIGuide* g = guide()) g->cellFilled();
}

void guideblock::changeWrong() {
    if (!canClick || !wrongImage || crossed() || filled()) return;
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound("se_blockup.mp3");
    wrongImage->SetActive(true);
    if (UIGuide* g = guide()) g->cellCrossed();
}

void guideblock::OnPointerClick() {
    if (UIGuide* g = guide()) g->cellTapped(this);
}
