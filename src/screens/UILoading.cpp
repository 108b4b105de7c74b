// UILoading.cpp: the loading counter.
#include "screens/UILoading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Widgets.h"

// Counts a time up frame by frame, shows it as a percentage and a bar, and closes the dialog when
// the count is over.
void UILoading::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("countText", countText);
    r.component("barFill", barFill);
}

void UILoading::Update() {
    scene().markDirty();  // the bar fills frame by frame
    const float dt = static_cast<float>(scene().deltaTime());
    // Rounded down: a loadTime of 4 gives 80 and 5 gives 100.
    auto percent = [this] { return static_cast<int>(std::floor(loadTime * 20)); };
    std::string shown;
    if (percent() < 80) {
        loadTime += 2 * dt;
        shown = std::to_string(percent()) + "%";
    } else {
        loadTime += dt;
        shown = loadTime >= 5 ? std::string("100%") : std::to_string(percent()) + "%";
    }
    if (countText && countText->text != shown) {
        countText->text = shown;
    }
    // loadTime can run past 5, so the percentage is capped to keep the fill at 1 or below.
    if (barFill) barFill->fillAmount = std::min(percent(), 100) / 100.0f;
    // While the state is not IDLE the count runs on and this test is repeated in the next frame.
    if (loadTime > 5 && state() == ReadyState::IDLE) Close(true);
}

void UILoading::describe(nlohmann::json& out) const {
    out["countText"] = countText ? countText->text.get() : "";
    out["loadTime"] = loadTime;
}
