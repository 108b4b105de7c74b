// KeyboardNavigation.cpp: the focus, Return and Escape.
#include "screens/KeyboardNavigation.h"

#include <algorithm>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widgets.h"
#include "screens/UIDialog.h"
#include "sdk/core/UIDialog.h"
#include "sdk/promo/SelfAdInterstitial.h"

namespace {

// Each screen's own way back, pressed as the player would press it.
struct BackButton {
    // `screen` is matched against the top screen's object name, `button` is a path below that
    // object handed to FindChild.
    std::string_view screen, button;
};
// A screen without a row here keeps its Escape, because Update then finds no match and leaves the
// key untaken. The match is by text, so renaming one of these objects in a layout means renaming
// it here too.
constexpr BackButton kBackButtons[] = {
    {"UIGame", "BtnHome"},           {"UIMenu", "Panel/BtnCancel"},   {"UIOptions", "Panel/BtnBack"},
    {"UiRelife", "Panel/btnCancel"}, {"UIDailyChallenge", "HomeButton"},    {"UILevelComplete", "btnHome"},
    {"UIFinishedGuide", "Panel/GotIt"},
};

// Looks only at the object's own active flag, since TopScreen has already checked that the canvas
// above it is active. An object holding both dialog kinds passes on either one.
bool isScreen(const engine::GameObject& o) {
    if (!o.activeSelf()) return false;
    if (auto* d = o.GetComponent<UIDialog>(); d && d->enabled()) return true;
    if (auto* d = o.GetComponent<VelmorSDK::UIDialog>(); d && d->GetDialogActiveSelf()) return true;
    return false;
}

// Returns the first active, enabled component that accepts clicks at this moment. Update asks
// again each frame for the focused button and drops the focus once the answer is null.
engine::PointerClickHandler* clickable(engine::GameObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<engine::PointerClickHandler*>(c.get()); h && h->acceptsClicks()) return h;
    }
    return nullptr;
}

// A button stretched over its whole screen is the backdrop a tap beside a panel lands on
// (it closes the panel), not a control of its own: Tab passes it by.
bool backdrop(const engine::GameObject& o) {
    const auto& r = o.rect;
    const engine::Vec2 lo = r.anchorMin, hi = r.anchorMax, size = r.sizeDelta;
    return lo.x <= 0 && lo.y <= 0 && hi.x >= 1 && hi.y >= 1 && size.x >= 0 && size.y >= 0;
}

// Depth first, a button before the buttons inside it, in child order: this is the order Tab
// follows. An inactive child hides its whole branch, while a backdrop is left out but its children
// are still searched.
void collectButtons(engine::GameObject& o, std::vector<engine::GameObject*>& out) {
    for (auto& ch : o.children()) {
        if (!ch->activeSelf()) continue;
        if (clickable(*ch) && !backdrop(*ch)) out.push_back(ch.get());
        collectButtons(*ch, out);
    }
}

// Reports whether a click was delivered, so that Escape can tell a real way back from a hidden or
// absent button.
bool press(engine::GameObject* o) {
    engine::PointerClickHandler* h = o ? clickable(*o) : nullptr;
    if (!h) return false;
    h->OnPointerClick();
    return true;
}

}  // namespace

// Walks the canvases and their children from last to first, so a later sibling wins over an
// earlier one. Only direct children of a canvas are tested; a dialog nested deeper is not found.
engine::GameObject* KeyboardNavigation::TopScreen(const engine::Scene& scene) {
    auto canvases = engine::UiLayout::Canvases(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        engine::GameObject* root = (*it)->gameObject();
        if (!root->activeInHierarchy()) continue;
        const auto& children = root->children();
        for (auto ch = children.rbegin(); ch != children.rend(); ++ch)
            if (isScreen(**ch)) return ch->get();
    }
    return nullptr;
}

