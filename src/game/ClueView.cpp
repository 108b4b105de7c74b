// ClueView.cpp: runs, labels and colours shared by both clue kinds.
#include "game/ClueView.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "game/Blocks.h"
#include "game/BoardRules.h"
#include "game/GameControl.h"

using engine::Color;

void ClueView::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    r.component("text", text);
    r.object("texttext", texttext);
    r.component("sprite", sprite);
    oriColor = r.getColor("oriColor", oriColor);
    darkColor = r.getColor("darkColor", darkColor);
    textColor = r.getColor("textColor", textColor);
    textDark = r.getColor("textDark", textDark);
    blue = r.getColor("blue", blue);
}

void ClueView::Awake() {
    if (!sprite) sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void ClueView::Start() {
    board();
    poolObject();
}

GameControl* ClueView::board() {
    if (!gameControl)
        if (auto* o = scene().Find("GameControl")) gameControl = o->GetComponent<GameControl>();
    return gameControl;
}

void ClueView::TestList(const std::vector<int>& arrlist) {
    BoardRules::Runs runs = BoardRules::runsOf(arrlist);
    tipTextPos = std::move(runs.positions);
    valueList = std::move(runs.lengths);
    textlist = valueList;
}

void ClueView::confirmText(int ver) {
    GameControl* gc = board();
    if (!gc) return;
    for (size_t j = 0; j < tipTextPos.size(); ++j) {
        temps = tipTextPos[j];
        const bool solved = BoardRules::runSolved(temps, [&](int p) {
            const Blocks* b = isColumn() ? gc->GetPiece(p, ver, "confirmText") : gc->GetPiece(ver, p, "confirmText");
            return b ? b->type : BoardRules::kTypeBlank;
        });
        if (solved) textDarkGetPOs(static_cast<int>(j));
    }
}

void ClueView::texttxt(int x) {
    if (!old) {
        if (GameControl* gc = board()) {
            if (isColumn())
                gc->changeColor(0, x, x == 0 ? 1 : 0);
            else
                gc->changeColor(x, 0, 0);
            gc->playEffect("se_blockani.mp3");
            if (gc->Diff == 1 && gc->level == 0) {
                gc->sendFlow("Flow_Lv1Progess:Complete_{0}", std::to_string(gc->progress), "", "");
                gc->progress += 1;
            }
        }
        tweenToBlue();
    }
    for (auto* label : listText) setLabelColor(label, kCompleteText);
    old = true;
}

void ClueView::init() {
    colorIsEnd = false;
    tweenToOri();
    old = false;
    if (sprite) sprite->color = oriColor;
    if (text) text->color = textColor;
}

void ClueView::tweenToOri() {
    if (sprite) engine::tween::ColorTo(sprite, oriColor, 0.0f);
}

void ClueView::tweenToBlue() {
    if (!sprite) return;
    engine::tween::ColorTo(sprite, blue, 0.1f).OnComplete([this] { blueColorEnd(); });
}

void ClueView::blueColorEnd() { tweenToGray(); }

void ClueView::tweenToGray() {
    colorIsEnd = true;
    if (sprite) engine::tween::ColorTo(sprite, darkColor, 0.0f);
}

void ClueView::textColorDark() {
    for (auto* label : listText) setLabelColor(label, kCompleteText);
}

void ClueView::onDispose() {
    for (auto* label : listText) scene().DestroyImmediate(label);
    listText.clear();
    gameObject()->SetActive(false);
    if (engine::GameObject* pool = poolObject()) gameObject()->SetParent(pool);
}

engine::GameObject* ClueView::makeLabel(int value, engine::Vec3 at) {
    engine::GameObject* label = scene().CreateObject(std::to_string(value), gameObject());
    auto* mesh = label->AddComponent<engine::TextMesh>();
    if (texttext) {
        if (auto* look = texttext->GetComponent<engine::TextMesh>()) {
            mesh->color = look->color;
            mesh->characterSize = look->characterSize;
            mesh->bold = look->bold;
            mesh->alignment = look->alignment;
            mesh->sortingOrder = look->sortingOrder;
        }
        label->localScale = texttext->localScale;
    }
    mesh->text = std::to_string(value);
    // Two digits would touch the next label of a row clue; a lone label has room.
    if (!isColumn() && value >= 10 && t > 1) mesh->characterSize *= 0.8f;
    label->SetActive(true);
    label->localPosition = at;
    return label;
}

void ClueView::setLabelColor(engine::GameObject* label, Color c) {
    if (!label) return;
    if (auto* mesh = label->GetComponent<engine::TextMesh>()) mesh->color = c;
    scene().markDirty();
}

void ClueView::setSize(float w, float h) {
    if (sprite) sprite->size = {w, h};
    if (auto* f = frame()) f->size = {w, h};
}

void ClueView::placeAt(engine::Vec2 v) {
    gameObject()->setPosition({v.x, v.y, 0});
    gameObject()->SetActive(true);
}
