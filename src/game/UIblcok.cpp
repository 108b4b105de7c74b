// UIblcok.cpp: the picture square.
#include "game/UIblcok.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

// Parks a finished picture square for reuse: disPose looks up the pool, if not already found,
// moves the square under it and hides it.
void UIblcok::Awake() {
    rectTransform = &gameObject()->rect;
    if (!image) image = gameObject()->GetComponent<engine::Image>();
}

void UIblcok::Start() { findPool(); }

void UIblcok::findPool() {
    if (!uiBlockPool) uiBlockPool = scene().FindIncludingInactive("UiBlockPool");
}

void UIblcok::disPose() {
    findPool();
    if (uiBlockPool) gameObject()->SetParent(uiBlockPool);
    gameObject()->SetActive(false);
}
