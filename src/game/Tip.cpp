// Tip.cpp: the column clue.
#include "game/Tip.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

// Builds a column's labels along y in the order of textlist, so textDarkGetPOs can use its run
// index directly on listText. An index outside the labels built by CretextPos is ignored.
void Tip::Deserialize(engine::LayoutReader& r) {
    ClueView::Deserialize(r);
    r.component("Borad", Borad);
}

engine::GameObject* Tip::poolObject() {
    // A search that finds nothing is not remembered, so the next call searches again.
    if (!verTipPool) verTipPool = scene().Find(poolName());
    return verTipPool;
}

void Tip::CretextPos(const std::vector<int>& list, float w, float h) {
    listText.clear();
    init();
    TestList(list);
    setSize(w, h);
    t = static_cast<int>(valueList.size());
    LabelLayout at = ColumnLabels(t, h, labelSize());
    for (int j = 0; j < t; ++j) listText.push_back(makeLabel(textlist[j], {0, at.centres[j], 0}, at.scale));
    textlist.clear();
}

void Tip::textDarkGetPOs(int j) {
    if (j < 0 || j >= static_cast<int>(listText.size())) return;
    setLabelColor(listText[j], kSolvedRun);
}

void Tip::SetPos(engine::Vec2 v) { placeAt(v); }
