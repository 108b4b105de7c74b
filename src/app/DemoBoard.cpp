// DemoBoard.cpp: building, touching and framing the demonstration board.
#include "app/DemoBoard.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/SnapshotRegistry.h"
#include "engine/ui/Widgets.h"
#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace app {

namespace {
constexpr float kClueDepth = 3.6f;  // world units of clue space beside the board
constexpr const char* kCounterKey = "demoCounter";

// Gives the lengths of the unbroken stretches of true, in order: true, true, false, true gives 2,
// 1. A line with no true gives an empty list, so it gets no clue numbers.
std::vector<int> runs(const std::vector<bool>& line) {
    std::vector<int> out;
    int run = 0;
    for (bool on : line) {
        if (on) ++run;
        else if (run > 0) out.push_back(run), run = 0;
    }
    // A stretch that reaches the end of the line has no false after it to close it, so it is added
    // here.
    if (run > 0) out.push_back(run);
    return out;
}
}  // namespace

// The picture must be square, n_ rows of n_ characters, because every later index is row * n_ +
// column and rows and columns share the same bounds.
void DemoBoard::Deserialize(engine::LayoutReader& r) {
    Component::Deserialize(r);
    picture_ = r.getStrings("picture");
    n_ = static_cast<int>(picture_.size());
    if (n_ < 1 || n_ > 30) r.fail("'picture' needs 1 to 30 rows");
    for (auto& row : picture_)
        if (static_cast<int>(row.size()) != n_ || row.find_first_not_of("#.") != std::string::npos)
            r.fail("every 'picture' row needs " + std::to_string(n_) + " of '#' and '.'");
    empty_ = r.getColor("emptyColor", empty_);
    filled_ = r.getColor("filledColor", filled_);
    cross_ = r.getColor("crossColor", cross_);
    clue_ = r.getColor("clueColor", clue_);
    clueBg_ = r.getColor("clueBackground", clueBg_);
    line_ = r.getColor("lineColor", line_);
    r.component("camera", camera_);
    r.component("button", button_);
    r.component("counterLabel", counterLabel_);
    r.component("modeLabel", modeLabel_);
}

// The board is built before the snapshot member is added, since that callback reads the cell
// states. The store, labels, button and registry are each optional, and the board works without
// them.
void DemoBoard::Awake() {
    build();
    if (auto* prefs = services().find<platform::PreferenceStore>()) counter_ = prefs->GetInt(kCounterKey, 0);
    if (counterLabel_) counterLabel_->text = "Taps: " + std::to_string(counter_);
    if (modeLabel_) modeLabel_->text = modeText();
    if (button_) button_->AddListener([this] { clicked(); });
    if (auto* snap = services().find<engine::SnapshotRegistry>()) {
        // The callback holds this, so OnDestroy has to remove the member before the board goes
        // away. Filled and crossed cells are listed as [row, column] pairs.
        snap->add("demo", [this] {
            nlohmann::json filled = nlohmann::json::array(), crossed = nlohmann::json::array();
            for (int r = 0; r < n_; ++r)
                for (int c = 0; c < n_; ++c) {
                    if (cellState(r, c) == 2) filled.push_back({r, c});
                    if (cellState(r, c) == 1) crossed.push_back({r, c});
                }
            return nlohmann::json{{"counter", counter_}, {"mode", crossMode_ ? "cross" : "fill"},
                                  {"backPresses", backPresses_}, {"filled", filled}, {"crossed", crossed}};
        });
    }
}

void DemoBoard::OnDestroy() {
    if (auto* snap = services().find<engine::SnapshotRegistry>()) snap->remove("demo");
}

// Gives the centre of a cell, or nothing outside the board. With n_ = 5, ori_ is -2, so cell (0,
// 0) lies two units left of and below the board's centre and cell (2, 2) lies on it. Row numbers
// grow upwards.
std::optional<engine::Vec3> DemoBoard::cellWorldPosition(int row, int column) const {
    if (row < 0 || column < 0 || row >= n_ || column >= n_) return std::nullopt;
    engine::Vec3 base = gameObject()->position();
    return engine::Vec3{base.x + ori_ + column, base.y + ori_ + row, 0};
}

