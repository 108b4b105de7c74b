// ScreenSnapshot.h: the snapshot member "screen": what a player sees of the layout, for checks
// of every window shape: the window and its safe area, every tap target on show (its pixel
// rectangle, whether a tap at its centre reaches it), every text on show (its box and the
// size its lines are drawn at) and the board's clue numbers (how many, the smallest drawn
// height) with the view's zoom. Rectangles are window pixels, origin top-left: [x, y, w, h].
#pragma once

namespace engine {
class App;
class SnapshotRegistry;
class TextMetrics;
}  // namespace engine

namespace app {

void registerScreenSnapshot(engine::SnapshotRegistry& snapshot, engine::App& app, engine::TextMetrics* metrics);

}  // namespace app
