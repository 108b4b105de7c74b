// TipNorth.cpp: the row clue.
#include "game/TipNorth.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

// Builds a row's labels along x from the last run to the first, so textDarkGetPOs has to mirror
// its run index to find the label in listText.
void TipNorth::Deserialize(engine::LayoutReader& r) {
    ClueView::Deserialize(r);
    r.component("Board", Board);
}

engine::GameObject* TipNorth::poolObject() {
    if (!tipNorPool) tipNorPool = scene().Find(poolName());
    return tipNorPool;
}

void TipNorth::CretextPos(const std::vector<int>& list, float w, float h) {
    colorIsEnd = false;
    old = false;
    tweenToOri();
    listText.clear();
    init();
    TestList(list);
    setSize(h, w);
    t = static_cast<int>(valueList.size());
    std::vector<int> lastToFirst(textlist.rbegin(), textlist.rend());
    LabelLayout at = RowLabels(lastToFirst, h, labelSize());
    for (int j = 0; j < t; ++j) listText.push_back(makeLabel(lastToFirst[j], {at.centres[j], 0, 0}, at.scale));
    textlist.clear();
}

void TipNorth::textDarkGetPOs(int j) {
    // With t = 3, run 0 is label 2 and run 2 is label 0. The last test guards against fewer labels
    // than t.
    if (j < 0 || j >= t || t - 1 - j >= static_cast<int>(listText.size())) return;
    setLabelColor(listText[t - 1 - j], kSolvedRun);
}

void TipNorth::setPos(engine::Vec2 v) { placeAt(v); }