void DemoBoard::build() {
    engine::Scene& s = scene();
    engine::GameObject* self = gameObject();
    // Cells are one unit apart and centred on the object. For n_ = 10 the centres run from -4.5 to
    // 4.5, while edge is 5, half a cell beyond the outermost centre.
    ori_ = -(n_ - 1) / 2.0f;
    float edge = n_ / 2.0f;  // the board's half width
    auto sprite = [&](const std::string& name, engine::GameObject* parent, engine::Vec3 pos, engine::Vec2 size,
                      const char* spriteName, engine::Color color, int order) {
        auto* o = s.CreateObject(name, parent);
        o->localPosition = pos;
        auto* sr = o->AddComponent<engine::SpriteRenderer>();
        sr->sprite = spriteName;
        sr->size = size;
        sr->color = color;
        sr->sortingOrder = order;
        return sr;
    };
    auto label = [&](engine::GameObject* parent, engine::Vec3 pos, const std::string& text, engine::Color color) {
        auto* o = s.CreateObject("Number", parent);
        o->localPosition = pos;
        auto* t = o->AddComponent<engine::TextMesh>();
        t->text = text;
        t->characterSize = 0.52f;
        t->bold = true;
        t->color = color;
        t->sortingOrder = 3;
        return t;
    };

    sprite("Frame", self, {0, 0, 0}, {n_ + 0.24f, n_ + 0.24f}, "rounded:0.02", line_, 0);
    state_.assign(static_cast<size_t>(n_) * n_, 0);
    // Cells and crosses are appended row by row, so that row * n_ + column finds the same cell in
    // state_, cells_ and crosses_. Changing the loop order would break setState.
    for (int r = 0; r < n_; ++r)
        for (int c = 0; c < n_; ++c) {
            auto* cell = sprite("Cell " + std::to_string(r) + " " + std::to_string(c), self,
                                {ori_ + c, ori_ + r, 0}, {0.9f, 0.9f}, "rounded:0.12", empty_, 1);
            cells_.push_back(cell);
            auto* x = label(cell->gameObject(), {0, 0, 0}, "\xC3\x97", cross_);  // U+00D7
            x->characterSize = 0.8f;
            // Each cell owns its cross from the start and setState merely shows or hides it, so
            // painting creates no objects.
            x->gameObject()->SetActive(false);
            crosses_.push_back(x->gameObject());
        }
    // Heavier lines every five cells help the eye count.
    engine::Color heavy = lerp(line_, engine::Color::black(), 0.35f);
    // For n_ = 10 the only step is k = 5, at position 0, midway between the centres -0.5 and 0.5
    // of cells 4 and 5. A board of five or fewer gets no heavy lines.
    for (int k = 5; k < n_; k += 5) {
        sprite("Line", self, {-edge + k, 0, 0}, {0.14f, static_cast<float>(n_)}, "", heavy, 2);
        sprite("Line", self, {0, -edge + k, 0}, {static_cast<float>(n_), 0.14f}, "", heavy, 2);
    }
    engine::Color alt = lerp(clueBg_, engine::Color::white(), 0.45f);
    columnLabels_.assign(n_, {});
    rowLabels_.assign(n_, {});
    for (int c = 0; c < n_; ++c) {
        std::vector<bool> line;
        for (int r = 0; r < n_; ++r) line.push_back(solution(r, c));
        // The strip starts 0.15 above the board and is centred half its depth further up. For n_ =
        // 10 the centre is at 5 + 0.15 + 1.8 = 6.95, and the strip covers 5.15 to 8.75.
        auto* bg = sprite("Tip " + std::to_string(c), self, {ori_ + c, edge + 0.15f + kClueDepth / 2, 0},
                          {0.9f, kClueDepth}, "rounded:0.3", c % 2 ? alt : clueBg_, 0);
        auto rr = runs(line);
        // The lowest run sits next to the board, later runs above it.
        for (size_t j = 0; j < rr.size(); ++j)
            columnLabels_[c].push_back(label(bg->gameObject(), {0, -kClueDepth / 2 + 0.45f + 0.62f * j, 0},
                                             std::to_string(rr[j]), clue_));
    }
    for (int r = 0; r < n_; ++r) {
        std::vector<bool> line;
        for (int c = 0; c < n_; ++c) line.push_back(solution(r, c));
        auto* bg = sprite("TipNorth " + std::to_string(r), self, {-edge - 0.15f - kClueDepth / 2, ori_ + r, 0},
                          {kClueDepth, 0.9f}, "rounded:0.3", r % 2 ? alt : clueBg_, 0);
        auto rr = runs(line);
        // The last run sits next to the board, earlier runs to its left.
        for (size_t j = 0; j < rr.size(); ++j)
            rowLabels_[r].push_back(label(bg->gameObject(), {kClueDepth / 2 - 0.4f - 0.62f * j, 0, 0},
                                          std::to_string(rr[rr.size() - 1 - j]), clue_));
    }
}