void KeyboardNavigation::Update() {
    auto* input = services().find<engine::Input>();
    if (!input) return;
    engine::GameObject* top = TopScreen(scene());
    // Must come before the keys are read, or Return could press a button on a screen that is no
    // longer on top.
    if (focused_ && (top != ringTop_ || !clickable(*focused_))) clearFocus();
    // The pointer or the board's arrows take over from the focus.
    if (!input->pointerChanges().empty() || input->GetKeyDown(engine::Key::Up) ||
        input->GetKeyDown(engine::Key::Down) || input->GetKeyDown(engine::Key::Left) ||
        input->GetKeyDown(engine::Key::Right))
        clearFocus();
    if (input->GetKeyDown(engine::Key::Tab)) {
        input->TakeKey(engine::Key::Tab);
        moveFocus(top);
    }
    if (focused_ && input->GetKeyDown(engine::Key::Return)) {
        input->TakeKey(engine::Key::Return);
        // Kept aside because clearFocus nulls focused_. The click handler then runs with no focus
        // left, whatever screens it opens or closes.
        engine::GameObject* target = focused_;
        clearFocus();
        press(target);
        return;
    }
    if (top && input->GetKeyDown(engine::Key::Escape)) {
        if (auto* sdk = top->GetComponent<VelmorSDK::UIDialog>()) {
            // A full-screen self ad closes on the key itself.
            if (dynamic_cast<VelmorSDK::SelfAdInterstitial*>(sdk)) return;
            input->TakeKey(engine::Key::Escape);
            sdk->Close();
            return;
        }
        for (const BackButton& b : kBackButtons)
            if (top->name() == b.screen && press(top->FindChild(b.button))) {
                // Taken only after the press landed, so an Escape that found no usable button is
                // still there for later readers.
                input->TakeKey(engine::Key::Escape);
                return;
            }
    }
    // Redrawn on each update, so the frame follows a button that moves or a canvas that changes
    // size.
    if (focused_) drawFocus();
}

void KeyboardNavigation::moveFocus(engine::GameObject* top) {
    std::vector<engine::GameObject*> buttons;
    if (top) collectButtons(*top, buttons);
    if (buttons.empty()) {
        clearFocus();
        return;
    }
    auto at = std::find(buttons.begin(), buttons.end(), focused_);
    // With buttons A, B, C: no focus, or one no longer listed, gives A; A gives B; C is the last
    // and wraps to A.
    focused_ = (at == buttons.end() || at + 1 == buttons.end()) ? buttons.front() : *(at + 1);
    ringTop_ = top;
    drawFocus();
}

// A frame of four bars around the focused button, drawn over the screen on top.
void KeyboardNavigation::drawFocus() {
    engine::GameObject* canvas = ringTop_ ? ringTop_->parent() : nullptr;
    if (!focused_ || !canvas) return;
    if (!ring_) {
        ring_ = scene().CreateObject("keyboardFocus", canvas);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* bar = scene().CreateObject("bar", ring_);
            // With anchors and pivot at the corner, localPosition and sizeDelta are simply the
            // bar's corner and size.
            bar->rect.anchorMin = {0, 0};
            bar->rect.anchorMax = {0, 0};
            bar->rect.pivot = {0, 0};
            auto* img = bar->AddComponent<engine::Image>();
            img->color = engine::Color{0.95f, 0.45f, 0.05f, 1.0f};
            // The bars must not catch taps meant for what lies under them.
            img->raycastTarget = false;
        }
    }
    if (ring_->parent() != canvas) ring_->SetParent(canvas);
    // Moved to the end on each draw to stay above the screen. TopScreen passes over it because it
    // carries no dialog.
    ring_->SetAsLastSibling();
    ring_->rect.anchorMin = {0, 0};
    ring_->rect.anchorMax = {1, 1};
    ring_->rect.sizeDelta = {0, 0};
    ring_->rect.pivot = {0, 0};
    ring_->localPosition = {0, 0, 0};
    ring_->SetActive(true);
    const engine::Rect r = engine::UiLayout::CanvasRect(*focused_, services().get<engine::Screen>().size());
    const float e = 6;
    // The first two bars reach 6 units past both ends to fill the corners. A button at (100, 50)
    // sized 80 x 30 gets a first bar at (94, 44) sized 92 x 6 and a third at (94, 50) sized 6 x
    // 30.
    const engine::Rect bars[] = {{r.x - e, r.y - e, r.w + 2 * e, e},
                                 {r.x - e, r.y + r.h, r.w + 2 * e, e},
                                 {r.x - e, r.y, e, r.h},
                                 {r.x + r.w, r.y, e, r.h}};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* bar = ring_->child(static_cast<size_t>(i));
        bar->localPosition = {bars[i].x, bars[i].y, 0};
        bar->rect.sizeDelta = {bars[i].w, bars[i].h};
    }
}

void KeyboardNavigation::clearFocus() {
    focused_ = nullptr;
    ringTop_ = nullptr;
    if (ring_) ring_->SetActive(false);
}
