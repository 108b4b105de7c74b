// UITipRate.cpp: the star toggles and the closing rules of the rating prompt.
#include "sdk/rate/UITipRate.h"

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"
#include "sdk/rate/RateController.h"

namespace VelmorSDK {

// Runs a five-star rating row. The toggles are bound once and cleared before a show; one that
// turns on ends in StarMark, which lights the lower stars, waits briefly, hands the number to
// RateController and closes the dialog. BeforeClose then marks the user as rated, whether a star
// or the close button ended it.
void UITipRate::Deserialize(engine::LayoutReader& reader) {
    UIDialog::Deserialize(reader);
    reader.components("mStars", mStars);
    reader.component("closeButton", closeButton);
}

void UITipRate::Awake() {
    if (closeButton) closeButton->AddListener([this] { OnCloseClick(); });
}

void UITipRate::Init() {
    // With any other number of toggles nothing is bound and init stays false, so the next
    // BeforeShow tries again.
    if (mStars.size() != 5) return;
    mStars[0]->onValueChanged.push_back([this](bool on) { StarOne(on); });
    mStars[1]->onValueChanged.push_back([this](bool on) { StarTow(on); });
    mStars[2]->onValueChanged.push_back([this](bool on) { StarThree(on); });
    mStars[3]->onValueChanged.push_back([this](bool on) { StarFour(on); });
    mStars[4]->onValueChanged.push_back([this](bool on) { StarFive(on); });
    init = true;
}

void UITipRate::Star() {
    init = false;
    Init();
}

void UITipRate::BeforeShow() {
    if (!init) Init();
    for (auto* t : mStars) t->SetIsOn(false, false);
}

void UITipRate::StarOne(bool isOn) {
    if (isOn) StarMark(1);
}
void UITipRate::StarTow(bool isOn) {
    if (isOn) StarMark(2);
}
void UITipRate::StarThree(bool isOn) {
    if (isOn) StarMark(3);
}
void UITipRate::StarFour(bool isOn) {
    if (isOn) StarMark(4);
}
void UITipRate::StarFive(bool isOn) {
    if (isOn) StarMark(5);
}

// For stars = 4 the loop switches on indices 0 to 2; the fourth toggle is the one whose callback
// led here.
void UITipRate::StarMark(int stars) {
    // The stars before the chosen one light with it, so the row reads as a rating.
    for (int i = 0; i < stars - 1 && i < static_cast<int>(mStars.size()); ++i) mStars[i]->SetIsOn(true, false);
    scene().markDirty();
    (void)StartCoroutine(DoWaitFor(0.05f, [this, stars] {
        if (RateController* rc = RateController::Instance()) rc->Rate(stars);
        // The close button may have started the closing during the 0.05 s pause, in which case
        // Close is not called again.
        if (state != ReadyState::WILL_CLOSE) Close();
    }));
}

engine::Routine UITipRate::DoWaitFor(float seconds, std::function<void()> callback) {
    co_await engine::WaitSeconds{seconds};
    if (callback) callback();
}

void UITipRate::OnCloseClick() {
    if (state != ReadyState::WILL_CLOSE) Close();
}

void UITipRate::BeforeClose() {
    if (RateController* rc = RateController::Instance()) rc->SetIsRated(true);
}

}  // namespace VelmorSDK
