// ClueView.cpp: runs, labels and colours shared by both clue kinds.
#include "game/ClueView.h"

#include <algorithm>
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

// A sprite named in the layout wins; otherwise the renderer on the clue's own object is the
// background.
void ClueView::Awake() {
    if (!sprite) sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void ClueView::Start() {
    board();
    poolObject();
}

// Looked up on first use and then kept. While the object is not found the pointer stays null and
// the next call searches again, so callers test the result.
GameControl* ClueView::board() {
    if (!gameControl)
        if (auto* o = scene().Find("GameControl")) gameControl = o->GetComponent<GameControl>();
    return gameControl;
}

// Entry j of tipTextPos and entry j of valueList describe the same run: the cells it covers and
// its length. confirmText relies on that shared index when it passes j on.
void ClueView::TestList(const std::vector<int>& arrlist) {
    BoardRules::Runs runs = BoardRules::runsOf(arrlist);
    tipTextPos = std::move(runs.positions);
    valueList = std::move(runs.lengths);
    textlist = valueList;
}

// ver is the clue's own line number, a column for a column clue and a row for a row clue, while p
// runs along that line. This is called again after later moves, so textDarkGetPOs gets the same
// solved run many times and must bear the repeat.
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

// Full calls this after each move for a line that is finished, so old lets the flash, the sound
// and the progress count happen once. The labels are coloured on repeat calls too, after
// confirmText has handled the solved runs.
void ClueView::texttxt(int x) {
    if (!old) {
        if (GameControl* gc = board()) {
            // Row 0 and column 0 would both be asked for as (0, 0), so column 0 passes 1 as the
            // third argument to be told apart from the row.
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

// Makes a pooled clue ready for another board: with old and colorIsEnd cleared it can flash and be
// greyed again. Number labels are not touched here.
void ClueView::init() {
    colorIsEnd = false;
    tweenToOri();
    old = false;
    if (sprite) sprite->color = oriColor;
    if (text) text->color = textColor;
}

void ClueView::tweenToOri() {
    if (sprite) (void)engine::tween::ColorTo(sprite, oriColor, 0.0f);
}

void ClueView::tweenToBlue() {
    if (!sprite) return;
    // The clue may be gone before the tenth of a second is up, so the callback holds a Ref and
    // tests it. At the end the background goes straight from blue to grey.
    engine::tween::ColorTo(sprite, blue, 0.1f).OnComplete([self = engine::Ref<ClueView>(this)] {
        if (self) self->blueColorEnd();
    });
}

void ClueView::blueColorEnd() { tweenToGray(); }

void ClueView::tweenToGray() {
    // Set when the grey starts, not when the line is finished: a clue still turning blue counts as
    // unfinished for greyUnfinishedClues.
    colorIsEnd = true;
    if (sprite) (void)engine::tween::ColorTo(sprite, darkColor, 0.0f);
}

void ClueView::textColorDark() {
    for (auto* label : listText) setLabelColor(label, kCompleteText);
}

// Number labels are destroyed, while the clue itself goes back under its pool for the next board
// to take.
void ClueView::onDispose() {
    for (auto* label : listText) scene().DestroyImmediate(label);
    listText.clear();
    gameObject()->SetActive(false);
    if (engine::GameObject* pool = poolObject()) gameObject()->SetParent(pool);
}

float ClueView::LabelWidth(int value, float cs) {
    // DejaVu Sans Bold digits advance 0.696 of the font size.
    return static_cast<float>(std::to_string(value).size()) * 0.7f * cs;
}

ClueView::LabelLayout ClueView::RowLabels(const std::vector<int>& values, float length, float cs) {
    LabelLayout out;
    const size_t n = values.size();
    if (n == 0) return out;
    // The last run's number sits 0.24 in from the board side. Between one-digit numbers goes
    // two thirds of a digit (on a 15-by-15 board a narrower gap reads "2 2" as 22), around a
    // two-digit number more than a digit, so "2 12" never reads as 212.
    const float digit = LabelWidth(1, cs);
    // With cs 0.42 a digit is 0.294 wide and the narrow gap 0.189. For {2, 2} in a length of 2,
    // start is 0.907 and the centres fall at 0.76 and 0.277.
    const float narrowGap = 0.45f * cs, wideGap = 0.8f * cs;
    const float start = 0.5f * length - 0.24f + digit / 2;  // right edge of the last run's number
    const float room = start - (-0.5f * length + 0.1f);
    std::vector<float> widths, gaps;
    float total = 0;
    for (size_t j = 0; j < n; ++j) {
        widths.push_back(LabelWidth(values[j], cs));
        total += widths.back();
        if (j > 0) {
            gaps.push_back(values[j] >= 10 || values[j - 1] >= 10 ? wideGap : narrowGap);
            total += gaps.back();
        }
    }
    // Widths and gaps shrink by the same factor, so a row that is too long ends exactly 0.1 from
    // the left edge. The caller must shrink the characters by it too.
    out.scale = total > room && total > 0 ? room / total : 1.0f;
    float right = start;
    for (size_t j = 0; j < n; ++j) {
        if (j > 0) right -= gaps[j - 1] * out.scale;
        const float w = widths[j] * out.scale;
        out.centres.push_back(right - w / 2);
        right -= w;
    }
    return out;
}

ClueView::LabelLayout ClueView::ColumnLabels(int count, float length, float cs) {
    LabelLayout out;
    if (count <= 0) return out;
    constexpr float kBottom = 0.2f, kStep = 0.46f;
    // Digits stand about 0.73 of the font size tall; the top one keeps that much below the edge.
    const float top = 0.5f * length - 0.45f * cs;
    float step = kStep;
    // With length 2 and cs 0.42 the numbers run from -0.8 up to 0.811. Five at the usual step
    // would reach 1.04, so the step becomes 0.403 at full size; six need 0.322, below the 0.336
    // minimum, and shrink to 0.96. The count test also keeps the division from meeting zero.
    if (count > 1 && -0.5f * length + kBottom + (count - 1) * kStep > top) {
        step = (top - (-0.5f * length + kBottom)) / static_cast<float>(count - 1);
        // Numbers closer than their own height would touch: they shrink with the step.
        const float minStep = 0.8f * cs;
        if (step < minStep) out.scale = step / minStep;
    }
    for (int j = 0; j < count; ++j) out.centres.push_back(-0.5f * length + kBottom + step * static_cast<float>(j));
    return out;
}

float ClueView::labelSize() const {
    if (texttext)
        if (auto* look = texttext->GetComponent<engine::TextMesh>()) return look->characterSize;
    return 0.42f;
}

// The label is not entered in listText here; the caller must do that, or onDispose and the
// recolouring will miss it.
engine::GameObject* ClueView::makeLabel(int value, engine::Vec3 at, float scale) {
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
    // Scaled after the template's size is copied, which would otherwise overwrite the smaller
    // size.
    mesh->characterSize *= scale;
    label->SetActive(true);
    label->localPosition = at;
    return label;
}

void ClueView::setLabelColor(engine::GameObject* label, Color c) {
    if (!label) return;
    if (auto* mesh = label->GetComponent<engine::TextMesh>()) mesh->color = c;
}

void ClueView::setSize(float w, float h) {
    if (sprite) sprite->size = {w, h};
    if (auto* f = frame()) f->size = {w, h};
}

void ClueView::placeAt(engine::Vec2 v) {
    gameObject()->setPosition({v.x, v.y, 0});
    gameObject()->SetActive(true);
}
