// UIGuide.cpp: the tutorial script, its buttons, cells, conditions and animations.
#include "screens/UIGuide.h"

#include "audio/AudioSourcePool.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "engine/Tween.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "screens/UIManage.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "screens/SavingNotice.h"
#include "screens/UIFinishedGuide.h"
#include "screens/UILevelComplete.h"
#include "screens/guideblock.h"
#include "screens/guidetext.h"

using engine::GameObject;
using engine::Vec3;
namespace tw = engine::tween;

namespace {

// Plays a scripted tutorial on a grid of five rows by five cells. OnEnable resets the screen,
// closeWindows starts guideRoutine, and that coroutine opens cells and buttons step by step,
// waiting on one of the Bool conditions before it goes on. Input flows the other way: Update finds
// the cell under the finger, cellFilled and cellCrossed raise the press counts, and the conditions
// turn those counts into flags. The cells a step opens must therefore match the count its
// condition waits for. The hand animations repeat through their own callbacks until KillAll stops
// them.
void setShown(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Gives null for an index outside the list, so a layout that lists fewer objects than the script
// names just skips them. Callers have to test the result or pass it to setShown, which accepts
// null.
template <class T>
T* at(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

void playSound(const char* file) {
    if (auto* pool = AudioSourcePool::Instance()) pool->PlaySound(file);
}

}  // namespace

void UIGuide::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.object("dialog", dialog);
    r.objects("dialogText", dialogText);
    r.objects("step", step);
    r.objects("stepOpen", stepOpen);
    r.objects("stepClose", stepClose);
    r.components("guideBlock", guideBlock);
    r.components("guidetexts", guidetexts);
    r.object("windows", windows);
    r.object("Mask", Mask);
    r.object("MaskStep", MaskStep);
    r.object("hand", hand);
    r.object("handHead", handHead);
    r.object("stepHand", stepHand);
    r.object("postar", postar);
    r.object("posend", posend);
    r.object("right", right);
    r.object("wrong", wrong);
    r.objects("yesImage", yesImage);
    r.components("countText", countText);
    r.components("textBkg", textBkg);
    r.objects("dirTip", dirTip);
    r.object("uptext", uptext);
    guideTexture = r.getString("guideTexture", guideTexture);
    textColor = r.getColor("textColor", textColor);
    textAlpha = r.getColor("textAlpha", textAlpha);
    textBkgColor = r.getColor("textBkgColor", textBkgColor);
    DarkColor = r.getColor("DarkColor", DarkColor);
    r.object("savingNotice", savingNotice);
    r.component("textUnsaved", textUnsaved);
    r.component("startButton", startButton_);
    r.component("rightButton", rightButton_);
    r.component("wrongButton", wrongButton_);
}

void UIGuide::Awake() {
    UIDialog::Awake();
    if (startButton_) startButton_->AddListener([this] { closeWindows(); });
    if (rightButton_) rightButton_->AddListener([this] { btnRight(); });
    if (wrongButton_) wrongButton_->AddListener([this] { btnWrong(); });
    // Taken here, before any tween has moved the rows or the hand.
    captureLayout();
    addSnapshot();
}

void UIGuide::captureLayout() {
    // One capture per object: a second one could record positions in the middle of an animation as
    // the resting places.
    if (captured_) return;
    captured_ = true;
    textureCols.clear();
    // A picture that can't be loaded is logged and leaves textureCols empty; the tutorial still
    // runs.
    if (auto* res = services().find<platform::Resources>(); res && !guideTexture.empty()) {
        if (auto img = res->LoadImage(guideTexture))
            textureCols = img->pixels;
        else
            platform::Log::error("UIGuide: picture '" + guideTexture + "' is missing or not a picture");
    }
    if (uptext) uptextPos = uptext->position();
    // Filled with zeros first, so a row absent from the layout still has an entry and the fixed
    // indices below can be read.
    savePos.assign(kRows, Vec3::zero());
    for (int k = 0; k < kRows; ++k)
        if (GameObject* s = at(step, k)) savePos[k] = s->position();
    step0Pos = savePos[0], step1Pos = savePos[1], step2Pos = savePos[2], step3Pos = savePos[3], step4Pos = savePos[4];
    if (hand) handpos = hand->position();
    if (right && handHead && hand) {
        Vec3 r = right->position();
        // Goes half the distance between handHead and `right` beyond `right`, at the hand's own
        // height. With `right` at x 300 and handHead at 260, that is 300 + 0.5 * 40 = 320.
        handEndPos = {r.x + 0.5f * (r.x - handHead->position().x), hand->position().y, r.z};
    }
}

void UIGuide::OnEnable() {
    setShown(dialog, false);
    hideStepHand();
    for (engine::Text* t : countText)
        if (t) t->color = textColor;
    for (GameObject* o : yesImage) setShown(o, false);
    for (engine::Image* i : textBkg)
        if (i) i->color = textBkgColor;
    for (GameObject* o : dirTip) setShown(o, false);
    setShown(uptext, false);
    // Presses left over from an earlier run would count towards the first stage's target.
    Rightpress = wrongPress = 0;
    screens::RefreshSavingNotice(textUnsaved, services(), savingNotice);
    for (auto* list : {&step, &stepOpen, &stepClose})
        for (GameObject* o : *list) setShown(o, false);
    // A new run starts from clean cells: marks left from an earlier run would refuse the
    // fills a stage waits for and hold the script for ever.
    for (guideblock* b : guideBlock) {
        if (!b) continue;
        b->canClick = false;
        setShown(b->answerImage, false);
        setShown(b->wrongImage, false);
        b->gameObject()->SetActive(false);
    }
    setShown(at(step, 0), true);
    // Shows cells 0 to kRows - 1, the first row; openRow brings in the others one row at a time.
    for (int i = 0; i < kRows; ++i) setCell(i, true);
    sbool0 = sbool1 = sbool2 = sbool3 = sbool4 = sbool5 = sbool41 = false;
    if (hand) {
        // Stops the movement before hiding, because its callbacks would start the next round.
        tw::KillAll(hand);
        hand->SetActive(false);
    }
    setShown(Mask, true);
    setShown(MaskStep, false);
    setShown(windows, true);
    // Both mode buttons stay dead until closeWindows enables the right one.
    btnCanClickRight = btnCanClickWrong = false;
    stage_ = 0;
    routineStep_ = 0;
}

void UIGuide::OnDisable() {
    // Forgets a finger still held down, so the drag does not go on when the screen is shown again.
    dragging_ = false;
    // Some of these tweens loop without end and have to be stopped by hand.
    if (hand) tw::KillAll(hand);
    if (stepHand) tw::KillAll(stepHand);
}

void UIGuide::OnDestroy() {
    // The registered function holds `this`, so it must be gone before the object is.
    if (snapshotAdded_)
        if (auto* snap = services().find<engine::SnapshotRegistry>()) snap->remove("tutorial");
}

void UIGuide::Update() {
    screens::RefreshSavingNotice(textUnsaved, services(), savingNotice);
    auto* input = services().find<engine::Input>();
    auto* screen = services().find<engine::Screen>();
    if (!input || !screen) return;
    auto cellAt = [&](engine::Vec2 px) -> guideblock* {
        GameObject* hit = engine::UiLayout::HitTest(scene(), px, screen->size());
        // Null when the touch hits nothing, or something whose handler is not a guideblock.
        return hit ? dynamic_cast<guideblock*>(engine::UiLayout::HandlerFor(hit)) : nullptr;
    };
    // A drag counts only if the press began on a cell; a release ends it. With several changes in
    // one frame the last one decides.
    for (const auto& change : input->pointerChanges()) dragging_ = change.down && cellAt(change.position);
    if (!dragging_) return;
    // The cell under a held finger; the cell pressed first also gets its click on release,
    // which a shown mark then refuses.
    if (guideblock* cell = cellAt(input->mousePosition())) cellTapped(cell);
}

void UIGuide::closeWindows() {
    setShown(Mask, false);
    setShown(MaskStep, true);
    setShown(windows, false);
    btnCanClickRight = true;
    btnCanClickWrong = false;
    setShown(hand, true);
    // An active `wrong` object means cross mode, so the tutorial starts there and the first step
    // waits for the player to press the right button.
    setShown(wrong, true);
    TweenToPos();
    setShown(at(step, 0), true);
    setShown(dialog, true);
    openDiaText(0);
    (void)StartCoroutine(guideRoutine());
}

// Serves two waits of the script, step 1 through sbool0 and step 16 through sbool6. Outside the
// times when the script enables the button, a press does nothing.
void UIGuide::btnRight() {
    if (!btnCanClickRight) return;
    playSound("ui_click.mp3");
    setShown(right, true);
    setShown(wrong, false);
    if (hand) {
        tw::KillAll(hand);
        hand->SetActive(false);
    }
    sbool0 = true;
    sbool6 = true;
}

void UIGuide::btnWrong() {
    if (!btnCanClickWrong) return;
    playSound("ui_click.mp3");
    setShown(wrong, true);
    setShown(right, false);
    if (hand) {
        tw::KillAll(hand);
        hand->SetActive(false);
    }
    sbool41 = true;
}

// Derived from what is on show, with no separate flag; a layout without `wrong` is in fill mode.
bool UIGuide::crossMode() const { return wrong && wrong->activeSelf(); }

void UIGuide::cellTapped(guideblock* cell) {
    if (!cell) return;
    if (crossMode())
        cell->changeWrong();
    else
        cell->change();
}

// The player has understood the hint once a cell is filled, so the arrows and the dragging hand go
// away before the press is counted.
void UIGuide::cellFilled() {
    closeDir();
    hideStepHand();
    Rightpress += 1;
}

void UIGuide::cellCrossed() { wrongPress += 1; }

void UIGuide::closeDir() {
    for (GameObject* o : dirTip) setShown(o, false);
}

// An index outside the list hides all texts, yet shownText_ still records it for the snapshot.
void UIGuide::openDiaText(int index) {
    for (GameObject* o : dialogText) setShown(o, false);
    setShown(at(dialogText, index), true);
    shownText_ = index;
}

void UIGuide::hideStepHand() {
    if (!stepHand) return;
    tw::KillAll(stepHand);
    stepHand->SetActive(false);
}

// ---------------------------------------------------------------------------------------
// Conditions: a count that reaches its target latches its flag and starts the count again.

bool UIGuide::Bool0() { return sbool0; }

namespace {
// The flag is needed because the count restarts: with a target of 5, the fifth press gives true
// and sets the count to 0, and later calls answer from the flag. Presses beyond the target are
// dropped, not carried into the next stage.
bool countReached(int& count, int target, bool& flag) {
    if (count >= target) {
        flag = true;
        count = 0;
        return true;
    }
    return flag;
}
}  // namespace

// Each target equals the fills its stage leaves to the player. The fills, 5 + 3 + 4 + 4 + 1, with
// the demonstrated cell and the 7 crosses make up the 25 cells, so a change to the clickable cells
// needs the same change here.
bool UIGuide::Bool1() { return countReached(Rightpress, 5, sbool1); }
bool UIGuide::Bool2() { return countReached(Rightpress, 3, sbool2); }
bool UIGuide::Bool3() { return countReached(Rightpress, 4, sbool3); }
bool UIGuide::Bool4() { return countReached(Rightpress, 4, sbool4); }
bool UIGuide::Bool41() { return sbool41; }
bool UIGuide::Bool5() { return countReached(wrongPress, 7, sbool5); }
bool UIGuide::Bool6() { return sbool6; }
bool UIGuide::Bool7() { return countReached(Rightpress, 1, sbool7); }

// ---------------------------------------------------------------------------------------
// The script

void UIGuide::setCell(int index, bool on) {
    if (guideblock* b = at(guideBlock, index)) b->gameObject()->SetActive(on);
}

// Both ends are included; a single cell is given as the same index twice.
void UIGuide::setClickable(int first, int last, bool on) {
    for (int i = first; i <= last; ++i)
        if (guideblock* b = at(guideBlock, i)) b->canClick = on;
}

void UIGuide::completeRow(int k) {
    setShown(at(stepOpen, k), false);
    if (guidetext* g = at(guidetexts, k)) g->Normal();
    setShown(at(yesImage, k), true);
    if (engine::Text* t = at(countText, k)) t->color = textAlpha;
    if (engine::Image* i = at(textBkg, k)) i->color = DarkColor;
}

void UIGuide::openRow(int k) {
    setShown(at(step, k), true);
    // Row k owns cells 5k to 5k + 4, so row 2 shows cells 10 to 14. They are visible but don't
    // become clickable here.
    for (int i = 5 * k; i < 5 * k + 5; ++i) setCell(i, true);
    stepTweenToPos(k);
}

engine::Routine UIGuide::guideRoutine() {
    using engine::WaitSeconds;
    using engine::WaitUntil;
    // Feeds the step and stage of the snapshot; the script's course does not depend on it.
    auto mark = [this](int routineStep, int stageNumber) {
        routineStep_ = routineStep;
        stage_ = stageNumber;
    };
    // 1
    mark(1, 0);
    DarkColor = engine::Color{1, 1, 1, 1};
    // Held until btnRight sets sbool0.
    co_await WaitUntil{[this] { return Bool0(); }};
    co_await WaitSeconds{0.4};
    // 2: stage 1, the first row
    mark(2, 1);
    setShown(dialog, true);
    openDiaText(1);
    setShown(stepHand, true);
    TweenhandToEnd();
    // Locked until step 16. `right` stays on show, so taps on cells fill them.
    btnCanClickRight = false;
    setShown(at(stepOpen, 0), true);
    setClickable(0, 4, true);
    if (guidetext* g = at(guidetexts, 0)) g->StarBig();
    co_await WaitUntil{[this] { return Bool1(); }};
    // 3
    mark(3, 1);
    openDiaText(2);
    completeRow(0);
    hideStepHand();
    // Locks the finished row before the next one appears.
    setClickable(0, 4, false);
    openRow(1);
    co_await WaitSeconds{0.7};
    // 4: a demonstration fill
    mark(4, 1);
    setCell(5, true);
    // Shows the answer image directly instead of going through cellFilled, so Rightpress does not
    // rise.
    if (guideblock* b = at(guideBlock, 5)) setShown(b->answerImage, true);
    // The arrow stays until the player's next fill, when cellFilled calls closeDir.
    setShown(at(dirTip, 0), true);
    co_await WaitSeconds{0.2};
    co_await WaitSeconds{0.7};
    // 5: stage 2
    mark(5, 2);
    setShown(at(stepOpen, 1), true);
    if (guidetext* g = at(guidetexts, 1)) g->StarBig();
    setShown(at(stepClose, 1), false);
    // Four cells open for a target of three, because cell 5 already shows its answer.
    setClickable(5, 8, true);
    co_await WaitUntil{[this] { return Bool2(); }};
    // 6
    mark(6, 2);
    openDiaText(3);
    completeRow(1);
    setClickable(5, 9, false);
    openRow(2);
    if (guidetext* g = at(guidetexts, 2)) g->StarBig();
    co_await WaitSeconds{0.7};
    // 7
    mark(7, 2);
    setShown(at(dirTip, 1), true);
    setShown(at(dirTip, 2), true);
    co_await WaitSeconds{0.2};
    co_await WaitSeconds{0.7};
    // 8: stage 3
    mark(8, 3);
    setShown(at(stepOpen, 2), true);
    setShown(at(stepClose, 2), false);
    // Cell 12 is left out: it belongs to the crosses of step 14.
    for (int i : {10, 11, 13, 14}) setClickable(i, i, true);
    co_await WaitUntil{[this] { return Bool3(); }};
    // 9
    mark(9, 3);
    openDiaText(4);
    completeRow(2);
    setClickable(10, 14, false);
    openRow(3);
    co_await WaitSeconds{0.7};
    // 10
    mark(10, 3);
    setShown(at(dirTip, 3), true);
    setShown(at(dirTip, 4), true);
    co_await WaitSeconds{0.2};
    co_await WaitSeconds{0.7};
    // 11: stage 4
    mark(11, 4);
    if (guidetext* g = at(guidetexts, 3)) g->StarBig();
    setShown(at(stepOpen, 3), true);
    // Cell 16 is left out for the same reason as cell 12, so four fills complete the row.
    for (int i : {15, 17, 18, 19}) setClickable(i, i, true);
    co_await WaitUntil{[this] { return Bool4(); }};
    // 12
    mark(12, 4);
    openDiaText(5);
    upTextTween();
    completeRow(3);
    openRow(4);
    co_await WaitSeconds{0.7};
    // 13: stage 5, crossing
    mark(13, 5);
    setShown(hand, true);
    // Must be set before the wait, since btnWrong ignores presses until then and sbool41 would
    // stay false.
    btnCanClickWrong = true;
    TweenToEnd();
    co_await WaitUntil{[this] { return Bool41(); }};
    // 14
    mark(14, 5);
    openDiaText(6);
    // With both mode buttons locked, the player can't leave cross mode while the crosses are being
    // set.
    btnCanClickWrong = false;
    // Has to come before the list below, which opens cell 16 again.
    setClickable(15, 19, false);
    setShown(at(stepOpen, 4), false);
    // Row 0 is missing because all five of its cells were filled and it has none to cross.
    for (int k : {4, 1, 2, 3}) setShown(at(stepClose, k), true);
    // Exactly the seven cells that Bool5 waits for.
    for (int i : {9, 12, 16, 20, 21, 23, 24}) setClickable(i, i, true);
    co_await WaitUntil{[this] { return Bool5(); }};
    // 15
    mark(15, 6);
    openDiaText(7);
    for (int k : {4, 1, 2, 3}) setShown(at(stepClose, k), false);
    // The crossing is done: its cells take no more taps, or a fill on a crossed cell would
    // finish the last stage with the trunk cell still empty.
    for (int i : {9, 12, 16, 20, 21, 23, 24}) setClickable(i, i, false);
    if (guidetext* g = at(guidetexts, 4)) g->Normal();
    // The press in step 1 also set this flag. Left set, step 16 would go on without waiting for
    // the player.
    sbool6 = false;
    setShown(hand, true);
    TweenToPos();
    co_await WaitSeconds{0.61};
    // 16: stage 6
    mark(16, 6);
    // Enabled only now, so presses during the pause above have no effect.
    btnCanClickRight = true;
    co_await WaitUntil{[this] { return Bool6(); }};
    openDiaText(7);
    co_await WaitSeconds{0.4};
    // 17
    mark(17, 6);
    setShown(at(stepOpen, 4), true);
    // Cell 22 is the last one open, and its single fill meets the target of Bool7.
    setClickable(22, 22, true);
    co_await WaitUntil{[this] { return Bool7(); }};
    // 18: the finished picture
    mark(18, 7);
    setShown(at(stepOpen, 4), false);
    UIManage* m = UIManage::selfInstance;
    if (m) m->imageName = "tree";
    // No co_await follows until the other screens are up, so the rest of this step runs in one go
    // even if Close hides this object at once.
    Close(true);
    if (m && m->uILevelComplete) {
        UILevelComplete* done = m->uILevelComplete;
        done->Show(true);
        done->setList(textureCols);
        // The picture is handed over as a plain colour list, and these two sizes give it its rows
        // and columns.
        done->cre(kRows, kRows);
        // The caption is written when a board starts, and no board ran here.
        if (done->baseText) done->baseText->text = "(Base 5X5)";
        // Set after Show, so that the finished picture offers btnComplete in place of the other
        // two buttons.
        setShown(done->btnplay, false);
        setShown(done->btnHome, false);
        setShown(done->btnComplete, true);
    } else {
        platform::Log::info("UIGuide: no level-complete screen to show the picture on");
    }
    // Shown last, after the picture it belongs to.
    if (m && m->uIFinishedGuide) m->uIFinishedGuide->Show(true);
    co_await engine::NextFrame{};
}

// ---------------------------------------------------------------------------------------
// Animations

void UIGuide::stepTweenToPos(int t) {
    GameObject* s = at(step, t);
    // Row 0 has no row above it to slide from, so it is refused along with indices past the saved
    // places.
    if (!s || t < 1 || t >= static_cast<int>(savePos.size())) return;
    // Starts at the place of the row above and slides down to its own: row 2 goes from savePos[1]
    // to savePos[2] in 0.6 seconds.
    s->setPosition(savePos[t - 1]);
    tw::MoveTo(s, savePos[t], 0.6f).SetEase(engine::Ease::InOutExpo);
}

void UIGuide::upTextTween() {
    if (!uptext || savePos.empty()) return;
    uptext->SetActive(true);
    // Begins at the first row's place and returns to the position captured in Awake.
    uptext->setPosition(savePos[0]);
    tw::MoveTo(uptext, uptextPos, 0.6f).SetEase(engine::Ease::InOutExpo);
}

void UIGuide::TweenhandToEnd() {
    if (!stepHand || !postar || !posend) return;
    stepHand->setPosition(postar->position());
    tw::MoveTo(stepHand, posend->position(), 1.6f)
        .SetEase(engine::Ease::InOutExpo)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// First part of a repeating round: wait 0.4 s, move for 1.6 s, then StarBig pulses twice for 0.2 s
// and StarBigsEnd calls this again, 2.4 s in all. KillAll on the hand breaks the chain.
void UIGuide::TweenToPos() {
    if (!hand) return;
    hand->setPosition(handpos);
    tw::MoveTo(hand, handEndPos, 1.6f).SetDelay(0.4f).SetEase(engine::Ease::InOutExpo).OnComplete([this] {
        TweenToPosEnd();
    });
}

void UIGuide::TweenToPosEnd() { StarBig(); }

void UIGuide::StarBig() {
    if (!hand) return;
    // Counts the pulse's half loops, one for shrinking to 0.8 and one for growing back.
    sss = 0;
    tw::ScaleTo(hand, {0.8f, 0.8f, 0.8f}, 0.2f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnStepComplete([this] { StarBigsEnd(); });
}

void UIGuide::StarBigsEnd() {
    sss += 1;
    // Waits for the second half loop, when the hand is back at full size.
    if (sss < 2 || !hand) return;
    // The pulse would loop for ever otherwise; the scale is then set to exactly 1 so that rounds
    // add up no drift.
    tw::KillAll(hand);
    hand->localScale = Vec3::one();
    sss = 0;
    TweenToPos();
}

// The same round in the opposite direction, for the cross button. Here the move itself loops
// without end, so the hand may already be heading back during the pulse; the KillAll in
// StarBigEndHEad stops both before the next round.
void UIGuide::TweenToEnd() {
    if (!hand) return;
    hand->setPosition(handEndPos);
    tw::MoveTo(hand, handpos, 1.6f)
        .SetDelay(0.4f)
        .SetEase(engine::Ease::InOutExpo)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnStepComplete([this] { TweenToEndHead(); });
}

void UIGuide::TweenToEndHead() { StarBigEnd(); }

void UIGuide::StarBigEnd() {
    if (!hand) return;
    // A counter separate from sss, so the two rounds don't share their progress.
    ttt = 0;
    tw::ScaleTo(hand, {0.8f, 0.8f, 0.8f}, 0.2f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnStepComplete([this] { StarBigEndHEad(); });
}

void UIGuide::StarBigEndHEad() {
    ttt += 1;
    // As in StarBigsEnd, one shrink and one growth make a pulse, and only then does the round
    // restart.
    if (ttt < 2 || !hand) return;
    tw::KillAll(hand);
    hand->localScale = Vec3::one();
    ttt = 0;
    TweenToEnd();
}

// ---------------------------------------------------------------------------------------
// Snapshot

void UIGuide::addSnapshot() {
    auto* snap = services().find<engine::SnapshotRegistry>();
    if (!snap) return;
    // Tells OnDestroy that there is an entry to remove; without a registry it stays unset.
    snapshotAdded_ = true;
    snap->add("tutorial", [this] {
        nlohmann::json clickable = nlohmann::json::array(), filled = nlohmann::json::array(),
                       crossed = nlohmann::json::array(), shown = nlohmann::json::array();
        for (int i = 0; i < static_cast<int>(guideBlock.size()); ++i) {
            guideblock* b = guideBlock[i];
            // Empty entries are skipped but keep their number, so the listed indices are the same
            // ones the script uses.
            if (!b) continue;
            if (b->canClick) clickable.push_back(i);
            if (b->filled()) filled.push_back(i);
            if (b->crossed()) crossed.push_back(i);
            if (b->gameObject()->activeSelf()) shown.push_back(i);
        }
        return nlohmann::json{{"open", gameObject()->activeInHierarchy()},
                              {"stage", stage_},
                              {"step", routineStep_},
                              {"text", shownText_},
                              {"crossMode", crossMode()},
                              {"btnCanClickRight", btnCanClickRight},
                              {"btnCanClickWrong", btnCanClickWrong},
                              {"Rightpress", Rightpress},
                              {"wrongPress", wrongPress},
                              {"flags",
                               {{"sbool0", sbool0},
                                {"sbool1", sbool1},
                                {"sbool2", sbool2},
                                {"sbool3", sbool3},
                                {"sbool4", sbool4},
                                {"sbool41", sbool41},
                                {"sbool5", sbool5},
                                {"sbool6", sbool6},
                                {"sbool7", sbool7}}},
                              {"clickable", clickable},
                              {"filled", filled},
                              {"crossed", crossed},
                              {"shownCells", shown}};
    });
}