std::string DemoBoard::modeText() const { return crossMode_ ? "Mode: cross" : "Mode: fill"; }

// The count is handed to the store on every tap, which is where Awake picks it up again.
void DemoBoard::clicked() {
    ++counter_;
    if (counterLabel_) counterLabel_->text = "Taps: " + std::to_string(counter_);
    if (auto* audio = services().find<platform::Audio>()) audio->PlayEffect("Sound/ui_click.mp3");
    if (auto* prefs = services().find<platform::PreferenceStore>()) prefs->SetInt(kCounterKey, counter_);
    platform::Log::info("demo: counter " + std::to_string(counter_));
}

// States are 0 for empty, 1 for crossed and 2 for filled. Row and column are not checked here, so
// callers must keep them on the board, and they must call refreshClues once their changes are
// done.
void DemoBoard::setState(int row, int column, int st) {
    int i = row * n_ + column;
    state_[i] = st;
    cells_[i]->color = st == 2 ? filled_ : empty_;
    crosses_[i]->SetActive(st == 1);
}

// Applies the current stroke to one cell. A finger resting on a cell arrives here every frame, and
// lastCell_ makes the repeats do nothing.
void DemoBoard::apply(int row, int column) {
    int i = row * n_ + column;
    if (i == lastCell_) return;
    lastCell_ = i;
    int st = state_[i];
    // The first cell touched settles what the whole stroke does: a marked cell makes it clear, in
    // either mode, and an empty one makes it fill or cross by mode.
    if (action_ == None) action_ = st != 0 ? Clear : crossMode_ ? Cross : Fill;
    // Fill and cross strokes change empty cells only, so dragging a fill across a crossed cell
    // leaves the cross in place.
    if (action_ == Clear && st != 0) setState(row, column, 0);
    else if (action_ == Fill && st == 0) setState(row, column, 2);
    else if (action_ == Cross && st == 0) setState(row, column, 1);
    refreshClues();
}

void DemoBoard::refreshClues() {
    // A line whose filled cells are exactly its solution has its numbers dimmed.
    for (int k = 0; k < n_; ++k) {
        bool colDone = true, rowDone = true;
        for (int j = 0; j < n_; ++j) {
            // Only filled cells count: a cross is treated like an empty cell, and one filled cell
            // too many keeps the line undone just as a missing one does.
            colDone = colDone && ((cellState(j, k) == 2) == solution(j, k));
            rowDone = rowDone && ((cellState(k, j) == 2) == solution(k, j));
        }
        for (auto* t : columnLabels_[k]) t->color = clue_.withAlpha(colDone ? 0.3f : 1.0f);
        for (auto* t : rowLabels_[k]) t->color = clue_.withAlpha(rowDone ? 0.3f : 1.0f);
    }
}

