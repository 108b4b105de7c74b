// Wiring.h: the lists of what the program is made of, in the order start-up wires them. The
// launcher calls these and so do the tests that build scenes in process, so a type or a
// command added here reaches both and is written down once.
#pragma once

namespace engine {
class App;
class ComponentRegistry;
class Scene;
class ScriptCommands;
class Services;
class SnapshotRegistry;
class TextMetrics;
}  // namespace engine

namespace app {

// Every component type the layout files name: engine widgets, the SDK, the game, its screens,
// its sound and its services.
void registerComponentTypes(engine::ComponentRegistry& components);

// The script commands beyond the runner's built-in ones (the board's, the screens', the ads'
// and the promotion's).
void registerScriptCommands(engine::ScriptCommands& commands);

// The subsystems' snapshot members (the player record, the ads, the promotion), which read the
// services and the scene of the running app.
void registerSnapshotMembers(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene);

// The running app's own members: frames run, the open dialogs, the store and whether it
// saves, the sounds played, the log, the screen's layout and where each board cell is.
void registerRunSnapshot(engine::SnapshotRegistry& snapshot, engine::App& app, engine::Services& services,
                         engine::TextMetrics* metrics);

// The objects that outlive every scene load: the store's flusher (a save when the game goes to
// the background; a wake-up about every second while writes fail, so an idle game retries)
// and the HTTP pump.
void addLastingObjects(engine::Scene& scene);

}  // namespace app