void DemoBoard::Update() {
    auto& in = services().get<engine::Input>();
    if (in.GetKeyDown(engine::Key::Space)) {
        crossMode_ = !crossMode_;
        if (modeLabel_) modeLabel_->text = modeText();
    }
    // Clears the whole board, then refreshes the clues once instead of after each cell.
    if (in.GetKeyDown(engine::Key::A)) {
        for (int r = 0; r < n_; ++r)
            for (int c = 0; c < n_; ++c)
                if (cellState(r, c) != 0) setState(r, c, 0);
        refreshClues();
    }
    if (in.GetKeyDown(engine::Key::Escape)) {
        ++backPresses_;
        if (auto* host = services().find<platform::Host>()) host->moveTaskToBack();
    }
    // The first touch, or the mouse where it is not a touch (the editor).
    bool have = in.touchCount() > 0, began = false, ended = false;
    engine::Vec2 pos;
    if (have) {
        const engine::Touch& t = in.GetTouch(0);
        pos = t.position;
        began = t.phase == engine::TouchPhase::Began;
        ended = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    } else if (in.GetMouseButton(0) || in.GetMouseButtonUp(0)) {
        have = true;
        pos = in.mousePosition();
        began = in.GetMouseButtonDown(0);
        ended = in.GetMouseButtonUp(0);
    }
    if (!have) return;
    // A new stroke has no action yet, and -1 matches no cell index, so its first cell is always
    // handled.
    if (began) {
        action_ = None;
        lastCell_ = -1;
        // Leaving here keeps action_ at None, so the later frames of a press that began over the
        // interface fail the test below and paint nothing, even if the pointer moves onto the
        // board.
        if (in.pointerOverUi) return;
    }
    // A press that begins beside the board never reaches apply, so action_ stays None and dragging
    // in from outside does not paint.
    if (began || action_ != None) {
        if (camera_) {
            engine::Vec3 w = camera_->ScreenToWorldPoint(pos, services().get<engine::Screen>().size());
            engine::Vec3 base = gameObject()->position();
            // Subtracting ori_ - 0.5 measures from the board's left edge. With n_ = 10 that edge
            // is -5, so an offset of -4.2 gives 0.8 and column 0. The floor matters just outside:
            // -5.3 gives -0.3, which becomes -1 and is rejected, where a bare cast would give
            // column 0.
            int c = static_cast<int>(std::floor(w.x - base.x - (ori_ - 0.5f)));
            int r = static_cast<int>(std::floor(w.y - base.y - (ori_ - 0.5f)));
            if (r >= 0 && c >= 0 && r < n_ && c < n_) apply(r, c);
        }
    }
    // Comes after the painting, so the cell under the pointer at release still belongs to the
    // stroke.
    if (ended) action_ = None;
}

void DemoBoard::LateUpdate() {
    if (!camera_) return;
    // Frame the board and its clues in any window: the board keeps room above and below
    // for the canvas, and never spills over the sides.
    engine::Vec2 px = services().get<engine::Screen>().size();
    // A window of no height counts as square, and the lower bound of 0.01 used below avoids
    // dividing by zero when the width is zero.
    float aspect = px.y > 0 ? px.x / px.y : 1;
    float edge = n_ / 2.0f, margin = 0.6f;
    float left = -edge - 0.15f - kClueDepth - margin, right = edge + margin;
    float bottom = -edge - margin, top = edge + 0.15f + kClueDepth + margin;
    // The orthographic size is half the visible height, hence the division by 2. Board, clues and
    // margins may fill at most 0.6 of the height and the full width, and the larger need wins. For
    // n_ = 10 both extents are 14.95: height asks for about 12.46, and width at an aspect of 0.5
    // asks for 14.95, which is used.
    float size = std::max((top - bottom) / 0.6f / 2, (right - left) / std::max(aspect, 0.01f) / 2);
    engine::Vec3 base = gameObject()->position();
    engine::Vec3 pos{base.x + (left + right) / 2, base.y + (top + bottom) / 2, camera_->gameObject()->localPosition.z};
    // The camera is written only when the window or the board's position has changed the result;
    // its depth is kept as it was.
    if (camera_->orthographicSize != size || camera_->gameObject()->localPosition != pos) {
        camera_->orthographicSize = size;
        camera_->gameObject()->localPosition = pos;
    }
}

}  // namespace app
